#pragma once
// The names under which the game's classes leave values for each other in the settings
// file. The texts are what stored files hold: they never change.
#include <array>

namespace fg::keys {

// Level play: a fruit is held above the glasses (1) or none is (0), and the held fruit's name.
inline constexpr const char* kOnMove = "onMove";
inline constexpr const char* kColliderName = "collidername";
// The level clock stands still while the undo video shows ("true"/"false").
inline constexpr const char* kShowingAdsUndo = "isShowingAdsUndo";
// The chosen fruit picture set and background.
inline constexpr const char* kFruitTag = "fruitTag";
inline constexpr const char* kBgTag = "bgTag";
// The level being played, which a launch opens again.
inline constexpr const char* kLevelNow = "LevelNow";
// "repeat" while a level is played again at once: it opens without its start screen.
inline constexpr const char* kRepeat = "repeat";
// The tutorial's first tap happened ("clicked").
inline constexpr const char* kClicked = "clicked";
// The level that opened the theme screen, and the rate-the-app prompt's flags.
inline constexpr const char* kLastToTheme = "lastToTheme";
inline constexpr const char* kBackFromThemeToReview = "isBackFromThemeToCanvasReview";
inline constexpr const char* kLoadedReview = "isLoadedReview";
// How many digits the start screen's level number has beyond one ("true"/"false").
inline constexpr const char* kLevel10 = "isLevel10";
inline constexpr const char* kLevel100 = "isLevel100";

// The level milestones, stored "true" when their level starts, and the fruit picture set
// that each one unlocks on the theme screen.
struct Milestone {
  const char* key;
  const char* fruitTag;
};
inline constexpr std::array<Milestone, 4> kMilestones = {{
    {"level50", "fruit6"}, {"level100", "fruit7"}, {"level150", "fruit8"}, {"level200", "fruit9"}}};

}  // namespace fg::keys
