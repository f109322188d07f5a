// The first level of the base and Lv3 boards, and of Lv5, Lv10, Lv31 and Lv101.
#include "levels/level_tables.h"

namespace fg::levels {

// Each row has as many kinds as columns, and each kind appears four times: level 2 has 2 of both,
// level 101 has 12, which fills the columns array. Shorter rows leave the remaining columns empty.
// In level 2's note the letter is the column and the digit the row, so orange1 starts at b1, the
// top of the second column. Level 5's note moves the whole third column, cherry orange cherry
// apple, to x 2.41 with y going from 28 down to 16.
const LevelRow kFirstOfEachBoard[] = {
    {2, "base", "none", {"cherry orange cherry orange", "orange cherry orange cherry"},
     "\"orange\" numbered b1, b3, a2, a4"},
    {3, "Lv3", "none",
     {"banana cherry orange banana", "banana cherry orange orange", "cherry orange banana cherry"}, "—"},
    {5, "Lv5", "0.2 s",
     {"apple banana orange melon", "apple banana melon orange", "cherry orange cherry apple",
      "banana cherry apple orange", "banana cherry melon melon"},
     "\"cherry1\" at (2.41, 28); \"orange3\" at (2.41, 24); \"cherry2\" at (2.41, 20); \"apple3\" at (2.41, 16)"},
    {10, "Lv10", "0.5 s",
     {"banana melon banana apple", "cherry apple eggplant orange", "melon strawberry strawberry banana",
      "melon orange orange apple", "cherry melon eggplant eggplant", "strawberry strawberry cherry banana",
      "eggplant orange apple cherry"},
     "—"},
    {31, "Lv31", "0.5 s",
     {"grape apple melon banana", "banana pumpkin grape strawberry", "orange melon eggplant banana",
      "strawberry orange orange apple", "apple cherry cherry eggplant", "melon pumpkin orange banana",
      "strawberry grape cherry melon", "pumpkin cherry pumpkin eggplant", "grape eggplant strawberry apple"},
     "—"},
    {101, "Lv101", "0.5 s",
     {"blueberry orange pumpkin cherry", "melon melon strawberry eggplant", "banana banana blackberry eggplant",
      "pumpkin apple manggoes cherry", "strawberry grape blueberry orange", "pumpkin strawberry blackberry apple",
      "eggplant strawberry cherry orange", "orange cherry manggoes grape", "blueberry pumpkin melon blackberry",
      "melon blackberry banana apple", "eggplant grape manggoes apple", "blueberry grape banana manggoes"},
     "—"},
};
// The length comes from the array, so an added row is counted without further change.
const std::span<const LevelRow> kFirstOfEachBoardRows{kFirstOfEachBoard};

}  // namespace fg::levels
