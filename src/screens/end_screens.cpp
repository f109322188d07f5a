/*
 * Drives what a player meets around the end of a level: the success and failure screens, the
 * rating prompt, ad preloading and confetti. The screens find their buttons by child position and
 * pass presses to the NavigationController on the "background" object. The rating prompt remembers
 * in the settings where it was answered, while the ad manager outlives scene loads and requests
 * its placements after a delay. Confetti runs on repeating timers that start pairs of effects.
 */
#include "screens/end_screens.h"

#include "engine/ads.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/game_config.h"
#include "play/game_config.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/placements.h"
#include "play/settings_keys.h"

namespace fg {
namespace {

// These helpers pass null through, so a missing child or component ends as a null result and
// callers can chain lookups without checking each step.
Button* ButtonOf(Object* o) { return o ? o->Get<Button>() : nullptr; }
Text* TextOf(Object* o) { return o ? o->Get<Text>() : nullptr; }
NavigationController* NavOf(const ObjectRef& background) { return background ? background->Get<NavigationController>() : nullptr; }

// Shows one word of the list, drawn uniformly.
std::string ShowWord(Runtime& rt, const ObjectRef& plate, const std::vector<std::string>& words) {
  // The list must not be empty, and the upper bound has to be exclusive: four words need an index
  // from 0 to 3.
  const std::string& word = words[static_cast<std::size_t>(rt.RandomRange(0, static_cast<int>(words.size())))];
  if (Text* t = TextOf(plate ? plate->child(0) : nullptr)) t->text = word;
  return word;
}

}  // namespace

// ---------------------------------------------------------------- success

CanvasSuccessController::CanvasSuccessController() { Expose("nextOnClick", [this] { nextOnClick(); }); }

void CanvasSuccessController::BeforeFirstFrame() {
  Runtime& rt = runtime();
  background = rt.FindWithTag("background");
  awesomeBg = object().child(2);
  next = ButtonOf(object().child(3));
  word_ = ShowWord(rt, awesomeBg, textSuccess);
  if (Button* b = next.get()) b->AddListener([this] { nextOnClick(); });
  music = rt.FindWithTag(kMusicTag);
  if (MusicClass* m = MusicOf(music)) m->WinSound();
}

void CanvasSuccessController::nextOnClick() {
  if (NavigationController* nav = NavOf(background)) nav->NextLevel();
}

// This variant only shows a word: it wires no next button and plays no win sound.
void CanvasSuccessControllerLv400::BeforeFirstFrame() {
  background = runtime().FindWithTag("background");
  awesomeBg = object().child(2);
  ShowWord(runtime(), awesomeBg, textSuccess);
}

// ---------------------------------------------------------------- failed

CanvasFailedController::CanvasFailedController() { Expose("onClickRepeat", [this] { onClickRepeat(); }); }

void CanvasFailedController::BeforeFirstFrame() {
  background = runtime().FindWithTag("background");
  repeat = ButtonOf(object().child(2));
  if (Button* b = repeat.get()) b->AddListener([this] { onClickRepeat(); });
}

void CanvasFailedController::onClickRepeat() {
  if (NavigationController* nav = NavOf(background)) nav->RepeatfromStart();
}

// ---------------------------------------------------------------- rate the app

CanvasReviewController::CanvasReviewController() {
  Expose("CloseReview", [this] { CloseReview(); });
  Expose("RateGo", [this] { RateGo(); });
}

void CanvasReviewController::BeforeFirstFrame() {
  Runtime& rt = runtime();
  SettingsStore& s = rt.settings();
  // The setting holds the scene in which the prompt was last answered, so the prompt removes
  // itself when that scene loads again. The code below still runs after Destroy and relies on the
  // object staying usable until this method returns.
  if (s.GetString(keys::kLoadedReview, "null") == rt.activeScene()) rt.Destroy(&object());
  music = rt.FindWithTag(kMusicTag);
  // The buttons sit two levels down, inside the first child's first child: index 1 rates, index 2
  // postpones.
  Object* inner = object().child(0) ? object().child(0)->child(0) : nullptr;
  later = ButtonOf(inner ? inner->child(2) : nullptr);
  rateIt = ButtonOf(inner ? inner->child(1) : nullptr);
  if (Button* b = later.get()) b->AddListener([this] { CloseReview(); });
  if (Button* b = rateIt.get()) b->AddListener([this] { RateGo(); });
  // A one-time flag: it suppresses the prompt for this visit and is then reset. The scene is not
  // recorded as answered, so a later visit can show the prompt again.
  if (s.GetString(keys::kBackFromThemeToReview, "false") == "true") {
    rt.Destroy(&object());
    s.SetString(keys::kBackFromThemeToReview, "false");
  }
}

// Both buttons go through this gate: it plays the click and reports whether the press counts.
// Without a music object they do nothing.
bool CanvasReviewController::Answer() {
  MusicClass* m = MusicOf(music);
  if (!m) return false;
  m->ButtonSound();
  return true;
}

void CanvasReviewController::CloseReview() {
  if (!Answer()) return;
  runtime().Destroy(&object());
  runtime().settings().SetString(keys::kLoadedReview, runtime().activeScene());
}

void CanvasReviewController::RateGo() {
  if (!Answer()) return;
  OpenStorePage(runtime());
  runtime().Destroy(&object());
  // Rating is recorded just as postponing is, so either answer keeps the prompt away from this
  // scene until another scene's answer overwrites the setting.
  runtime().settings().SetString(keys::kLoadedReview, runtime().activeScene());
}

// ---------------------------------------------------------------- ad manager

AdsManager::AdsManager() { Expose("InitialAds", [this] { InitialAds(); }); }

const std::vector<std::string>& AdsManager::Placements() {
  // The list is put together once, on the first call, and the same vector is returned from then
  // on. Its order, undo, continue, fruit themes, then background themes, is also the order in
  // which InitialAds loads them.
  static const std::vector<std::string> placements = [] {
    std::vector<std::string> names = {placements::kUndo, placements::kContinue};
    names.insert(names.end(), placements::kFruitThemes.begin(), placements::kFruitThemes.end());
    names.insert(names.end(), placements::kBgThemes.begin(), placements::kBgThemes.end());
    return names;
  }();
  return placements;
}

void AdsManager::BeforeFirstFrame() {
  gameId = Config(runtime()).adsGameId;
  // The object is kept across scene loads, so the delayed call below still has its target if the
  // player changes scene first.
  runtime().SurviveLoads(object());
  runtime().ads().Initialize(gameId, testMode);
  // The call goes by name, so this string has to match the one exposed in the constructor.
  Invoke("InitialAds", 3);
}

void AdsManager::InitialAds() {
  for (const std::string& p : Placements()) runtime().ads().Load(p);
}

}  // namespace fg

#include "engine/particles.h"

namespace fg {

// The repeating timers below reach these methods through their exposed names, so a renamed entry
// must be changed in both places.
ConfettiController::ConfettiController() {
  Expose("startConfetti", [this] { startConfetti(); });
  Expose("startConfetti1", [this] { startConfetti1(); });
  Expose("startConfetti2", [this] { startConfetti2(); });
  Expose("startConfetti3", [this] { startConfetti3(); });
}

void ConfettiController::Describe(Fields& f) {
  f.Field("confetti", confetti);
  f.Field("confetti1", confetti1);
  f.Field("confetti2", confetti2);
  f.Field("confetti3", confetti3);
  f.Field("confetti4", confetti4);
  f.Field("confetti5", confetti5);
  f.Field("confetti6", confetti6);
}

// An unassigned effect, or an object without a ParticleEffect, is skipped, so a scene may fill
// only some of the slots.
void ConfettiController::Play(const ObjectRef& effect) {
  if (Object* o = effect.get())
    if (ParticleEffect* p = o->Get<ParticleEffect>()) p->Play();
}

// Stops every effect first, so that nothing plays before its timer is due.
void ConfettiController::BeforeFirstFrame() {
  for (const ObjectRef* e : {&confetti, &confetti1, &confetti2, &confetti3, &confetti4, &confetti5, &confetti6})
    if (Object* o = e->get())
      if (ParticleEffect* p = o->Get<ParticleEffect>()) p->Stop();
  // The arguments are first delay and interval. The four calls thus fall at 2, 4, 6; at 0, 3, 6;
  // at 3, 5, 7; and at 1, 4, 7, which staggers the bursts.
  InvokeRepeating("startConfetti", 2, 2);
  InvokeRepeating("startConfetti1", 0, 3);
  InvokeRepeating("startConfetti2", 3, 2);
  InvokeRepeating("startConfetti3", 1, 3);
}

void ConfettiController::startConfetti() {
  Play(confetti);
  Play(confetti6);
}
void ConfettiController::startConfetti1() {
  Play(confetti1);
  Play(confetti4);
}
void ConfettiController::startConfetti2() {
  Play(confetti5);
  Play(confetti2);
}
// Shares confetti5 with startConfetti2, so that effect is started by two timers, and by both at
// once at time 7.
void ConfettiController::startConfetti3() {
  Play(confetti5);
  Play(confetti3);
}

}  // namespace fg
