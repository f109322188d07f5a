/*
 * Opens the right level after start-up and then drives that level's screens. LoadingSplash waits,
 * creates the audio object and asks LaunchScene which scene to load. In each level
 * NavigationController creates the screens and keeps gravity off until TextStart begins play. The
 * scenes pass state on through the settings: the current level, the repeat flag and the digit
 * flags that NextLevel depends on. The controller's methods that play a sound do nothing at all
 * when the audio object is gone.
 */
#include "play/navigation.h"

#include <cctype>
#include <limits>

#include "engine/ads.h"
#include "engine/runtime.h"
#include "play/game_config.h"
#include "play/music_class.h"
#include "play/settings_keys.h"

namespace fg {

// The stored flags, not the name, decide how many digits are read. With "isLevel10" at "true",
// "Level12" gives 1 * 10 + 2 = 12; with neither flag set the same name gives 2. The flags must
// match the scene before this is called.
std::optional<int> ParseLevelNumber(const std::string& name, const SettingsStore& settings) {
  const bool two = settings.GetString(keys::kLevel10, "false") == "true";
  const bool three = !two && settings.GetString(keys::kLevel100, "false") == "true";
  const std::size_t digits = two ? 2 : three ? 3 : 1;
  if (name.size() < digits) return std::nullopt;
  int n = 0;
  for (std::size_t i = name.size() - digits; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// ---------------------------------------------------------------- LoadingSplash

LoadingSplash::LoadingSplash() { Expose("LoadLevel", [this] { LoadLevel(); }); }

void LoadingSplash::BeforeFirstFrame() {
  // A "repeat" left from an earlier run would make the first level skip its start screen.
  runtime().settings().Clear(keys::kRepeat);
  Invoke("LoadLevel", 5);
}

void LoadingSplash::LoadLevel() {
  // Made before the level is opened, because the level's controller looks the audio object up by
  // tag before its first frame.
  runtime().Instantiate(music, object().position());
  const std::string wanted = runtime().settings().GetString(keys::kLevelNow, "Level1");
  const std::string scene = LaunchScene(runtime(), wanted);
  if (!scene.empty()) runtime().LoadScene(scene);
}

// Accepts digits alone after the prefix: "LEVEL12" gives 12, while "Level" and "Level1a" give
// nothing.
std::optional<int> LevelSceneNumber(const std::string& name) {
  constexpr std::size_t kPrefix = 5;  // "Level"
  if (name.size() <= kPrefix) return std::nullopt;
  for (std::size_t i = 0; i < kPrefix; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "level"[i]) return std::nullopt;
  // However many digits: a number too large for an int stays at the largest one, which is
  // past the last level all the same.
  constexpr int kMax = std::numeric_limits<int>::max();
  int n = 0;
  for (std::size_t i = kPrefix; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    const int digit = name[i] - '0';
    // The test comes before the multiplication so that n never overflows. With kMax 2147483647 and
    // n 214748364, digit 7 still fits exactly, while digit 8 lowers the bound to 214748363 and
    // gives kMax. Once at kMax, n stays there for all further digits.
    n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit;
  }
  return n;
}

// With levels 1 to 200 in the catalog, "Level250" opens "Level200" and "Theme" opens "Level1". A
// gap below the last level also leads to "Level1". The result is empty when the catalog has no
// level, and LoadLevel then loads nothing.
std::string LaunchScene(const Runtime& runtime, const std::string& levelNow) {
  const Catalog& catalog = runtime.catalog();
  const std::optional<int> wanted = LevelSceneNumber(levelNow);
  // Only a level is ever resumed: the start-up scene would open itself again and again.
  if (wanted && catalog.HasScene(levelNow)) return catalog.SceneName(levelNow);
  // The levels the catalog has.
  int first = 0, last = 0;
  for (const std::string& name : catalog.SceneNames()) {
    const std::optional<int> n = LevelSceneNumber(name);
    if (!n) continue;
    // 0 means that no level has been found yet, so the first number is taken whatever its size.
    if (!first || *n < first) first = *n;
    last = std::max(last, *n);
  }
  if (!last) return {};
  if (wanted && *wanted > last) return "Level" + std::to_string(last);
  // The lowest level found stands in when the catalog has no "Level1".
  return catalog.HasScene("Level1") ? "Level1" : "Level" + std::to_string(first);
}

// ---------------------------------------------------------------- NavigationController

NavigationController::NavigationController() {
  Expose("TextStart", [this] { TextStart(); });
  Expose("RepeatfromStart", [this] { RepeatfromStart(); });
  Expose("LoadTheme", [this] { LoadTheme(); });
  Expose("NextLevel", [this] { NextLevel(); });
  Expose("GameOver", [this] { GameOver(); });
  Expose("ShowCanvasSaveMe", [this] { ShowCanvasSaveMe(); });
  Expose("HideCanvasSaveMe", [this] { HideCanvasSaveMe(); });
}

void NavigationController::Describe(Fields& f) {
  f.Field("canvasStart", canvasStart);
  f.Field("canvasButton", canvasButton);
  f.Field("canvasFailed", canvasFailed);
  f.Field("canvasSaveMe", canvasSaveMe);
  f.Field("timer", timer);
}

// Goes through the object reference on each call, so it gives nullptr once the audio object is
// gone.
MusicClass* NavigationController::Music() const { return MusicOf(music); }

void NavigationController::BeforeFirstFrame() {
  Runtime& rt = runtime();
  gameId = Config(rt).adsGameId;
  // Stored on entry, so the next launch comes back to this level.
  rt.settings().SetString(keys::kLevelNow, rt.activeScene());
  const Vec3 here = object().position();
  cStart = rt.Instantiate(canvasStart, here);
  cFailed = rt.Instantiate(canvasFailed, here);
  cSaveMe = rt.Instantiate(canvasSaveMe, here);
  music = rt.FindWithTag(kMusicTag);
  rt.ads().Initialize(gameId, testMode);
  // No gravity pulls on the fruits while the start screen is up; TextStart turns it on.
  rt.physics().SetGravity({0, 0});
  // Runs after the screens are created, since their references are empty before that. cStart is
  // left out because it is the screen the level opens with.
  for (const ObjectRef& o : {canvasButton, cFailed, cSaveMe, timer})
    if (Object* obj = o.get()) obj->SetActive(false);
  // A repeated level goes straight into play; this comes last because TextStart switches on
  // objects that the loop above has just hidden.
  if (rt.settings().GetString(keys::kRepeat) == "repeat") TextStart();
}

void NavigationController::TextStart() {
  runtime().physics().SetGravity({0, -15});
  if (Object* o = cStart.get()) o->SetActive(false);
  if (Object* o = canvasButton.get()) o->SetActive(true);
  if (Object* o = timer.get()) o->SetActive(true);
}

// The whole retry depends on the audio object: without it the scene is not reloaded and no flag is
// written.
void NavigationController::RepeatfromStart() {
  MusicClass* m = Music();
  if (!m) return;
  m->ButtonSound();
  const std::string scene = runtime().activeScene();
  if (Object* o = cFailed.get()) o->SetActive(false);
  runtime().LoadScene(scene);
  runtime().settings().SetString(keys::kRepeat, "repeat");
  runtime().settings().SetString(keys::kBackFromThemeToReview, "true");
}

void NavigationController::LoadTheme() {
  // Records which level the theme screen was opened from. Unlike the other buttons here, this one
  // needs no audio object.
  runtime().settings().SetString(keys::kLastToTheme, runtime().activeScene());
  runtime().LoadScene("Theme");
}

void NavigationController::NextLevel() {
  MusicClass* m = Music();
  if (!m) return;
  m->ButtonSound();
  auto n = ParseLevelNumber(runtime().activeScene(), runtime().settings());
  if (!n) return;
  // The number comes from the active scene's name, so "Level9" read with one digit leads to
  // "Level10".
  runtime().LoadScene("Level" + std::to_string(*n + 1));
}

void NavigationController::GameOver() {
  MusicClass* m = Music();
  if (!m) return;
  m->LostSound();
  if (Object* o = cFailed.get()) o->SetActive(true);
}

// The sound started here loops, so each call needs a matching HideCanvasSaveMe to end it.
void NavigationController::ShowCanvasSaveMe() {
  MusicClass* m = Music();
  if (!m) return;
  m->BeforeLostSound();
  if (Object* o = cSaveMe.get()) o->SetActive(true);
}

void NavigationController::HideCanvasSaveMe() {
  MusicClass* m = Music();
  if (!m) return;
  m->BeforeLostSoundStop();
  if (Object* o = cSaveMe.get()) o->SetActive(false);
}

NavigationController* FindNavigation(Runtime& runtime) {
  Object* o = runtime.FindWithTag("background");
  return o ? o->Get<NavigationController>() : nullptr;
}

}  // namespace fg
