// Levels 32 to 100: what their scenes create when they start, the reveal of the upper row,
// the milestones of levels 50 and 100, full plays to the solved board and the walk from
// level to level through the next-level button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "level_fixture.h"
#include "level_range_checks.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::ListCase;
using test::MilestoneCase;

// The two boards of these levels: multiples of 3 below 100 stand on Lv10, the rest on Lv31.
const test::RangeBoard& BoardOf(int level) {
  // In this range the test for 100 decides nothing, since 100 leaves a remainder of 1. It matters
  // from 102 up, where a multiple of 3 must still get the Lv31 board. So 33 and 72 give Lv10,
  // while 32, 50 and 100 give Lv31.
  return level < 100 && level % 3 == 0 ? test::kLv10Board : test::kLv31Board;
}

// Reached with the scene number read from two digits, as level 10's start screen leaves the
// flags.
const test::LevelRange kRange = {32, 100, BoardOf, false};

// ---------------------------------------------------------------- the whole range

class Levels032To100 : public ::testing::TestWithParam<int> {};

// The level number is the test parameter, so each level runs as a test of its own and a failure in
// one leaves the others to run. A fatal assertion inside the helper ends just the helper, which is
// enough here because nothing follows the call.
TEST_P(Levels032To100, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) { test::CheckLevelStart(kRange, GetParam()); }

TEST_P(Levels032To100, HideTheUpperRowForHalfASecond) { test::CheckUpperRowReveal(kRange, GetParam()); }

// The parameters come from the range itself, so moving its limits changes the levels of both tests
// above. gtest numbers the instances by position: the suffix /0 stands for the first level of the
// list, not for a level 0.
INSTANTIATE_TEST_SUITE_P(All, Levels032To100, ::testing::ValuesIn(kRange.Levels()));

// ---------------------------------------------------------------- written-out lists

class FruitLists : public ::testing::TestWithParam<ListCase> {};

// The case carries its own level number and the helper takes no range, so nothing here ties a list
// to the limits of kRange.
TEST_P(FruitLists, AreTheOnesTheLevelSceneKeeps) { test::CheckFruitList(GetParam()); }

// A span such as cherry1-4 stands for cherry1, cherry2, cherry3 and cherry4, and a single number
// for one copy. The lists can be checked by their sums: a multiple of 3 adds up to 20 copies and
// any other level here to 24. Level 42, for example, gives 4+1+2+3+3+3+4 = 20, and level 32 gives
// 3+2+4+3+2+1+4+3+2 = 24.
INSTANTIATE_TEST_SUITE_P(
    Levels032To100, FruitLists,
    ::testing::Values(
        ListCase{32, "apple1-3 banana1-2 cherry1-4 orange1-3 melon1-2 strawberry1 eggplant1-4 pumpkin1-3 grape1-2"},
        ListCase{35, "apple1-3 banana1-2 cherry1-3 orange1-3 melon1-2 strawberry1-3 eggplant1-2 pumpkin1-3 grape1-3"},
        ListCase{37, "apple1 banana1-3 cherry1-4 orange1-2 melon1-3 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-2"},
        ListCase{38, "apple1-2 banana1-4 cherry1-3 orange1-2 melon1-4 strawberry1-2 eggplant1-2 pumpkin1-3 grape1-2"},
        ListCase{40, "apple1-4 banana1-4 cherry1-2 orange1-2 melon1-2 strawberry1-3 eggplant1-2 pumpkin1-3 grape1-2"},
        ListCase{41, "apple1-2 banana1-4 cherry1-3 orange1-2 melon1-2 strawberry1-3 eggplant1-2 pumpkin1-2 grape1-4"},
        ListCase{42, "apple1-4 banana1 cherry1-2 orange1-3 melon1-3 strawberry1-3 eggplant1-4"},
        ListCase{43, "apple1-3 banana1 cherry1-3 orange1-4 melon1-3 strawberry1-2 eggplant1-2 pumpkin1-2 grape1-4"},
        ListCase{44, "apple1-3 banana1 cherry1-3 orange1-2 melon1-3 strawberry1-4 eggplant1-2 pumpkin1-3 grape1-3"},
        ListCase{45, "apple1-3 banana1-4 cherry1-3 orange1-2 melon1-3 strawberry1-3 eggplant1-2"},
        ListCase{46, "apple1-2 banana1-2 cherry1-2 orange1-2 melon1-3 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-4"},
        ListCase{47, "apple1-2 banana1-2 cherry1-2 orange1-4 melon1-3 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-2"},
        ListCase{48, "apple1-3 banana1-3 cherry1-3 orange1-3 melon1-3 strawberry1-3 eggplant1-2"},
        ListCase{49, "apple1-2 banana1-4 cherry1-3 orange1-4 melon1-3 strawberry1-3 eggplant1-2 pumpkin1-2 grape1"},
        ListCase{50, "apple1-4 banana1-3 cherry1 orange1-2 melon1-3 strawberry1-4 eggplant1-3 pumpkin1 grape1-3"},
        ListCase{51, "apple1-3 banana1-2 cherry1-3 orange1-4 melon1-3 strawberry1-3 eggplant1-2"},
        ListCase{52, "apple1-2 banana1-3 cherry1-3 orange1 melon1-4 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-2"},
        ListCase{60, "apple1-3 banana1-3 cherry1-4 orange1 melon1-4 strawberry1-3 eggplant1-2"},
        ListCase{61, "apple1 banana1-3 cherry1 orange1-3 melon1-4 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-3"},
        ListCase{62, "apple1-2 banana1-2 cherry1-4 orange1-2 melon1-3 strawberry1 eggplant1-2 pumpkin1-4 grape1-4"},
        ListCase{63, "apple1-3 banana1-3 cherry1-3 orange1 melon1-2 strawberry1-4 eggplant1-4"},
        ListCase{64, "apple1-3 banana1-3 cherry1-3 orange1-2 melon1 strawberry1 eggplant1-3 pumpkin1-4 grape1-4"},
        ListCase{65, "apple1-3 banana1-2 cherry1-2 orange1-3 melon1-3 strawberry1-2 eggplant1-3 pumpkin1-3 grape1-3"},
        ListCase{66, "apple1-3 banana1-3 cherry1-2 orange1-2 melon1-3 strawberry1-4 eggplant1-3"},
        ListCase{67, "apple1-3 banana1-2 cherry1-4 orange1-2 melon1-3 strawberry1-2 eggplant1-3 pumpkin1-3 grape1-2"},
        ListCase{68, "apple1-3 banana1-3 cherry1-4 orange1-2 melon1-2 strawberry1-3 eggplant1-2 pumpkin1-2 grape1-3"},
        ListCase{69, "apple1-4 banana1-3 cherry1-2 orange1-3 melon1-4 strawberry1 eggplant1-3"},
        // Every upper-row copy once, grape3 included.
        ListCase{70, "apple1-3 banana1-4 cherry1 orange1 melon1-3 strawberry1-4 eggplant1 pumpkin1-3 grape1-4"},
        ListCase{71, "apple1-3 banana1-4 cherry1-2 orange1-3 melon1-2 strawberry1-2 eggplant1-2 pumpkin1-3 grape1-3"},
        ListCase{72, "apple1-2 banana1-3 cherry1-3 orange1-3 melon1-3 strawberry1-3 eggplant1-3"},
        ListCase{74, "apple1-4 banana1-2 cherry1 orange1-2 melon1-3 strawberry1-4 eggplant1-3 pumpkin1-3 grape1-2"},
        ListCase{75, "apple1-2 banana1-3 cherry1 orange1-3 melon1-4 strawberry1-4 eggplant1-3"},
        ListCase{84, "apple1-4 banana1-2 cherry1-4 orange1-2 melon1-3 strawberry1-2 eggplant1-3"},
        ListCase{100, "apple1-4 banana1 cherry1-4 orange1-2 melon1-2 strawberry1-2 eggplant1-4 pumpkin1-3 grape1-2"}));

// Level 72 on Lv10: the slot of every copy, in numbering order, and two of them as numbers.
TEST(Level72, EveryCopyStartsAtItsSlot) {
  test::LevelPlay p;
  // The copies are kept by value, not as a reference into the dump, which may end with this
  // statement.
  const ordered_json copies = test::Dump(p, 72).at("copies");
  // Seven kinds of four copies fill seven columns of four rows. Together with the 28 names below,
  // the count rules out a copy that the list does not name.
  EXPECT_EQ(copies.size(), 28u);
  // A slot is its row, counted from the top, followed by its column letter. Within a kind the
  // numbers run by column first and then downwards: banana2 and banana3 share column d, in rows 1
  // and 4. Columns a to e belong to the upper row, f and g to the lower one, which is why the list
  // of level 72 has orange1-3 but not orange4.
  test::ExpectCopiesAtSlots(copies, test::kLv10Board,
                            "orange1 1a orange2 4b orange3 3c orange4 1f "
                            "cherry1 4a cherry2 2d cherry3 3e cherry4 2g "
                            "banana1 2c banana2 1d banana3 4d banana4 4f "
                            "melon1 1c melon2 4c melon3 1e melon4 3g "
                            "apple1 2a apple2 1b apple3 2f apple4 3f "
                            "strawberry1 3b strawberry2 3d strawberry3 4e strawberry4 4g "
                            "eggplant1 3a eggplant2 2b eggplant3 2e eggplant4 1g");
  // The JSON library compares whole and floating-point numbers by value, so -7 here also matches a
  // stored -7.0.
  EXPECT_EQ(copies.at("orange1"), ordered_json::parse("[-7,28,0]"));
  // Like orange1 this copy is in row 1 of its column, but column f is in the lower row, so its y
  // is 12 instead of 28.
  EXPECT_EQ(copies.at("orange4"), ordered_json::parse("[-6,12,0]"));
}

// ---------------------------------------------------------------- milestones

class Milestones : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(Milestones, AreStoredBeforeAnyFruitOnEveryStart) {
  test::CheckMilestoneStoredBeforeAnyFruit(kRange, GetParam());
}

// Both levels run with no value, with "false" and with "true", which makes six cases. An earlier
// value must not change the outcome, whichever it is.
INSTANTIATE_TEST_SUITE_P(Cases, Milestones,
                         ::testing::Values(MilestoneCase{50, std::nullopt}, MilestoneCase{50, "false"},
                                           MilestoneCase{50, "true"}, MilestoneCase{100, std::nullopt},
                                           MilestoneCase{100, "false"}, MilestoneCase{100, "true"}));

// ---------------------------------------------------------------- full plays

class SolvedByScriptedPlay : public ::testing::TestWithParam<int> {};

TEST_P(SolvedByScriptedPlay, SortsTheBoardAndShowsTheSuccess) { test::CheckScriptedPlay(kRange, GetParam()); }

// Level 33 is the one on the Lv10 board, the other three use Lv31. Levels 50 and 100 are also the
// two with a milestone, so their plays run through that start as well.
INSTANTIATE_TEST_SUITE_P(Levels, SolvedByScriptedPlay, ::testing::Values(33, 50, 70, 100));

// ---------------------------------------------------------------- next level

// From level 31 through every level of the range to 101, the level number read with two
// digits and from level 100 on with three.
TEST(NextLevel, WalksFromLevel31ToLevel101) {
  // One play serves the whole walk, so the state a level leaves behind is what the next one starts
  // with. Both ends lie just outside kRange: the button of 31 leads into the range and that of 100
  // leads out of it, 70 steps in all.
  test::LevelPlay p;
  test::WalkByNextLevel(p, kRange, 31, 101);
}

}  // namespace
}  // namespace fg
