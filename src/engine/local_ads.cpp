/*
 * Plays rewarded videos built from engine objects, with Update driving everything. Load and Show
 * only note requests, start timers or queue calls in due_; Update runs the load timers, then the
 * queue, then the video on show. A placement goes from loading to ready, is used up by Show, and
 * loads again through EndShow. starting_ covers the gap between an accepted Show and StartVideo,
 * so two videos never overlap.
 */
#include "engine/local_ads.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/screen.h"

namespace fg {
namespace {

constexpr const char* kNotInitialised = "ads are not initialised";
// The fruit's bounce: seconds per hop, height in reference pixels.
constexpr float kHopSeconds = 0.8f;
constexpr float kHopHeight = 180.0f;
constexpr float kFruitSize = 220.0f;
// The stage the fruit hops on, inside the panel.
constexpr Rect kPanel{90, 410, 900, 1100};
// Relative to the panel: 100 + 700 leaves 100 free on the right of its 900, so the stage is
// centred.
constexpr Rect kStage{100, 210, 700, 480};

Object* Element(Runtime& runtime, const std::string& name, Object* parent, const Rect& rect) {
  Object* o = runtime.CreateObject(name, parent);
  o->SetRect(rect);
  return o;
}

// The colour tints the picture when the catalog has it; otherwise the image is a plain rectangle
// in the fallback colour.
Image* AddImage(Object& o, const Catalog& catalog, const std::string& picture, Color color, Color fallback) {
  auto* image = o.Add<Image>();
  if (catalog.HasPicture(picture)) {
    image->SetPicture(picture);
    image->color = color;
  } else {
    image->color = fallback;
  }
  return image;
}

Text* AddText(Object& o, const std::string& words, int size, Color color) {
  auto* text = o.Add<Text>();
  text->text = words;
  text->fontSize = size;
  text->color = color;
  text->raycastTarget = false;
  return text;
}

// Rounds up, so 4.2 shows as "5" and the last second as "1". The small subtraction keeps a
// rounding error such as 4.00005 from showing as "5".
std::string WholeSeconds(float left) { return std::to_string(static_cast<int>(std::ceil(left - 1e-4f))); }

}  // namespace

std::optional<AdBehaviour> ParseAdBehaviour(const std::string& word) {
  if (word == "normal") return AdBehaviour::Normal;
  if (word == "finish") return AdBehaviour::Finish;
  if (word == "skip") return AdBehaviour::Skip;
  if (word == "fail") return AdBehaviour::Fail;
  if (word == "never") return AdBehaviour::Never;
  return std::nullopt;
}

const char* ToString(AdBehaviour behaviour) {
  switch (behaviour) {
    case AdBehaviour::Normal: return "normal";
    case AdBehaviour::Finish: return "finish";
    case AdBehaviour::Skip: return "skip";
    case AdBehaviour::Fail: return "fail";
    case AdBehaviour::Never: return "never";
  }
  return "?";
}

std::optional<AdBehaviour> AdBehaviourFromEnvironment(const std::string& variable) {
  const char* value = variable.empty() ? nullptr : std::getenv(variable.c_str());
  if (!value || !*value) return AdBehaviour::Normal;
  return ParseAdBehaviour(value);
}

// A picture set is preferred; a single picture becomes a list of one, and an empty list means a
// plain coloured square.
LocalAdService::LocalAdService(Runtime& runtime, AdBehaviour behaviour, LocalAdLook look)
    : runtime_(runtime), behaviour_(behaviour), look_(std::move(look)) {
  const Catalog& catalog = runtime_.catalog();
  if (catalog.HasPictureSet(look_.fruit)) {
    fruits_ = catalog.PictureSet(look_.fruit);
  } else if (catalog.HasPicture(look_.fruit)) {
    fruits_ = {look_.fruit};
  }
  if (behaviour_ != AdBehaviour::Normal) LogInfo(std::string("rewarded videos: ") + ToString(behaviour_));
}

// Uses the runtime, which must therefore outlive the service.
LocalAdService::~LocalAdService() {
  // The overlay's Skip button only holds a weak flag, so an overlay left behind is harmless;
  // it still goes with the service that put it up.
  if (showing_)
    if (Object* o = showing_->overlay.get()) runtime_.Destroy(o);
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode) { RecordInitialize(gameId, testMode); }

void LocalAdService::Load(const std::string& placement) {
  // Noted before the checks, so the record also holds requests that start nothing.
  loads_.push_back(placement);
  if (!initialized()) {
    due_.push_back([this] { ReportError(kNotInitialised); });
    return;
  }
  if (behaviour_ == AdBehaviour::Never) {
    LogInfo("rewarded video \"" + placement + "\" will never load");
    return;
  }
  // A repeated request does not restart a running timer. A placement whose video is showing is in
  // neither list, so it can start loading during its own show.
  if (ready_.count(placement) || loading_.count(placement)) return;
  loading_[placement] = kLoadSeconds;
}

void LocalAdService::Show(const std::string& placement) {
  shows_.push_back(placement);
  // The placement is captured by value because the call runs in a later Update, when the caller's
  // string may be gone.
  auto fail = [this, placement] { due_.push_back([this, placement] { ReportFinish(placement, AdResult::Failed); }); };
  if (!initialized()) {
    // Queued before the failure, so listeners hear the error first.
    due_.push_back([this] { ReportError(kNotInitialised); });
    fail();
    return;
  }
  if (!IsReady(placement)) {
    LogInfo("rewarded video \"" + placement + "\" is not ready");
    fail();
    return;
  }
  if (showing_ || starting_) {
    LogWarning("rewarded video \"" + placement + "\" asked for while another one shows");
    fail();
    return;
  }
  ready_.erase(placement);
  switch (behaviour_) {
    case AdBehaviour::Normal:
    case AdBehaviour::Never:  // never ready, so never here
      // Set at once, so that a second Show before the next Update is refused although no video is
      // up yet.
      starting_ = true;
      due_.push_back([this, placement] { StartVideo(placement); });
      break;
    case AdBehaviour::Finish:
    case AdBehaviour::Skip: {
      const AdResult result = behaviour_ == AdBehaviour::Finish ? AdResult::Finished : AdResult::Skipped;
      due_.push_back([this, placement, result] {
        ReportStart(placement);
        EndShow(placement, result);
      });
      break;
    }
    case AdBehaviour::Fail:
      // No start is reported, but going through EndShow still makes the placement load again.
      due_.push_back([this, placement] { EndShow(placement, AdResult::Failed); });
      break;
  }
}

void LocalAdService::Update(float dt) {
  // Loads count from the Update after the one that started them, also the reload of a show
  // that ends below.
  std::vector<std::string> loaded;
  for (auto it = loading_.begin(); it != loading_.end();) {
    it->second -= dt;
    if (it->second <= 0) {
      loaded.push_back(it->first);
      it = loading_.erase(it);
    } else {
      ++it;
    }
  }
  // Done after the loop because listeners told of the readiness may call Load, which changes the
  // map being walked.
  for (const std::string& placement : loaded) MarkReady(placement);

  // Callbacks may call Load or Show again; those wait for the next frame.
  std::deque<std::function<void()>> now;
  // Adding to a deque invalidates its iterators, so the loop needs a queue that the callbacks
  // cannot reach.
  now.swap(due_);
  for (auto& call : now) call();

  // A video started by a call just above already counts this frame: with a dt of 0.1 its 5 seconds
  // drop to 4.9.
  if (!showing_) return;
  Video& video = *showing_;
  // The button only sets a flag, so the overlay is not destroyed inside its own click. Being
  // tested before the time, a tap in the last frame still counts as skipped.
  if (*video.skipped) {
    EndVideo(AdResult::Skipped);
    return;
  }
  if (!video.overlay.alive()) {
    LogWarning("the rewarded video's overlay went away; the video counts as skipped");
    EndVideo(AdResult::Skipped);
    return;
  }
  video.left -= dt;
  video.played += dt;
  if (video.left <= 0) {
    EndVideo(AdResult::Finished);
    return;
  }
  Animate();
}

void LocalAdService::StartVideo(const std::string& placement) {
  starting_ = false;
  showing_ = Video{};
  showing_->placement = placement;
  // Built before the start is reported, so a listener already finds the overlay in place.
  BuildOverlay(*showing_);
  ReportStart(placement);
}

// Needs a video on show. It is moved out and showing_ emptied before the listeners are told, so
// they see no video showing. Update's reference to it dies here, which is why Update returns
// straight after each call.
void LocalAdService::EndVideo(AdResult result) {
  Video video = std::move(*showing_);
  showing_.reset();
  if (Object* o = video.overlay.get()) runtime_.Destroy(o);
  EndShow(video.placement, result);
}

// A load already begun during the show keeps its remaining time instead of starting over.
void LocalAdService::EndShow(const std::string& placement, AdResult result) {
  // The load starts before the listeners hear the end, so a show they ask for from the
  // callback finds the placement loading rather than gone.
  if (!ready_.count(placement) && !loading_.count(placement)) loading_[placement] = reloadSeconds_;
  ReportFinish(placement, result);
}

void LocalAdService::Animate() {
  Video& video = *showing_;
  if (Object* countdown = video.countdown.get())
    if (Text* text = countdown->Get<Text>()) text->text = WholeSeconds(video.left);
  if (Object* fruit = video.fruit.get()) {
    const float phase = video.played / kHopSeconds;
    // One hop is half a sine wave: after 0.4 seconds the phase is 0.5 and the height 180, and
    // after 0.8 the fruit is back on the floor.
    const float hop = std::fabs(std::sin(phase * std::numbers::pi_v<float>)) * kHopHeight;
    // Smaller y is higher. At rest y is 480 - 40 - 220 = 220, and at the top of a hop 40.
    fruit->SetRect({(kStage.w - kFruitSize) / 2, kStage.h - 40 - kFruitSize - hop, kFruitSize, kFruitSize});
    if (!fruits_.empty())
      if (Image* image = fruit->Get<Image>())
        image->SetPicture(fruits_[static_cast<std::size_t>(phase) % fruits_.size()]);
  }
}

Object* LocalAdService::BuildOverlay(Video& video) {
  const Catalog& catalog = runtime_.catalog();
  const Color white = Color::White();
  const Color ink{48, 36, 28, 255};

  Object* root = Element(runtime_, kOverlayName, nullptr, {0, 0, kReferenceWidth, kReferenceHeight});
  runtime_.SurviveLoads(*root);
  root->Add<Screen>()->order = kOverlayOrder;
  root->Add<Image>()->color = {8, 10, 20, 230};  // the dim backdrop; it takes every tap

  Object* panel = Element(runtime_, "Panel", root, kPanel);
  AddImage(*panel, catalog, look_.panel, white, {44, 48, 76, 255});
  // Dark ink suits the panel's picture, white the dark fallback colour.
  const Color titleColor = catalog.HasPicture(look_.panel) ? ink : white;
  AddText(*Element(runtime_, "Title", panel, {0, 75, kPanel.w, 110}), "Rewarded video", 72, titleColor);

  Object* stage = Element(runtime_, "Stage", panel, kStage);
  stage->Add<Image>()->color = {24, 30, 52, 255};
  // The same place as Animate gives for a hop of 0; a different one would make the fruit jump on
  // its first animated frame.
  Object* fruit = Element(runtime_, "Fruit", stage, {(kStage.w - kFruitSize) / 2, kStage.h - 40 - kFruitSize, kFruitSize,
                                                     kFruitSize});
  Image* fruitImage = fruit->Add<Image>();
  fruitImage->raycastTarget = false;
  if (!fruits_.empty()) {
    fruitImage->SetPicture(fruits_.front());
  } else {
    fruitImage->color = {255, 150, 40, 255};
  }
  Object* floor = Element(runtime_, "Floor", stage, {0, kStage.h - 40, kStage.w, 40});
  floor->Add<Image>()->color = {70, 160, 90, 255};

  Object* countdown = Element(runtime_, "Countdown", panel, {0, 710, kPanel.w, 130});
  AddText(*countdown, WholeSeconds(video.left), 110, titleColor);

  Object* skip = Element(runtime_, "Skip", panel, {250, 870, 400, 140});
  AddImage(*skip, catalog, look_.skipButton, white, {230, 120, 40, 255});
  auto* button = skip->Add<Button>();
  std::weak_ptr<bool> flag = video.skipped;
  button->AddListener([flag] {
    if (auto skipped = flag.lock()) *skipped = true;
  });
  AddText(*skip, "Skip", 64, white);

  if (testMode()) {
    Object* badge = Element(runtime_, "TestMode", root, {40, 60, 320, 84});
    badge->Add<Image>()->color = {255, 206, 64, 255};
    AddText(*badge, "Test mode", 44, {40, 30, 10, 255});
  }

  // Kept as references that can be asked whether the object is alive, since other code may destroy
  // the overlay during the video.
  video.overlay = ObjectRef(root);
  video.fruit = ObjectRef(fruit);
  video.countdown = ObjectRef(countdown);
  return root;
}

}  // namespace fg
