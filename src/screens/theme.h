#pragma once
// The theme scene: the fruit page and the background page behind two tabs, the full-size
// preview of a background, and the buttons that a rewarded video unlocks.
//
// A theme button is tagged with its theme's name ("fruit1" to "fruit9", "default",
// "background1" to "background5"). A fruit button has its selection marker at child 0 and
// its lock overlay at child 1; a background button has its text label at child 0, its
// in-use marker at child 1 and its lock overlay at child 2. The settings keep the choice
// ("fruitTag", "bgTag"), the video unlocks ("AdsFruit2".."AdsFruit5", "AdsBg1".."AdsBg5")
// and the level milestones ("level50".."level200", which unlock "fruit6".."fruit9").
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "play/placements.h"

namespace fg {

class MusicClass;

// The label a background button shows while its background is the one in use: the word
// and four blanks.
inline constexpr const char* kUsedLabel = "Used    ";
inline constexpr const char* kUseLabel = "Use";

// Selection of the free and milestone themes, the preview, and leaving the scene.
class ShopController : public Component {
 public:
  ObjectRef canvasPreview;

 private:
  ObjectRef panel;
  ObjectRef canvasTheme;
  ObjectRef music;

 public:
  std::vector<ObjectRef> videoIcons;

  ShopController();
  void Describe(Fields& f) override;
  void BeforeFirstFrame() override;

  // Selects the button when it is "fruit1", or "fruit6" to "fruit9" with its milestone reached.
  void SetFruit(Object* button);
  // Selects the button, whatever its lock.
  void SetBackground(Object* button);
  // Shows the picture full size in place of the theme page.
  void ShowPreview(const PictureRef& picture);
  void closeCanvasPreview();
  // Returns to the level the theme scene was opened from.
  void CloseTheme();

 private:
  void CheckIfLevelComplete();
  void SetFruitNext(Object* button);
  MusicClass* Sound() const;
};

// Buttons bind their clicks by name and without arguments; this component, on a theme
// button, calls the ShopController handler of the same name on `shop` with the pressed
// button itself (SetFruit, SetBackground) or with `picture` (ShowPreview).
class ShopClick : public Component {
 public:
  ObjectRef shop;
  PictureRef picture;

  ShopClick();
  void Describe(Fields& f) override;

 private:
  ShopController* Shop() const;
};

// The two tabs, and the display of the current choice and of the unlocks.
class TabController : public Component {
 public:
  std::vector<ObjectRef> videoIcons;
  ObjectRef tab1, tab2;
  ObjectRef tabView1, tabView2;
  PictureRef tabColor1, tabColor2;  // tabColor2: the open tab's picture

  TabController();
  void Describe(Fields& f) override;
  void BeforeFirstFrame() override;

  void Tab1Clicked();
  void Tab2Clicked();

 private:
  void InitFruit();
  void InitBg();
  MusicClass* Sound() const;

  ObjectRef music;
};

// ------------------------------------------------------------------ the unlock buttons

enum class ThemePage { Fruits, Backgrounds };

// One theme that a rewarded video unlocks.
struct UnlockTheme {
  ThemePage page;
  const char* tag;        // the button's tag, which is also the theme's name
  const char* placement;  // the rewarded placement that unlocks it
  const char* key;        // the unlock key
  bool logsTag;           // writes its tag to the debug log at each selection
};

inline constexpr std::array<UnlockTheme, 9> kUnlockThemes = {{
    {ThemePage::Fruits, "fruit2", placements::kFruitThemes[0], "AdsFruit2", false},
    {ThemePage::Fruits, "fruit3", placements::kFruitThemes[1], "AdsFruit3", true},
    {ThemePage::Fruits, "fruit4", placements::kFruitThemes[2], "AdsFruit4", true},
    {ThemePage::Fruits, "fruit5", placements::kFruitThemes[3], "AdsFruit5", false},
    {ThemePage::Backgrounds, "background1", placements::kBgThemes[0], "AdsBg1", false},
    {ThemePage::Backgrounds, "background2", placements::kBgThemes[1], "AdsBg2", false},
    {ThemePage::Backgrounds, "background3", placements::kBgThemes[2], "AdsBg3", false},
    {ThemePage::Backgrounds, "background4", placements::kBgThemes[3], "AdsBg4", false},
    {ThemePage::Backgrounds, "background5", placements::kBgThemes[4], "AdsBg5", false},
}};

// The button of a locked theme: a tap plays its rewarded video once the video is ready, and
// the finished video unlocks and selects the theme for good; once unlocked a tap selects
// it at once. It keeps listening after its scene is gone; then it changes only the settings.
template <std::size_t Row>
class ThemeUnlockButton : public Component, public AdListener {
 public:
  static constexpr const UnlockTheme& kTheme = kUnlockThemes[Row];

  ThemeUnlockButton();
  void BeforeFirstFrame() override;

  void OnClicked();

  void OnAdReady(const std::string& placement) override;
  void OnAdError(const std::string& message) override {}
  void OnAdStart(const std::string& placement) override {}
  void OnAdFinish(const std::string& placement, AdResult result) override;

  bool ready() const { return isReady; }

 private:
  // The selection and unlock steps of a fruit or a background theme.
  void SetFruit();
  void SetBg();

  ObjectRef music;
  std::string gameId;
  bool testMode = false;
  std::string myPlacementId = kTheme.placement;
  bool isReady = false;
};

using OnClickFruit2 = ThemeUnlockButton<0>;
using OnClickFruit3 = ThemeUnlockButton<1>;
using OnClickFruit4 = ThemeUnlockButton<2>;
using OnClickFruit5 = ThemeUnlockButton<3>;
using BgOnClick1 = ThemeUnlockButton<4>;
using BgOnClick2 = ThemeUnlockButton<5>;
using BgOnClick3 = ThemeUnlockButton<6>;
using BgOnClick4 = ThemeUnlockButton<7>;
using BgOnClick5 = ThemeUnlockButton<8>;

class Registry;
// Registers the theme scene's components under their class names.
void RegisterThemeComponents(Registry& registry);

}  // namespace fg
