#pragma once
// One level's data as its row in the level tables reads: the board, the reveal delay,
// for each slot column the four kind tags from row 1 (top) to row 4 (bottom), and the
// deviations. In a column "-" marks a slot where no copy starts and "a/b" two copies
// at one slot. Notes are separated by semicolons:
//   "orange3" at (2.41, 24)          the copy starts at (x, y, 0) instead of its slot
//   "orange" numbered b1, b3, a2, a4 the kind's copies 1..4 start at these slots
//   milestone "level50"              the set-up stores "true" under that key first
#include <array>
#include <span>
#include <string_view>

namespace fg {

struct LevelRow {
  int level;
  std::string_view board;   // "base", "Lv3", "Lv5", "Lv10", "Lv31", "Lv101"
  std::string_view reveal;  // "none", "0.2 s", "0.5 s"
  std::array<std::string_view, 12> columns;
  std::string_view notes;   // "—" when none
};

// Every level row the game has, in level order.
std::span<const LevelRow> AllLevelRows();
const LevelRow* FindLevelRow(int level);

}  // namespace fg
