#pragma once
// The game's own advertising service: rewarded videos of the game itself, shown above
// everything else.
//
// Load(placement) makes the placement ready kLoadSeconds later. Show(placement) of a ready
// placement uses it up, reports OnAdStart and puts up a full-screen overlay (a screen of
// kOverlayOrder that survives scene loads): a dim backdrop, a panel with the title
// "Rewarded video", a bouncing fruit, a countdown of whole seconds and a Skip button, and a
// "Test mode" badge when the service was initialised in test mode. When the countdown runs
// out the show ends with Finished; the Skip button ends it with Skipped; either way the
// overlay is then destroyed. While it shows, every tap lands on the overlay.
//
// Like a real rewarded-video service, a placement loads again once its show has ended,
// whatever the result: it is ready reloadSeconds() of game time later (kReloadSeconds unless
// set otherwise, counted from the next Update; 0 makes it ready there), and OnAdReady tells
// every listener again, as at the first load. So a placement can be watched again and again.
//
// Showing a placement that is not ready (or showing while another video runs) reports only
// OnAdFinish(placement, Failed): no OnAdStart and no OnAdError. Loading or showing before
// Initialize reports OnAdError("ads are not initialised"), and such a show also fails.
//
// Every callback is made from Update(), on the game thread, at the start of a frame: a
// call to Load or Show never calls a listener back before it returns.
//
// A behaviour setting lets the game's other paths be tried by hand: every show finishes
// at once, or is skipped at once, or fails; or loads never become ready.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/object.h"

namespace fg {

class Runtime;

enum class AdBehaviour { Normal, Finish, Skip, Fail, Never };

// "normal", "finish", "skip", "fail" or "never"; nothing for any other word.
std::optional<AdBehaviour> ParseAdBehaviour(const std::string& word);
const char* ToString(AdBehaviour behaviour);
// The behaviour that the environment variable `variable` names: Normal when it is unset or
// empty (or no variable is named), nothing when it names no behaviour.
std::optional<AdBehaviour> AdBehaviourFromEnvironment(const std::string& variable);

// The game's pictures on the overlay: the picture set (or single picture) that the bouncing
// fruit cycles through, the panel and the Skip button. A picture the catalog lacks, or
// none named, is drawn as a plain colour.
struct LocalAdLook {
  std::string fruit;
  std::string panel;
  std::string skipButton;
};

class LocalAdService : public AdService {
 public:
  static constexpr float kLoadSeconds = 0.5f;
  static constexpr float kVideoSeconds = 5.0f;
  static constexpr float kReloadSeconds = 1.0f;
  static constexpr int kOverlayOrder = 1000000;
  static constexpr const char* kOverlayName = "RewardedVideo";

  explicit LocalAdService(Runtime& runtime, AdBehaviour behaviour = AdBehaviour::Normal, LocalAdLook look = {});
  ~LocalAdService() override;

  void Initialize(const std::string& gameId, bool testMode) override;
  void Load(const std::string& placement) override;
  void Show(const std::string& placement) override;
  void Update(float dt) override;

  AdBehaviour behaviour() const { return behaviour_; }
  // How long a placement takes to load again after its show; negative counts as 0.
  void SetReloadSeconds(float seconds) { reloadSeconds_ = seconds > 0 ? seconds : 0.0f; }
  float reloadSeconds() const { return reloadSeconds_; }
  // Whether the placement is on its way to being ready (a first load or a reload).
  bool loading(const std::string& placement) const { return loading_.count(placement) != 0; }
  bool showing() const { return showing_.has_value(); }
  // The placement whose video shows, empty when none does.
  std::string showingPlacement() const { return showing_ ? showing_->placement : std::string(); }
  // The overlay's root object while a video shows.
  Object* overlay() const { return showing_ ? showing_->overlay.get() : nullptr; }
  float secondsLeft() const { return showing_ ? showing_->left : 0.0f; }

 private:
  struct Video {
    std::string placement;
    float left = kVideoSeconds;
    float played = 0;
    ObjectRef overlay;
    ObjectRef fruit;
    ObjectRef countdown;
    std::shared_ptr<bool> skipped = std::make_shared<bool>(false);
  };
  void StartVideo(const std::string& placement);
  void EndVideo(AdResult result);
  // Reports the end of a show and starts loading the placement again.
  void EndShow(const std::string& placement, AdResult result);
  void Animate();
  Object* BuildOverlay(Video& video);

  Runtime& runtime_;
  AdBehaviour behaviour_;
  float reloadSeconds_ = kReloadSeconds;
  std::map<std::string, float> loading_;  // placement -> seconds until ready
  std::deque<std::function<void()>> due_;  // callbacks for the next Update
  std::optional<Video> showing_;
  bool starting_ = false;  // a show has been accepted and its start is due
  LocalAdLook look_;
  std::vector<std::string> fruits_;  // pictures the bouncing fruit cycles through
};

}  // namespace fg
