#pragma once
// The screens at the end of a level: success (with a random word of praise), the last
// level's success, failed (retry), the rate-the-app prompt; and the ad manager.
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

class Button;

class CanvasSuccessController : public Component {
 public:
  CanvasSuccessController();
  void BeforeFirstFrame() override;
  void nextOnClick();
  const std::string& word() const { return word_; }

 private:
  ObjectRef background;
  ObjectRef awesomeBg;
  ObjectRef music;
  ComponentRef<Button> next;
  std::vector<std::string> textSuccess = {"Awesome", "Great", "Cool", "Perfect", "Bravo"};
  std::string word_;
};

class CanvasSuccessControllerLv400 : public Component {
 public:
  void BeforeFirstFrame() override;

 private:
  ObjectRef background;
  ObjectRef awesomeBg;
  std::vector<std::string> textSuccess = {"Finish"};
};

class CanvasFailedController : public Component {
 public:
  CanvasFailedController();
  void BeforeFirstFrame() override;
  void onClickRepeat();

 private:
  ObjectRef background;
  ComponentRef<Button> repeat;
};

class CanvasReviewController : public Component {
 public:
  CanvasReviewController();
  void BeforeFirstFrame() override;
  void CloseReview();
  void RateGo();

 private:
  bool Answer();
  ObjectRef music;
  ComponentRef<Button> later;
  ComponentRef<Button> rateIt;
};

// Starts the advertising service and, 3 s later, loads every rewarded placement.
class AdsManager : public Component {
 public:
  AdsManager();
  void BeforeFirstFrame() override;
  void InitialAds();

  static const std::vector<std::string>& Placements();

 private:
  std::string gameId;
  bool testMode = false;
};

}  // namespace fg

namespace fg {

class ParticleEffect;

// Seven particle effects played on four repeating schedules once the confetti is shown.
class ConfettiController : public Component {
 public:
  ObjectRef confetti, confetti1, confetti2, confetti3, confetti4, confetti5, confetti6;

  ConfettiController();
  void Describe(Fields& f) override;
  void BeforeFirstFrame() override;
  void startConfetti();
  void startConfetti1();
  void startConfetti2();
  void startConfetti3();

 private:
  static void Play(const ObjectRef& effect);
};

}  // namespace fg
