#pragma once
// The tables of the level ranges; level_rows.cpp joins them in level order.
#include <span>

#include "levels/level_rows.h"

namespace fg::levels {
extern const std::span<const LevelRow> kFirstOfEachBoardRows;
extern const std::span<const LevelRow> kLevels004To018Rows;
extern const std::span<const LevelRow> kLevels019To030Rows;
extern const std::span<const LevelRow> kLevels032To050Rows;
extern const std::span<const LevelRow> kLevels051To070Rows;
extern const std::span<const LevelRow> kLevels071To100Rows;
}  // namespace fg::levels
