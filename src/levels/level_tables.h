/*
 * Gives the joining code a view of each table, so that it needs neither the arrays nor their
 * lengths.
 */
#pragma once
// The tables of the level ranges; level_rows.cpp joins them in level order.
#include <span>

#include "levels/level_rows.h"

namespace fg::levels {
// A const at namespace scope is private to its source file unless declared extern, so each table's
// file must include this header for its definition to be linked. A new table also needs a place in
// the list in AllLevelRows.
extern const std::span<const LevelRow> kFirstOfEachBoardRows;
extern const std::span<const LevelRow> kLevels004To018Rows;
extern const std::span<const LevelRow> kLevels019To030Rows;
extern const std::span<const LevelRow> kLevels032To050Rows;
extern const std::span<const LevelRow> kLevels051To070Rows;
extern const std::span<const LevelRow> kLevels071To100Rows;
extern const std::span<const LevelRow> kLevels102To130Rows;
extern const std::span<const LevelRow> kLevels131To160Rows;
extern const std::span<const LevelRow> kLevels161To190Rows;
extern const std::span<const LevelRow> kLevels191To220Rows;
extern const std::span<const LevelRow> kLevels221To250Rows;
extern const std::span<const LevelRow> kLevels251To280Rows;
extern const std::span<const LevelRow> kLevels281To310Rows;
extern const std::span<const LevelRow> kLevels311To340Rows;
extern const std::span<const LevelRow> kLevels341To370Rows;
extern const std::span<const LevelRow> kLevels371To400Rows;
}  // namespace fg::levels
