#pragma once
// The names of the game's rewarded-video placements, as the advertising service knows them.
#include <array>

namespace fg::placements {

// Gives the undo button its allowance back.
inline constexpr const char* kUndo = "Undo_Rewards";
// Gives a level that ran out of time its time back.
inline constexpr const char* kContinue = "Continue_Game";
// Unlock the fruit picture sets 2 to 5 and the backgrounds 1 to 5.
inline constexpr std::array<const char*, 4> kFruitThemes = {"Fruit_Theme2", "Fruit_Theme3", "Fruit_Theme4",
                                                            "Fruit_Theme5"};
inline constexpr std::array<const char*, 5> kBgThemes = {"bg_Theme1", "bg_Theme2", "bg_Theme3", "bg_Theme4",
                                                         "bg_Theme5"};

}  // namespace fg::placements
