#pragma once
// The level clock: counts the level's time down, turns red with a countdown sound in the
// last ten seconds, and when the time runs out offers a five-second save-me window whose
// rewarded video gives the full time back; otherwise the level is lost.
#include <string>

#include "engine/ads.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/placements.h"

namespace fg {

class Text;

class TimeLimit {
 public:
  explicit TimeLimit(Board board) : board_(board) {}
  void Describe(Fields& f) { f.Field("timeLeft", timeLeft); }
  void Start(Component& owner);
  void Frame(Component& owner);
  void ContinueGame(Component& owner);
  void ShowCanvasSaveMe(Component& owner);
  void HideCanvasSaveMe(Component& owner);
  void GameOver(Component& owner);
  void OnAdReady(const std::string& placement);
  void OnAdFinish(Component& owner, const std::string& placement, AdResult result);

  float timeLeft = 60;
  float fullTime() const { return saveTimeLeft; }
  float saveMeSeconds() const { return timeLeftSaveMe; }
  bool ready() const { return isReady; }
  bool failedShown() const { return isFailedShow; }
  bool continueTaken() const { return continueTaken_; }
  bool stopped() const { return solved_; }

  static constexpr float kSaveMeWindow = 5;
  static constexpr float kWarningSeconds = 10;

 private:
  Board board_;
  ObjectRef background;
  ObjectRef music;
  float saveTimeLeft = 0;
  float timeLeftSaveMe = 0;
  ComponentRef<Text> countDown;
  bool isReady = false;
  std::string gameId;
  std::string myPlacementId = placements::kContinue;
  bool testMode = false;
  bool onetime = false;
  bool isFailedShow = false;
  bool isCountDownSound = false;
  // The continue video was asked for: its window is over, whatever the video's result.
  bool continueTaken_ = false;
  // The object that carries the scene's solved-board check.
  ObjectRef checkOwner_;
  const SolvedCheck* check_ = nullptr;  // its check, while checkOwner_ is there
  BoardSolvedWatch watch_;
  // Whether the undo video shows, as of the settings' change count `adsUndoAt_`.
  bool adsUndoShowing_ = false;
  std::uint64_t adsUndoAt_ = 0;
  bool adsUndoKnown_ = false;
  // The board has been solved: the clock stands at 0 for the rest of the level.
  bool solved_ = false;
};

template <Board B>
class TimerOf : public Component, public AdListener {
 public:
  TimerOf() {
    Expose("ContinueGame", [this] { ContinueGame(); });
    Expose("ShowCanvasSaveMe", [this] { clock.ShowCanvasSaveMe(*this); });
    Expose("HideCanvasSaveMe", [this] { clock.HideCanvasSaveMe(*this); });
    Expose("GameOver", [this] { clock.GameOver(*this); });
  }
  void Describe(Fields& f) override { clock.Describe(f); }
  void BeforeFirstFrame() override {
    clock.Start(*this);
    runtime().ads().AddListener(object().Share(this));
  }
  void EveryFrame() override { clock.Frame(*this); }
  void ContinueGame() { clock.ContinueGame(*this); }
  void OnAdReady(const std::string& placement) override { clock.OnAdReady(placement); }
  void OnAdError(const std::string&) override {}
  void OnAdStart(const std::string&) override {}
  void OnAdFinish(const std::string& placement, AdResult result) override { clock.OnAdFinish(*this, placement, result); }

  TimeLimit clock{B};
};

using Timer = TimerOf<Board::Base>;
using TimerLv3 = TimerOf<Board::Lv3>;
using TimerLv5 = TimerOf<Board::Lv5>;
using TimerLv10 = TimerOf<Board::Lv10>;
using TimerLv31 = TimerOf<Board::Lv31>;
using TimerLv101 = TimerOf<Board::Lv101>;

// The time limit of any board on an object.
TimeLimit* FindTimeLimit(const Object& object);

// The save-me screen: its button asks the board's time limit for the continue video.
template <Board B>
class SaveMeOf : public Component {
 public:
  SaveMeOf() { Expose("OnClickSaveMe", [this] { OnClickSaveMe(); }); }
  void BeforeFirstFrame() override { timer = runtime().FindWithTag("Timer"); }
  void OnClickSaveMe() {
    if (Object* t = timer.get())
      if (auto* c = t->Get<TimerOf<B>>()) c->ContinueGame();
  }
  ObjectRef timer;
};

using CanvasSaveMeController = SaveMeOf<Board::Base>;
using CanvasSaveMeControllerLv3 = SaveMeOf<Board::Lv3>;
using CanvasSaveMeControllerLv5 = SaveMeOf<Board::Lv5>;
using CanvasSaveMeControllerLv10 = SaveMeOf<Board::Lv10>;
using CanvasSaveMeControllerLv31 = SaveMeOf<Board::Lv31>;
using CanvasSaveMeControllerLv101 = SaveMeOf<Board::Lv101>;

void RegisterTimeLimits(Registry& registry);

}  // namespace fg
