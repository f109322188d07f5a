// Levels 251 to 400: what their scenes create when they start, the reveal of the upper row,
// the two levels that start two copies at one slot, full plays to the solved board and the
// walk from level to level up to the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "level_fixture.h"
#include "level_range_checks.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::AtPoint;
using test::Dump;
using test::FruitsOf;
using test::IsUpperRowGlass;
using test::ListCase;
using test::Names;
using test::RevealCase;
using test::SharedSlot;
using test::SlotCase;
using test::SlotNamed;

// The two levels that start two copies at one slot and leave another slot of that column
// empty.
const SharedSlot kSharedSlots[] = {
    {328, "strawberry1", "eggplant1", "4b", "3b", true, {nullptr, nullptr}, {"pumpkin2", "pumpkin1"}},
    {330, "cherry3", "melon2", "1g", "4g", false, {"melon4", "melon3"}, {nullptr, nullptr}}};

// Reached with the scene number read from three digits, as from level 100 on.
const test::LevelRange kRange = {251, 400, test::BoardFromLevel101On, true, kSharedSlots};

// ---------------------------------------------------------------- the whole range

class Levels251To400 : public ::testing::TestWithParam<int> {};

TEST_P(Levels251To400, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) { test::CheckLevelStart(kRange, GetParam()); }

TEST_P(Levels251To400, HideTheUpperRowForHalfASecond) { test::CheckUpperRowReveal(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(All, Levels251To400, ::testing::ValuesIn(kRange.Levels()));

// ---------------------------------------------------------------- written-out lists

class UpperRowLists251To400 : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpperRowLists251To400, AreTheOnesTheLevelSceneKeeps) { test::CheckFruitList(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, UpperRowLists251To400,
    ::testing::Values(
        ListCase{251, "apple1-2 banana1-3 cherry1-3 orange1-2 melon1-2 strawberry1-3 eggplant1-4 pumpkin1-2 grape1-2 "
                      "blackberry1 blueberry1-2 manggoes1-2"},
        ListCase{252, "apple1-4 banana1 cherry1-2 orange1-3 melon1-3 strawberry1-3 eggplant1-4 pumpkin1-2 grape1-2"},
        ListCase{284, "apple1-3 banana1-4 cherry1-3 orange1-4 melon1-2 strawberry1-2 eggplant1-3 pumpkin1-2 grape1"},
        ListCase{371, "apple1-3 banana1-4 cherry1-3 orange1 melon1 strawberry1-2 eggplant1-3 pumpkin1 grape1 "
                      "blackberry1 blueberry1-4 manggoes1-4"},
        ListCase{372, "apple1-4 banana1-3 cherry1-4 orange1-2 melon1-2 strawberry1-2 eggplant1-2 pumpkin1-3 grape1-2"}));

// ---------------------------------------------------------------- copies at written-out slots

class CopySlots251To400 : public ::testing::TestWithParam<SlotCase> {};

// Copies start at the slots the numbering gives them, column letter before row.
TEST_P(CopySlots251To400, StartWhereTheNumberingPutsThem) { test::CheckCopiesAtSlots(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, CopySlots251To400,
    ::testing::Values(
        SlotCase{251, "orange1 1b orange2 4g orange3 3k orange4 4k"},
        SlotCase{284, "orange1 2b orange2 1c orange3 2c orange4 2f"},  // 1c lies above 2b, yet comes second
        SlotCase{281, "blueberry1 1a orange4 4l"},
        SlotCase{283, "grape1 1b grape2 1c grape3 1d grape4 1e"},
        SlotCase{282, "pumpkin1 1a cherry4 3i"},  // row 3 of column i at y 5
        SlotCase{290, "orange4 3h"},
        SlotCase{293, "orange1 1a orange4 4k"},
        SlotCase{294, "cherry4 3g melon3 3h eggplant4 3i"},  // y 4 in column g, 5 in h and i
        SlotCase{295, "apple1 4j apple2 1l apple3 2l apple4 4l"},
        SlotCase{299, "orange1 4a orange4 2l"},
        SlotCase{300, "apple3 3g melon4 3i"},
        SlotCase{302, "banana1 3g banana2 4g banana3 2i banana4 3i"},
        SlotCase{305, "grape1 1a orange4 3l"},
        SlotCase{306, "orange3 3h cherry4 3i"},
        SlotCase{309, "blackberry1 1c blueberry1 2c blueberry2 3c blueberry3 4c"},
        SlotCase{311, "eggplant1 1a strawberry1 2a grape1 3a manggoes1 4a"},
        SlotCase{326, "orange1 1c orange4 3g melon3 3h"},
        SlotCase{327, "blackberry1 1a orange4 4l cherry1 1b cherry2 4b cherry3 2e cherry4 4e"},
        SlotCase{328, "pumpkin1 1b pumpkin2 2b strawberry1 4b eggplant1 4b"},
        SlotCase{329, "orange1 1a orange2 2l orange3 3l orange4 4l"},
        SlotCase{330, "cherry3 1g melon2 1g melon3 2g melon4 3g"},
        SlotCase{331, "orange1 2e orange2 4f orange3 1h orange4 1j"},
        SlotCase{332, "banana3 1i banana4 2i pumpkin4 3i eggplant4 3h"},
        SlotCase{336, "orange1 3a orange2 2h orange3 1i orange4 3i"},
        SlotCase{337, "blueberry1 1a blueberry2 3b blueberry3 2c blueberry4 1d manggoes1 1h manggoes4 1l"},
        SlotCase{339, "manggoes1 3a manggoes2 4j manggoes3 2k manggoes4 3l"},
        SlotCase{341, "manggoes1 1b orange2 2b blackberry1 3b strawberry1 4b"},
        SlotCase{371, "blueberry1 1a blackberry1 2a eggplant1 3a eggplant2 4a "
                      "orange1 1c orange2 1i orange3 1k orange4 4l"}));

// ---------------------------------------------------------------- kinds the reveal hides

class RevealedKinds251To400 : public ::testing::TestWithParam<RevealCase> {};

// In the first frame the kinds with every copy over the lower row are all in sight and the
// kinds with every copy over the upper row all hidden; 0.5 s later every copy is in sight.
TEST_P(RevealedKinds251To400, FollowTheRowTheirCopiesStandOver) { test::CheckRevealedKinds(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, RevealedKinds251To400,
    ::testing::Values(RevealCase{253, "apple 0"}, RevealCase{255, "blackberry 0 manggoes 0"},
                      RevealCase{282, "pumpkin 4"}, RevealCase{283, "blueberry 0 grape 4"},
                      RevealCase{284, "banana 4 orange 4"}, RevealCase{285, "strawberry 4 blueberry 4"},
                      RevealCase{286, "orange 4"}, RevealCase{287, "blueberry 0 melon 4"},
                      RevealCase{288, "banana 4 grape 4"}, RevealCase{289, "banana 4 manggoes 4"},
                      RevealCase{290, "melon 4 grape 4"}, RevealCase{291, "pumpkin 0 orange 4"},
                      RevealCase{295, "apple 0"}, RevealCase{297, "orange 4 manggoes 4"},
                      RevealCase{302, "banana 0"}, RevealCase{305, "strawberry 0 melon 4 pumpkin 4"},
                      RevealCase{308, "cherry 4 banana 4 melon 4 strawberry 4"}, RevealCase{311, "grape 4"},
                      RevealCase{312, "strawberry 4"}, RevealCase{316, "cherry 0 strawberry 4 melon 4 banana 4"},
                      RevealCase{317, "grape 0"}, RevealCase{327, "cherry 4"},
                      RevealCase{331, "strawberry 4 eggplant 4"}, RevealCase{337, "blueberry 4"},
                      RevealCase{341, "eggplant 0 strawberry 4"}, RevealCase{346, "apple 0"},
                      RevealCase{353, "banana 0 strawberry 0"}, RevealCase{368, "pumpkin 0"},
                      RevealCase{377, "banana 0"}, RevealCase{383, "banana 0"}, RevealCase{386, "grape 0"},
                      RevealCase{390, "pumpkin 0"}, RevealCase{391, "eggplant 0"},
                      RevealCase{396, "grape 0"}));

// ---------------------------------------------------------------- two copies at one slot

class TwoCopiesAtOneSlot : public ::testing::TestWithParam<SharedSlot> {};

// Both copies start at the shared slot's point, hidden with the upper row or in sight over
// the lower one, nothing starts at the empty slot, and once play starts the glass below
// receives all four copies of the column, the shared two together at the shared row.
TEST_P(TwoCopiesAtOneSlot, BothStartThereAndFallIntoTheGlassBelow) {
  const SharedSlot& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  const test::Slot shared = SlotNamed(kRange.boardOf(c.level), c.slot);
  const test::Slot empty = SlotNamed(kRange.boardOf(c.level), c.emptySlot);
  const Names listed = FruitsOf(d);
  for (const char* name : {c.first, c.second}) {
    EXPECT_TRUE(AtPoint(d.at("copies").at(name), shared.point())) << name;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), c.hidden ? 1 : 0) << name;
    EXPECT_EQ(p.Named(name)->activeSelf(), !c.hidden) << name;
  }
  for (const auto& [name, at] : d.at("copies").items()) EXPECT_FALSE(AtPoint(at, empty.point())) << name;

  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  int glass = -1;
  const auto glasses = p.Glasses();
  for (std::size_t i = 0; i < glasses.size(); ++i)
    if (std::abs(glasses[i]->position().x - shared.column->x) < 1e-3f && IsUpperRowGlass(*glasses[i]) == shared.column->upper)
      glass = static_cast<int>(i);
  ASSERT_GE(glass, 0);
  const Names held = p.Contents(glass);
  ASSERT_EQ(held.size(), 4u) << testing::PrintToString(held);
  Names expected;
  for (const char* n : c.belowShared)
    if (n) expected.push_back(n);
  const std::size_t at = expected.size();
  EXPECT_EQ(std::set<std::string>(held.begin() + at, held.begin() + at + 2), (std::set<std::string>{c.first, c.second}))
      << testing::PrintToString(held);
  expected.insert(expected.end(), held.begin() + at, held.begin() + at + 2);
  for (const char* n : c.aboveShared)
    if (n) expected.push_back(n);
  EXPECT_EQ(held, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, TwoCopiesAtOneSlot, ::testing::ValuesIn(kSharedSlots));

// ---------------------------------------------------------------- full plays

class ScriptedPlay251To400 : public ::testing::TestWithParam<int> {};

TEST_P(ScriptedPlay251To400, SortsTheBoardAndShowsTheSuccess) { test::CheckScriptedPlay(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay251To400, ::testing::Values(251, 300, 328, 330, 371, 400));

// ---------------------------------------------------------------- next level

// From level 251 through every level of the range to the last one, the level number read
// with three digits; level 400 is stored as the level to open, and no level follows it.
TEST(NextLevel, WalksFromLevel251ToLevel400) {
  test::LevelPlay p;
  ASSERT_NO_FATAL_FAILURE(test::WalkByNextLevel(p, kRange, 251, 400));
  p.Frames(1);
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level400");
  EXPECT_EQ(fg::test::LevelOf(401), nullptr) << "level 400 is the last";
}

}  // namespace
}  // namespace fg
