/*
 * Runs the theme scene, where a fruit or background is chosen, previewed or unlocked by a rewarded
 * video. ShopClick passes a button's click to ShopController, while ThemeUnlockButton handles its
 * own click and plays the video first when its theme is still locked. Both routes end in
 * SelectFruit or SelectBackground, which move the in-use display from the old button to the new
 * one and store the new tag. The settings store is the shared state: TabController reads the
 * stored tags and unlock keys from it to redraw a page when that page opens. Buttons are found by
 * tag, and their parts by child index, so the scene's child order must match the indexes used
 * here.
 */
#include "screens/theme.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/ad_messages.h"
#include "play/game_config.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/settings_keys.h"

namespace fg {
namespace {

constexpr Vec2 kPlayGravity{0, -15};
constexpr const char* kDefaultReturnScene = "Level2";


// A null button, a missing child or a child without Text all give null, so callers need only test
// the result.
Text* LabelOf(Object* button) {
  Object* label = button ? button->child(0) : nullptr;
  return label ? label->Get<Text>() : nullptr;
}

// Shows or hides the object; false when it is gone (or was never set).
bool Show(const ObjectRef& object, bool active) {
  Object* o = object.get();
  if (!o) return false;
  o->SetActive(active);
  return true;
}

// Gives the object's image the picture; false when there is no image.
bool Paint(const ObjectRef& object, const PictureRef& picture) {
  Object* o = object.get();
  Image* image = o ? o->Get<Image>() : nullptr;
  if (!image) return false;
  image->picture = picture;
  return true;
}

// Flags are stored as the words "true" and "false". A key that was never written reads as "false",
// so a new player has nothing unlocked.
bool Reads(const SettingsStore& s, const std::string& key, const char* value) {
  return s.GetString(key, "false") == value;
}

// Hides (or shows) child `index` of the active button tagged `tag`; false when there is no
// such button or child.
bool SetChildOfTagged(Runtime& rt, const std::string& tag, std::size_t index, bool active) {
  Object* button = rt.FindWithTag(tag);
  Object* child = button ? button->child(index) : nullptr;
  if (!child) return false;
  child->SetActive(active);
  return true;
}

// The fruit selection: the marker leaves the button "fruitTag" names and goes to `button`,
// whose tag is stored. False when a button or marker is missing (the rest is then not done).
bool SelectFruit(Runtime& rt, Object& button) {
  SettingsStore& s = rt.settings();
  // The old marker goes off before the new one comes on. Tapping the fruit already in use
  // therefore hides and shows the same marker and leaves it visible; in the other order it would
  // end up hidden.
  if (!SetChildOfTagged(rt, s.GetString(keys::kFruitTag, "fruit1"), 0, false)) return false;
  Object* marker = button.child(0);
  if (!marker) return false;
  marker->SetActive(true);
  s.SetString(keys::kFruitTag, button.tag());
  return true;
}

// The background selection: the button "bgTag" names goes back to "Use", `button` reads
// "Used    " with its in-use marker, and its tag is stored.
bool SelectBackground(Runtime& rt, Object& button) {
  SettingsStore& s = rt.settings();
  Object* current = rt.FindWithTag(s.GetString(keys::kBgTag, "default"));
  Text* currentLabel = LabelOf(current);
  Object* currentMarker = current ? current->child(1) : nullptr;
  // Label and marker are both checked before either changes, so the old button is never left half
  // updated.
  if (!currentLabel || !currentMarker) return false;
  currentLabel->text = kUseLabel;
  currentMarker->SetActive(false);
  Text* label = LabelOf(&button);
  Object* marker = button.child(1);
  if (!label || !marker) return false;
  label->text = kUsedLabel;
  marker->SetActive(true);
  // Stored last, so an early return above leaves the previous choice in the settings.
  s.SetString(keys::kBgTag, button.tag());
  return true;
}

}  // namespace

// ---------------------------------------------------------------- ShopController

ShopController::ShopController() {
  Expose("closeCanvasPreview", [this] { closeCanvasPreview(); });
  Expose("CloseTheme", [this] { CloseTheme(); });
}

void ShopController::Describe(Fields& f) {
  f.Field("canvasPreview", canvasPreview);
  f.Field("videoIcons", videoIcons);
}

MusicClass* ShopController::Sound() const { return MusicOf(music); }

void ShopController::BeforeFirstFrame() {
  Runtime& rt = runtime();
  music = rt.FindWithTag(kMusicTag);
  canvasTheme = rt.FindByName("Canvas Theme");
  if (Show(canvasPreview, false)) CheckIfLevelComplete();
}

void ShopController::CheckIfLevelComplete() {
  Runtime& rt = runtime();
  // A milestone not yet reached is passed over. A reached one hides its button's lock overlay
  // (child 1), and the loop ends early if that button or overlay is missing.
  for (const keys::Milestone& m : keys::kMilestones)
    if (Reads(rt.settings(), m.key, "true") && !SetChildOfTagged(rt, m.fruitTag, 1, false)) return;
}

void ShopController::SetFruit(Object* button) {
  MusicClass* sound = Sound();
  if (!sound || !button) return;
  sound->ButtonSound();
  const std::string& tag = button->tag();
  // Only "fruit1" is free from the start. A milestone fruit takes its answer from its own key, and
  // a tag found in neither place, such as "fruit2", stays locked here, so the tap only makes the
  // sound; that fruit is selected through its ThemeUnlockButton.
  bool unlocked = tag == "fruit1";
  for (const keys::Milestone& m : keys::kMilestones)
    if (tag == m.fruitTag) unlocked = Reads(runtime().settings(), m.key, "true");
  if (unlocked) SetFruitNext(button);
}

// Dereferences without a test: SetFruit has already turned away a null button, and any new caller
// must do the same.
void ShopController::SetFruitNext(Object* button) { SelectFruit(runtime(), *button); }

void ShopController::SetBackground(Object* button) {
  MusicClass* sound = Sound();
  if (!sound || !button) return;
  sound->ButtonSound();
  SelectBackground(runtime(), *button);
}

void ShopController::ShowPreview(const PictureRef& picture) {
  MusicClass* sound = Sound();
  if (!sound) return;
  sound->ButtonSound();
  runtime().physics().SetGravity(kPlayGravity);
  if (!Show(canvasTheme, false) || !Show(canvasPreview, true)) return;
  // The arrow is usable here because Show has just found canvasPreview alive. Its second child
  // carries the full-size image.
  panel = canvasPreview->child(1);
  Object* image = panel.get();
  if (Image* shown = image ? image->Get<Image>() : nullptr) shown->picture = picture;
}

void ShopController::closeCanvasPreview() {
  MusicClass* sound = Sound();
  if (!sound) return;
  sound->ButtonSound();
  if (Show(canvasPreview, false)) Show(canvasTheme, true);
}

void ShopController::CloseTheme() {
  MusicClass* sound = Sound();
  if (!sound) return;
  sound->ButtonSound();
  Runtime& rt = runtime();
  // The name comes from the settings file: only a level of the catalog is ever loaded, and
  // any other name returns to the first ordinary level instead.
  const std::string back = rt.settings().GetString(keys::kLastToTheme, kDefaultReturnScene);
  // The order of the tests matters: LoadScene(back) is tried only after LevelSceneNumber accepts
  // the name, and a refusal from either one leads to "Level2".
  if (!LevelSceneNumber(back) || !rt.LoadScene(back)) rt.LoadScene(kDefaultReturnScene);
  // The load happens after this frame, so the level finds the flag already stored.
  rt.settings().SetString(keys::kBackFromThemeToReview, "true");
}

// ---------------------------------------------------------------- ShopClick

ShopClick::ShopClick() {
  // The handler passes on the object this component sits on, so one ShopController serves many
  // buttons and tells them apart by tag.
  Expose("SetFruit", [this] {
    if (ShopController* s = Shop()) s->SetFruit(&object());
  });
  Expose("SetBackground", [this] {
    if (ShopController* s = Shop()) s->SetBackground(&object());
  });
  Expose("ShowPreview", [this] {
    if (ShopController* s = Shop()) s->ShowPreview(picture);
  });
}

void ShopClick::Describe(Fields& f) {
  f.Field("shop", shop);
  f.Field("picture", picture);
}

// Looked up again at each click, so a shop object that is gone, or has no ShopController, makes
// the click do nothing.
ShopController* ShopClick::Shop() const {
  Object* o = shop.get();
  return o ? o->Get<ShopController>() : nullptr;
}

// ---------------------------------------------------------------- TabController

TabController::TabController() {
  Expose("Tab1Clicked", [this] { Tab1Clicked(); });
  Expose("Tab2Clicked", [this] { Tab2Clicked(); });
}

void TabController::Describe(Fields& f) {
  f.Field("videoIcons", videoIcons);
  f.Field("tab1", tab1);
  f.Field("tab2", tab2);
  f.Field("tabView1", tabView1);
  f.Field("tabView2", tabView2);
  f.Field("tabColor1", tabColor1);
  f.Field("tabColor2", tabColor2);
}

MusicClass* TabController::Sound() const { return MusicOf(music); }

void TabController::BeforeFirstFrame() {
  music = runtime().FindWithTag(kMusicTag);
  // The scene opens on the fruit page. The background page is not filled in here; Tab2Clicked does
  // that through InitBg.
  if (Show(tabView1, true) && Show(tabView2, false)) InitFruit();
}

// Runs at the start and again whenever the fruit tab is tapped, so its steps must bear repeating:
// they only show the current marker and hide overlays, and never lock anything again.
void TabController::InitFruit() {
  Runtime& rt = runtime();
  SettingsStore& s = rt.settings();
  if (!SetChildOfTagged(rt, s.GetString(keys::kFruitTag, "fruit1"), 0, true)) return;
  // With "AdsFruit3" stored as "true", for example, the button tagged "fruit3" loses its child 1,
  // the lock. Background rows are skipped because their child 1 is the in-use marker.
  for (const UnlockTheme& t : kUnlockThemes)
    if (t.page == ThemePage::Fruits && Reads(s, t.key, "true") && !SetChildOfTagged(rt, t.tag, 1, false)) return;
  for (const keys::Milestone& m : keys::kMilestones)
    if (Reads(s, m.key, "true") && !SetChildOfTagged(rt, m.fruitTag, 1, false)) return;
}

// Marks only the button in use. It does not reset the others, since SelectBackground already puts
// the old button back when the choice changes.
void TabController::InitBg() {
  Runtime& rt = runtime();
  SettingsStore& s = rt.settings();
  Object* current = rt.FindWithTag(s.GetString(keys::kBgTag, "default"));
  Text* label = LabelOf(current);
  Object* marker = current ? current->child(1) : nullptr;
  if (!label || !marker) return;
  label->text = kUsedLabel;
  marker->SetActive(true);
  // The lock is child 2 on this page, one further than on a fruit button, because the text label
  // takes child 0.
  for (const UnlockTheme& t : kUnlockThemes)
    if (t.page == ThemePage::Backgrounds && Reads(s, t.key, "true") && !SetChildOfTagged(rt, t.tag, 2, false)) return;
}

void TabController::Tab1Clicked() {
  MusicClass* sound = Sound();
  if (!sound) return;
  sound->ButtonSound();
  // Each step runs only if the one before it succeeded, so a missing view or tab image ends the
  // switch there. The open tab gets tabColor2 and the other tabColor1; Tab2Clicked swaps the two.
  if (Show(tabView1, true) && Show(tabView2, false) && Paint(tab1, tabColor2) && Paint(tab2, tabColor1)) InitFruit();
}

void TabController::Tab2Clicked() {
  MusicClass* sound = Sound();
  if (!sound) return;
  sound->ButtonSound();
  if (Show(tabView1, false) && Show(tabView2, true) && Paint(tab1, tabColor1) && Paint(tab2, tabColor2)) InitBg();
}

// ---------------------------------------------------------------- the unlock buttons

template <std::size_t Row>
ThemeUnlockButton<Row>::ThemeUnlockButton() {
  Expose("OnClicked", [this] { OnClicked(); });
}

template <std::size_t Row>
void ThemeUnlockButton<Row>::BeforeFirstFrame() {
  Runtime& rt = runtime();
  gameId = Config(rt).adsGameId;
  if constexpr (kTheme.page == ThemePage::Fruits) {
    rt.ads().Initialize(gameId, testMode);
    music = rt.FindWithTag(kMusicTag);
    // This registration outlasts the scene, so OnAdFinish can arrive when the button no longer
    // exists; SetFruit and SetBg test objectAlive for that reason.
    rt.ads().AddListener(object().Share(this));
  } else {
    music = rt.FindWithTag(kMusicTag);
    rt.ads().AddListener(object().Share(this));
    rt.ads().Initialize(gameId, testMode);
  }
}

template <std::size_t Row>
void ThemeUnlockButton<Row>::OnClicked() {
  MusicClass* sound = MusicOf(music);
  if (!sound) return;
  sound->ButtonSound();
  // An unlocked theme is selected at once without a video. A key never written counts as locked.
  if (runtime().settings().GetString(kTheme.key, "false") != "false") {
    if constexpr (kTheme.page == ThemePage::Fruits) SetFruit();
    else SetBg();
    return;
  }
  // Until OnAdReady has named this button's placement, a tap on a locked theme only makes the
  // sound.
  if (isReady) runtime().ads().Show(myPlacementId);
}

// Reached from OnClicked for a theme already unlocked and from OnAdFinish after its video. The
// same steps serve both, as hiding a hidden lock and storing "true" again change nothing.
template <std::size_t Row>
void ThemeUnlockButton<Row>::SetFruit() {
  Runtime& rt = runtime();
  // A member of an earlier visit to the theme scene: its buttons are gone, and the markers
  // of the current visit are the current member's. It keeps only the unlock.
  if (!objectAlive()) {
    if constexpr (kTheme.logsTag) LogInfo(kTheme.tag);
    rt.settings().SetString(kTheme.key, "true");
    return;
  }
  Object& button = object();
  if (!SelectFruit(rt, button)) return;
  if constexpr (kTheme.logsTag) LogInfo(button.tag());
  Object* lock = button.child(1);
  if (!lock) return;
  lock->SetActive(false);
  rt.settings().SetString(kTheme.key, "true");
}

template <std::size_t Row>
void ThemeUnlockButton<Row>::SetBg() {
  Runtime& rt = runtime();
  if (!objectAlive()) {  // of an earlier visit: see SetFruit
    rt.settings().SetString(kTheme.key, "true");
    return;
  }
  Object& button = object();
  if (!SelectBackground(rt, button)) return;
  // Child 1 is the in-use marker that SelectBackground has just shown, so the lock to hide is
  // child 2.
  Object* lock = button.child(2);
  if (!lock) return;
  lock->SetActive(false);
  rt.settings().SetString(kTheme.key, "true");
}

// Listeners are told of other buttons' placements too, so the name must match before this button
// counts its video as ready.
template <std::size_t Row>
void ThemeUnlockButton<Row>::OnAdReady(const std::string& placement) {
  if (placement == myPlacementId) isReady = true;
}

template <std::size_t Row>
void ThemeUnlockButton<Row>::OnAdFinish(const std::string& placement, AdResult result) {
  if (result == AdResult::Failed) LogWarning(kAdFailedWarning);
  // Only a video that finished, and only this button's own, goes on to unlock the theme.
  if (result != AdResult::Finished || placement != myPlacementId) return;
  if constexpr (kTheme.page == ThemePage::Fruits) SetFruit();
  else SetBg();
}

// The member bodies are in this source file, so each row must be instantiated here for code that
// sees only the header to link. A tenth row in kUnlockThemes would need ThemeUnlockButton<9> here,
// an alias in the header and a registration below.
template class ThemeUnlockButton<0>;
template class ThemeUnlockButton<1>;
template class ThemeUnlockButton<2>;
template class ThemeUnlockButton<3>;
template class ThemeUnlockButton<4>;
template class ThemeUnlockButton<5>;
template class ThemeUnlockButton<6>;
template class ThemeUnlockButton<7>;
template class ThemeUnlockButton<8>;

// ---------------------------------------------------------------- registration

void RegisterThemeComponents(Registry& r) {
  r.Add<ShopController>("ShopController");
  r.Add<ShopClick>("ShopClick");
  r.Add<TabController>("TabController");
  // The nine unlock buttons are aliases of one template, rows 0 to 3 for fruits and 4 to 8 for
  // backgrounds, so each is registered under its alias name.
  r.Add<OnClickFruit2>("OnClickFruit2");
  r.Add<OnClickFruit3>("OnClickFruit3");
  r.Add<OnClickFruit4>("OnClickFruit4");
  r.Add<OnClickFruit5>("OnClickFruit5");
  r.Add<BgOnClick1>("BgOnClick1");
  r.Add<BgOnClick2>("BgOnClick2");
  r.Add<BgOnClick3>("BgOnClick3");
  r.Add<BgOnClick4>("BgOnClick4");
  r.Add<BgOnClick5>("BgOnClick5");
}

}  // namespace fg
