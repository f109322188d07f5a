// Levels 102 to 160: what their scenes create when they start, the reveal of the upper row,
// the milestone of level 150, the arrangements the level notes spell out, full plays to the
// solved board and the walk from level to level through the next-level button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "level_fixture.h"
#include "level_range_checks.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::ListCase;
using test::MilestoneCase;
using test::Names;
using test::RevealCase;
using test::SlotCase;

// Reached with the scene number read from three digits, as level 100's start screen leaves
// the flags.
const test::LevelRange kRange = {102, 160, test::BoardFromLevel101On, true};

// ---------------------------------------------------------------- the whole range

class Levels102To160 : public ::testing::TestWithParam<int> {};

// Each level is a separate instance, and the range passed along supplies the board for the level
// number, so this one body serves levels with nine kinds of fruit as well as those with twelve.
TEST_P(Levels102To160, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) { test::CheckLevelStart(kRange, GetParam()); }

TEST_P(Levels102To160, HideTheUpperRowForHalfASecond) { test::CheckUpperRowReveal(kRange, GetParam()); }

// Both tests above take their levels from the range, so its limits are the one place to change
// when levels are added. The number gtest puts after the test name is the position in this list,
// not the level.
INSTANTIATE_TEST_SUITE_P(All, Levels102To160, ::testing::ValuesIn(kRange.Levels()));

// ---------------------------------------------------------------- written-out slots

class CopySlots102To160 : public ::testing::TestWithParam<SlotCase> {};

// gtest knows a suite by its name and refuses one name with two fixture classes in a program, even
// when the classes sit in unnamed namespaces. A new suite here therefore needs a name that no
// other test file uses.
TEST_P(CopySlots102To160, AreWhereTheCopiesStart) { test::CheckCopiesAtSlots(kRange, GetParam()); }

// A case may name a few copies or just one, as level 106 does with grape4. The slots explain the
// tables further down: level 156 has its melons at 1a, 4a, 2c and 1f, all in upper-row columns, so
// its list holds melon1-4 and its reveal counts four melons. In level 117 the blackberries stand
// in columns i to l, all in the lower row, so the list leaves them out and the reveal counts 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, CopySlots102To160,
    ::testing::Values(
        SlotCase{102, "orange1 1f orange2 3f orange3 4f orange4 1i"},
        SlotCase{103, "blackberry1 1f blueberry3 2f blackberry2 3f pumpkin2 4f"},
        SlotCase{104, "apple1 3a apple2 2b apple3 3b apple4 3c"},
        SlotCase{105, "manggoes2 1f blueberry3 2f blackberry2 3f blueberry4 4f"},
        SlotCase{106, "grape4 1i"},
        SlotCase{107, "orange1 3a orange2 1g orange3 4j orange4 4k"},
        SlotCase{108, "orange1 3d orange2 1g"},
        // Two manggoes in column d with a cherry between them.
        SlotCase{109, "manggoes1 2b manggoes2 2d cherry1 3d manggoes3 4d manggoes4 4e"},
        // Numbering runs by column before height.
        SlotCase{111, "blueberry1 3a blueberry2 1b"},
        SlotCase{112, "orange1 3a orange2 2b orange3 2g orange4 1h"},
        SlotCase{115, "manggoes1 1h manggoes2 3h manggoes3 2i manggoes4 3j "
                      "blackberry1 3a blackberry2 4a blackberry3 4b blackberry4 3d"},
        SlotCase{117, "orange1 2d orange2 2e orange3 3f orange4 3j banana2 1c banana3 3c "
                      "blackberry1 3i blackberry2 1j blackberry3 2k blackberry4 2l"},
        SlotCase{119, "manggoes1 4c manggoes2 1d manggoes3 4d manggoes4 3e strawberry1 1e"},
        SlotCase{120, "pumpkin1 2f grape1 4e"},
        SlotCase{121, "banana1 4a grape1 1d orange2 1f orange3 2f"},
        SlotCase{122, "melon1 1a melon2 3a melon3 2e melon4 4f"},
        SlotCase{127, "orange1 1g orange2 2h orange3 3h orange4 3i strawberry4 1l"},
        SlotCase{129, "eggplant4 1k manggoes3 2k manggoes4 3k blueberry4 4k"},
        SlotCase{130, "strawberry1 4b grape4 2i"},
        SlotCase{153, "orange1 4b orange2 1c orange3 3g orange4 2l cherry1 3d cherry2 1e cherry3 3e cherry4 2j "
                      "blueberry1 1b blueberry2 1d blueberry3 2e blueberry4 4g blackberry1 4e "
                      "banana1 3h banana2 4i banana3 1j banana4 4l"},
        SlotCase{154, "eggplant1 4b eggplant2 3c eggplant3 4d eggplant4 4f grape1 1f grape2 1g grape3 3g grape4 2i"},
        SlotCase{155, "orange1 4d eggplant1 3e eggplant4 1j blueberry4 2j orange2 3j orange3 4j"},
        SlotCase{156, "melon1 1a melon2 4a melon3 2c melon4 1f"},
        SlotCase{157, "orange1 4b orange2 4d orange3 2f orange4 3g cherry1 1j cherry2 2j cherry3 4j cherry4 4l "
                      "eggplant1 4c eggplant2 1e eggplant3 3e"},
        SlotCase{158, "apple1 2a apple2 4a apple3 3c apple4 4f banana1 3e "
                      "orange3 1g eggplant3 2g banana2 3g cherry4 4g"},
        SlotCase{159, "banana4 1g grape1 4b blueberry1 4e"}));

// Start points written out as numbers: row 3 of the Lv31 columns h and i lies at y 5, row 3
// of the Lv101 lower row at y 4, and level 124's apples stand at the top of their columns.
struct PointCase {
  int level;
  // The names point to string literals, which live as long as the program, so gtest can copy and
  // keep the cases without the text going away.
  std::vector<std::pair<const char*, Vec3>> points;
};

// gtest finds this function through the namespace of its argument, so it has to stay in the same
// namespace as the struct. Without it a failure would show the case as raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << "level " << c.level; }

class StartPoints102To160 : public ::testing::TestWithParam<PointCase> {};

TEST_P(StartPoints102To160, AreWhereTheCopiesStart) {
  const PointCase& c = GetParam();
  test::LevelPlay p;
  // The copies are taken by value because the dump may be a temporary that ends with this
  // statement.
  const ordered_json copies = test::Dump(p, c.level).at("copies");
  // Only the copies a case names are looked up, so a short case such as level 118 says nothing
  // about the other fruits.
  for (const auto& [name, point] : c.points) test::ExpectCopyAt(copies, name, point, "the written-out point");
}

// The pair (-3.5, 5) and (0, 5) that keeps coming back is 3h and 3i, so in level 122 cherry3 and
// cherry4 are both in the lower row and its list stops at cherry1-2. In level 124 three apples
// stand at y 28, the top of the upper row, and apple4 at y 12, the top of the lower one, which
// agrees with apple1-3 in the list.
INSTANTIATE_TEST_SUITE_P(
    Levels, StartPoints102To160,
    ::testing::Values(PointCase{108, {{"orange4", {-3.5f, 5, 0}}, {"banana4", {0, 5, 0}}}},
                      PointCase{110, {{"eggplant2", {-3.5f, 5, 0}}, {"eggplant3", {0, 5, 0}}}},
                      PointCase{112, {{"melon4", {-3.5f, 5, 0}}, {"apple4", {0, 5, 0}}}},
                      PointCase{118, {{"banana4", {0, 5, 0}}}},
                      PointCase{120, {{"melon4", {-3.5f, 5, 0}}, {"eggplant4", {0, 5, 0}}}},
                      PointCase{122, {{"cherry3", {-3.5f, 5, 0}}, {"cherry4", {0, 5, 0}}}},
                      PointCase{123, {{"melon3", {-7.8f, 4, 0}}}},
                      PointCase{124,
                                {{"apple1", {-4.5f, 28, 0}},
                                 {"apple2", {1.5f, 28, 0}},
                                 {"apple3", {4.5f, 28, 0}},
                                 {"apple4", {-7, 12, 0}}}},
                      PointCase{125, {{"cherry4", {2.6f, 4, 0}}}},
                      PointCase{126, {{"melon4", {0, 5, 0}}}},
                      PointCase{154, {{"strawberry3", {-3.5f, 5, 0}}, {"melon4", {0, 5, 0}}}},
                      PointCase{156, {{"orange3", {-3.5f, 5, 0}}, {"cherry4", {0, 5, 0}}}}));

// ---------------------------------------------------------------- written-out lists

class UpperRowLists102To160 : public ::testing::TestWithParam<ListCase> {};

// As in the slot cases, the level travels inside the case, and the helper needs no range to find
// it.
TEST_P(UpperRowLists102To160, AreTheOnesTheLevelSceneKeeps) { test::CheckFruitList(GetParam()); }

// Copies are numbered by column and the upper row has the first letters, so the upper copies of a
// kind are its lowest numbers and each span starts at 1. A kind with no copy up there is left out.
// The sums give a check when a list is edited: the even levels here add up to 24 copies and the
// odd ones to 28. Level 118 gives 3+2+2+3+2+3+2+4+3 = 24.
INSTANTIATE_TEST_SUITE_P(
    Levels, UpperRowLists102To160,
    ::testing::Values(
        // No blackberry over the upper row.
        ListCase{117, "apple1 banana1-3 cherry1-4 orange1-3 melon1-3 strawberry1-4 eggplant1 pumpkin1-2 grape1-3 "
                      "blueberry1-3 manggoes1"},
        ListCase{118, "apple1-3 banana1-2 cherry1-2 orange1-3 melon1-2 strawberry1-3 eggplant1-2 pumpkin1-4 grape1-3"},
        ListCase{119, "apple1-3 banana1-3 cherry1-2 orange1-3 melon1-2 strawberry1 eggplant1-2 pumpkin1-2 grape1-2 "
                      "blackberry1-2 blueberry1-2 manggoes1-4"},
        ListCase{120, "apple1-4 banana1-2 cherry1-3 orange1-4 melon1-2 strawberry1-4 eggplant1-3 pumpkin1 grape1"},
        ListCase{121, "apple1-3 banana1 cherry1-3 orange1-3 melon1-2 strawberry1-2 eggplant1-2 pumpkin1-2 grape1 "
                      "blackberry1-3 blueberry1-3 manggoes1-3"},
        ListCase{122, "apple1-3 banana1-3 cherry1-2 orange1-3 melon1-4 strawberry1-3 eggplant1-2 pumpkin1 grape1-3"},
        ListCase{123, "apple1-3 banana1 cherry1-3 orange1-3 melon1 strawberry1-2 eggplant1-3 pumpkin1-3 grape1-2 "
                      "blackberry1-4 blueberry1 manggoes1-2"},
        ListCase{124, "apple1-3 banana1-2 cherry1-4 orange1-2 melon1-3 strawberry1-3 eggplant1-2 pumpkin1-2 grape1-3"},
        ListCase{125, "apple1-2 banana1-4 cherry1 orange1-3 melon1-3 strawberry1-3 eggplant1 pumpkin1-2 grape1-3 "
                      "blackberry1-2 blueberry1-3 manggoes1"},
        ListCase{126, "apple1-3 banana1-2 cherry1-3 orange1-3 melon1-3 strawberry1-3 eggplant1 pumpkin1-2 grape1-4"},
        ListCase{127, "apple1-3 banana1-2 cherry1-3 orange1 melon1-4 strawberry1 eggplant1-3 pumpkin1-4 grape1 "
                      "blackberry1-2 blueberry1 manggoes1-3"},
        // No melon over the upper row.
        ListCase{128, "apple1-3 banana1-3 cherry1-4 orange1-3 strawberry1-2 eggplant1-3 pumpkin1-2 grape1-4"},
        ListCase{129, "apple1-3 banana1-3 cherry1-2 orange1-3 melon1 strawberry1-2 eggplant1-2 pumpkin1-3 grape1-2 "
                      "blackberry1-2 blueberry1-3 manggoes1-2"},
        ListCase{130, "apple1-3 banana1-3 cherry1-2 orange1-3 melon1-4 strawberry1 eggplant1-3 pumpkin1-3 grape1-2"},
        // No banana over the upper row.
        ListCase{153, "apple1-3 cherry1-3 orange1-3 melon1-2 strawberry1-3 eggplant1-3 pumpkin1-3 grape1-2 "
                      "blackberry1 blueberry1-4 manggoes1"},
        ListCase{154, "apple1-3 banana1-3 cherry1-3 orange1-3 melon1-2 strawberry1-2 eggplant1-4 pumpkin1-3 grape1"},
        ListCase{155, "apple1-3 banana1-2 cherry1-3 orange1 melon1-2 strawberry1-3 eggplant1 pumpkin1-3 grape1-3 "
                      "blackberry1-2 blueberry1-3 manggoes1-2"},
        ListCase{156, "apple1-3 banana1-2 cherry1-2 orange1-2 melon1-4 strawberry1-3 eggplant1-2 pumpkin1-3 grape1-3"},
        // No cherry over the upper row.
        ListCase{157, "apple1-2 banana1-3 orange1-4 melon1-4 strawberry1-2 eggplant1-3 pumpkin1-2 grape1-2 "
                      "blackberry1-2 blueberry1-2 manggoes1-2"},
        ListCase{158, "apple1-4 banana1 cherry1-3 orange1-2 melon1-3 strawberry1-3 eggplant1-2 pumpkin1-3 grape1-3"},
        ListCase{159, "apple1-2 banana1-4 cherry1-2 orange1-4 melon1-3 strawberry1-2 eggplant1-2 pumpkin1-2 grape1 "
                      "blackberry1-3 blueberry1 manggoes1-2"}));

// ---------------------------------------------------------------- kinds during the reveal

class RevealedKinds102To160 : public ::testing::TestWithParam<RevealCase> {};

// The number after a kind is how many of its copies are hidden during the reveal, which equals the
// number of its copies in upper-row columns.
TEST_P(RevealedKinds102To160, AreHiddenAsTheirSlotsGive) { test::CheckRevealedKinds(kRange, GetParam()); }

// A kind without upper copies must be written with 0 to be covered, as apple is in level 110,
// because a kind that is not mentioned states nothing. The cases that name all nine kinds add up
// to the whole upper row: level 110 gives 0+4+4+4+4+3+3+1+1 = 24. Level 155 shows a single count:
// orange1 is at 4d, while the other three oranges stand in column j of the lower row.
INSTANTIATE_TEST_SUITE_P(
    Levels, RevealedKinds102To160,
    ::testing::Values(
        RevealCase{104, "apple 4"},
        RevealCase{110, "apple 0 banana 4 cherry 4 melon 4 grape 4 orange 3 strawberry 3 eggplant 1 pumpkin 1"},
        RevealCase{111, "blueberry 4"}, RevealCase{109, "manggoes 4"},
        RevealCase{114, "grape 4"}, RevealCase{115, "manggoes 0 blackberry 4"},
        RevealCase{116, "cherry 4 strawberry 4 eggplant 4"},
        RevealCase{117, "cherry 4 strawberry 4 blackberry 0"}, RevealCase{118, "pumpkin 4"},
        RevealCase{119, "manggoes 4 strawberry 1"},
        RevealCase{120, "apple 4 orange 4 strawberry 4 pumpkin 1 grape 1"}, RevealCase{121, "banana 1 grape 1"},
        // Exactly one kind hidden whole, every kind with a copy hidden.
        RevealCase{122, "apple 3 banana 3 cherry 2 orange 3 melon 4 strawberry 3 eggplant 2 pumpkin 1 grape 3"},
        RevealCase{124, "apple 3 banana 2 cherry 4 orange 2 melon 3 strawberry 3 eggplant 2 pumpkin 2 grape 3"},
        RevealCase{127, "orange 1"}, RevealCase{128, "melon 0 cherry 4 grape 4"},
        RevealCase{130, "melon 4 strawberry 1"}, RevealCase{153, "banana 0 blueberry 4"},
        RevealCase{154, "eggplant 4 grape 1"}, RevealCase{155, "orange 1 eggplant 1"}, RevealCase{156, "melon 4"},
        RevealCase{157, "cherry 0"}, RevealCase{158, "apple 4 banana 1"},
        RevealCase{159, "orange 4 banana 4 grape 1 blueberry 1"}));

// ---------------------------------------------------------------- glasses after the fall

struct FallCase {
  int level;
  // "e: cherry cherry cherry strawberry; g: ...": what the glass of a slot column holds
  // from the top down, as kinds or as copy names.
  const char* glasses;
};

// This has to stay beside its struct for gtest to find it, and it makes a failure name the level
// instead of printing the bytes of the case.
void PrintTo(const FallCase& c, std::ostream* os) { *os << "level " << c.level; }

class GlassesAfterTheFall102To160 : public ::testing::TestWithParam<FallCase> {};

TEST_P(GlassesAfterTheFall102To160, HoldTheirColumnsTopFruitOnTop) {
  const FallCase& c = GetParam();
  test::LevelPlay p;
  // A fatal failure inside the helper returns from the helper alone. This wrapper stops the test
  // too, so the lines below do not read glasses of a level that failed to start.
  ASSERT_NO_FATAL_FAILURE(test::StartAndSettle(p, kRange, c.level));
  // This is an assertion that ends the test because the glass numbers used below, above all those
  // of the last two, count on the board having this many glasses.
  ASSERT_EQ(p.Glasses().size(), kRange.boardOf(c.level).glasses);
  std::istringstream glasses{c.glasses};
  // Items are split at the semicolon. The space left at the front of the second and later items
  // does no harm, because reading with >> skips it.
  for (std::string item; std::getline(glasses, item, ';');) {
    std::istringstream in{item};
    std::string column;
    in >> column;
    // The text read is "e:", of which just the letter counts, so e becomes glass 4. Glasses are
    // numbered in the order of the column letters, which lets the slot column serve as the index.
    const int glass = column.at(0) - 'a';
    Names expected;
    // Putting each entry in front turns the order round, since the text reads from the top down.
    // "cherry cherry cherry strawberry" becomes strawberry, cherry, cherry, cherry.
    for (std::string entry; in >> entry;) expected.insert(expected.begin(), entry);  // bottom first
    // An entry with a number names the copy, one without its kind.
    const Names names = p.Contents(glass);
    // Names and kinds describe the same fruits in the same order, so one index serves both.
    const Names kinds = p.Kinds(glass);
    Names held;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // A digit in the expected entry decides which form is compared. For "grape4 banana
      // strawberry strawberry" the top fruit must be that very copy, while the other three need
      // just the right kind. The size check comes first so that a glass holding more fruits than
      // expected does not read past the end; its extra entries then make the lists differ.
      const bool byName = i < expected.size() && expected[i].find_first_of("0123456789") != std::string::npos;
      held.push_back(byName ? names[i] : kinds[i]);
    }
    EXPECT_EQ(held, expected) << "glass of column " << column;
  }
  // The two rightmost glasses of the lower row start empty.
  const int last = static_cast<int>(kRange.boardOf(c.level).glasses) - 1;
  // The glass count is unsigned, so it is turned into an int before 1 is taken off, and these two
  // indices are plain glass numbers.
  EXPECT_TRUE(p.Contents(last - 1).empty());
  EXPECT_TRUE(p.Contents(last).empty());
}

// The fall keeps the order of a column, so row 1 ends up on top. The cases with copy names repeat
// slots given above: in level 153 cherry2 at 1e, blueberry3 at 2e, cherry3 at 3e and blackberry1
// at 4e make up the glass of column e. Plain kinds are enough where the order of the kinds is the
// point.
INSTANTIATE_TEST_SUITE_P(
    Levels, GlassesAfterTheFall102To160,
    ::testing::Values(
        FallCase{103, "f: blackberry1 blueberry3 blackberry2 pumpkin2"},
        FallCase{104, "b: orange apple apple eggplant"},
        FallCase{105, "f: manggoes2 blueberry3 blackberry2 blueberry4"},
        FallCase{106, "i: grape4 banana strawberry strawberry"},
        FallCase{110, "e: cherry cherry cherry strawberry; g: apple apple pumpkin apple; "
                      "i: pumpkin pumpkin eggplant eggplant"},
        FallCase{112, "c: banana eggplant grape banana"},
        FallCase{115, "l: blueberry strawberry apple apple"},
        FallCase{116, "c: cherry cherry apple cherry"},
        FallCase{120, "b: apple apple eggplant strawberry; h: banana banana melon grape"},
        FallCase{122, "a: melon grape melon eggplant; i: apple pumpkin cherry pumpkin"},
        FallCase{126, "c: strawberry grape strawberry strawberry"},
        FallCase{128, "c: orange grape grape orange"},
        FallCase{129, "k: eggplant4 manggoes3 manggoes4 blueberry4"},
        FallCase{130, "f: apple banana apple banana"},
        FallCase{153, "e: cherry2 blueberry3 cherry3 blackberry1"},
        FallCase{155, "j: eggplant4 blueberry4 orange2 orange3"},
        FallCase{157, "j: cherry cherry grape cherry; b: manggoes manggoes melon orange"}));

// ---------------------------------------------------------------- level 150

class Level150Milestone : public ::testing::TestWithParam<MilestoneCase> {};

// The stored value differs from case to case while the level stays the same, so the three runs
// show that an earlier value has no say in what the start does.
TEST_P(Level150Milestone, IsStoredBeforeAnyFruitOnEveryStart) {
  test::CheckMilestoneStoredBeforeAnyFruit(kRange, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Level150Milestone,
                         ::testing::Values(MilestoneCase{150, std::nullopt}, MilestoneCase{150, "false"},
                                           MilestoneCase{150, "true"}));

// Level 150 starts with the fruits of level 154 and differs from it in the milestone alone.
TEST(Level150, StartsLikeLevel154AndAloneRecordsItsMilestone) {
  // Each level gets a play of its own. With one play for both, the milestone of level 150 could
  // still be in the settings when level 154 is checked for it.
  test::LevelPlay p150;
  const ordered_json d150 = test::Dump(p150, 150);
  test::LevelPlay p154;
  const ordered_json d154 = test::Dump(p154, 154);
  // This compares names and positions together. Objects of this JSON type keep their insertion
  // order and compare in it, so the copies must also be listed in the same order.
  EXPECT_EQ(d150.at("copies"), d154.at("copies"));
  EXPECT_EQ(d150.at("fruits"), d154.at("fruits"));
  EXPECT_EQ(d150.at("milestone"), "level150");
  // The dump has to contain the key with a null value, because at() throws when a key is missing.
  EXPECT_TRUE(d154.at("milestone").is_null());
  // The dump tells what the scene reports, and this line looks at the settings themselves, so a
  // value stored without being reported would also show.
  EXPECT_FALSE(p154.settings().Has("level150"));
}

// ---------------------------------------------------------------- full plays

class ScriptedPlay102To160 : public ::testing::TestWithParam<int> {};

TEST_P(ScriptedPlay102To160, SortTheBoardAndShowTheSuccess) { test::CheckScriptedPlay(kRange, GetParam()); }

// Levels 102 and 160 are the two ends of the range and 150 is the one with a milestone, so a
// change to the limits or to the milestone level should be carried over here.
INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay102To160, ::testing::Values(102, 131, 150, 160));

// ---------------------------------------------------------------- next level

// From level 101 through every level of the range.
TEST(NextLevel, WalksFromLevel101ToLevel160) {
  // The walk keeps one play from start to end, so a level that leaves wrong state behind can make
  // a later one fail: look at the first failure. It begins one level before the range, so that 102
  // is also entered through the button, and takes 59 steps to stop at the last level of the range.
  test::LevelPlay p;
  test::WalkByNextLevel(p, kRange, 101, 160);
}

}  // namespace
}  // namespace fg
