/*
 * Builds the start screen from fixed child positions and forwards its buttons to the
 * NavigationController on the object tagged "background". The digit-count flags live in the
 * settings, so a scene that does not write them works with the values left by an earlier one. They
 * are written before the badge is laid out, because the font size is read back from them.
 */
#include "screens/canvas_start_controller.h"

#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/settings_keys.h"

namespace fg {
namespace {
void SetDigitCountFlags(SettingsStore& s, bool two, bool three) {
  s.SetString(keys::kLevel10, two ? "true" : "false");
  s.SetString(keys::kLevel100, three ? "true" : "false");
}
}  // namespace

// Level 9 clears both flags, 10 to 99 set only the first, and 100 upwards only the second, so the
// two are never true together.
void SetDigitCountFlagsOfLevel(SettingsStore& settings, int level) {
  SetDigitCountFlags(settings, level >= 10 && level < 100, level >= 100);
}

CanvasStartController::CanvasStartController() {
  Expose("buttonThemeOnClick", [this] { buttonThemeOnClick(); });
  Expose("buttonStartOnClick", [this] { buttonStartOnClick(); });
}

void CanvasStartController::BeforeFirstFrame() {
  Runtime& rt = runtime();
  background = rt.FindWithTag("background");
  music = rt.FindWithTag(kMusicTag);
  Object& screen = object();
  // Child indices follow the scene's layout: 1 is the badge, 3 the theme button, 4 the start
  // button. Reordering the children there means changing these numbers.
  imageStage = screen.child(1);
  Object* theme = screen.child(3);
  Object* start = screen.child(4);
  buttonTheme = theme ? theme->Get<Button>() : nullptr;
  textStart = start ? start->Get<Button>() : nullptr;

  SettingsStore& s = rt.settings();
  const std::string& scene = rt.activeScene();
  if (scene == "Level2") {
    SetDigitCountFlags(s, false, false);
  } else if (scene == "Level10") {
    SetDigitCountFlags(s, true, false);
  } else if (scene == "Level100") {
    SetDigitCountFlags(s, false, true);
  }

  Object* badge = imageStage.get();
  Text* now = badge && badge->child(0) ? badge->child(0)->Get<Text>() : nullptr;
  Text* next = badge && badge->child(1) ? badge->child(1)->Get<Text>() : nullptr;
  if (!now || !next) return;
  // Zero stands for neither flag set and leaves the labels at the size they already have.
  int fontSize = 0;
  if (s.GetString(keys::kLevel10, "false") == "true") fontSize = 60;
  else if (s.GetString(keys::kLevel100, "false") == "true") fontSize = 50;
  // The rest needs both labels and a parsed level number. Level 12, for example, shows "12" and
  // "13".
  auto n = ParseLevelNumber(scene, s);
  if (!n) return;
  if (fontSize) now->fontSize = next->fontSize = fontSize;
  now->text = std::to_string(*n);
  next->text = std::to_string(*n + 1);

  if (Button* b = buttonTheme.get()) b->AddListener([this] { buttonThemeOnClick(); });
  if (Button* b = textStart.get()) b->AddListener([this] { buttonStartOnClick(); });
}

// The click sound is a precondition: with no music object in the scene the press does nothing. The
// start button follows the same rule.
void CanvasStartController::buttonThemeOnClick() {
  MusicClass* sound = MusicOf(music);
  if (!sound) return;
  sound->ButtonSound();
  if (Object* bg = background.get())
    if (auto* nav = bg->Get<NavigationController>()) nav->LoadTheme();
}

void CanvasStartController::buttonStartOnClick() {
  MusicClass* sound = MusicOf(music);
  if (!sound) return;
  sound->ButtonSound();
  if (Object* bg = background.get())
    if (auto* nav = bg->Get<NavigationController>()) nav->TextStart();
}

}  // namespace fg
