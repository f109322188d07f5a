// Levels 161 to 250: what their scenes create when they start, the reveal of the upper row,
// the milestone of level 200, the arrangements the level notes write out, full plays to the
// solved board and the walk through the range by the next-level button.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "level_fixture.h"
#include "level_range_checks.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::Dump;
using test::Expand;
using test::ExpectCopyAt;
using test::FruitsOf;
using test::ListCase;
using test::MilestoneCase;
using test::Names;
using test::SlotNamed;

// Reached with the scene number read from three digits, as from level 100 on.
const test::LevelRange kRange = {161, 250, test::BoardFromLevel101On, true};

// ---------------------------------------------------------------- the whole range

class Levels161To250 : public ::testing::TestWithParam<int> {};

TEST_P(Levels161To250, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) { test::CheckLevelStart(kRange, GetParam()); }

TEST_P(Levels161To250, HideTheUpperRowForHalfASecond) { test::CheckUpperRowReveal(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(All, Levels161To250, ::testing::ValuesIn(kRange.Levels()));

// ---------------------------------------------------------------- written-out arrangements

class Levels161To250FruitLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(Levels161To250FruitLists, AreTheOnesTheLevelSceneKeeps) { test::CheckFruitList(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, Levels161To250FruitLists,
    ::testing::Values(
        ListCase{168, "apple1-3 banana1-3 cherry1-3 orange1-4 melon1 strawberry1-2 eggplant1-4 pumpkin1-2 grape1-2"},
        // No banana and no strawberry over the upper row.
        ListCase{198, "apple1-3 cherry1-2 orange1-4 melon1-4 eggplant1-3 pumpkin1-4 grape1-4"}));

struct KindCase {
  int level;
  const char* kind;
  const char* listed;  // that kind's copies in `fruits`, in the notation of Expand; "" for none
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.kind; }

class Levels161To250KindsInFruits : public ::testing::TestWithParam<KindCase> {};

// Which copies of one kind the list holds, and that the others are all there: the level
// notes name the kinds that stand apart.
TEST_P(Levels161To250KindsInFruits, ListTheUpperRowCopiesOfTheKind) {
  const KindCase& c = GetParam();
  test::LevelPlay p;
  const Names fruits = FruitsOf(Dump(p, c.level));
  Names ofKind;
  std::set<std::string> kinds;
  for (const std::string& f : fruits) {
    const std::string kind = f.substr(0, f.find_first_of("0123456789"));
    kinds.insert(kind);
    if (kind == c.kind) ofKind.push_back(f);
  }
  EXPECT_EQ(ofKind, Expand(c.listed));
  for (const std::string& kind : kRange.KindsOf(c.level)) {
    if (kind != c.kind) {
      EXPECT_EQ(kinds.count(kind), 1u) << kind << " has no copy in the list";
    }
  }
  EXPECT_EQ(fruits.size(), kRange.boardOf(c.level).upperCopies);
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels161To250KindsInFruits,
                         ::testing::Values(KindCase{169, "banana", ""}, KindCase{172, "melon", "melon1-4"},
                                           KindCase{172, "strawberry", "strawberry1-4"}, KindCase{172, "orange", "orange1"},
                                           KindCase{175, "eggplant", "eggplant1-2"}, KindCase{179, "blueberry", "blueberry1-4"},
                                           KindCase{180, "grape", "grape1"}, KindCase{180, "strawberry", "strawberry1-4"},
                                           KindCase{191, "orange", "orange1-3"}, KindCase{192, "grape", "grape1"},
                                           KindCase{193, "grape", ""}, KindCase{201, "grape", ""},
                                           KindCase{209, "grape", ""}, KindCase{217, "grape", ""},
                                           KindCase{220, "grape", ""}, KindCase{214, "cherry", ""},
                                           KindCase{218, "banana", ""}, KindCase{221, "pumpkin", ""}));

// Where single lists begin or end, as the level notes write them.
TEST(Levels161To250Lists, BeginAndEndWhereTheNotesSay) {
  test::LevelPlay p;
  const Names at191 = FruitsOf(Dump(p, 191));
  ASSERT_GE(at191.size(), 4u);
  EXPECT_EQ(Names(at191.begin(), at191.begin() + 4), Expand("apple1-3 banana1"));
  const Names at192 = FruitsOf(Dump(p, 192));
  ASSERT_FALSE(at192.empty());
  EXPECT_EQ(at192.back(), "grape1");
}

struct CopyCase {
  int level;
  const char* copy;
  const char* slot;           // "3h"
  bool listed;                // in `fruits`
  std::optional<Vec3> point;  // where the notes also write the point out
};

CopyCase At(int level, const char* copy, const char* slot, bool listed, std::optional<Vec3> point = std::nullopt) {
  return {level, copy, slot, listed, point};
}

void PrintTo(const CopyCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.copy << " at " << c.slot; }

class Levels161To250CopySlots : public ::testing::TestWithParam<CopyCase> {};

// The numbering runs across columns a, b, … and within a column from row 1 down; a copy
// starts at its slot's point and is listed when that slot is over the upper row.
TEST_P(Levels161To250CopySlots, StartTheCopyAtItsSlot) {
  const CopyCase& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  const Vec3 point = c.point ? *c.point : SlotNamed(kRange.boardOf(c.level), c.slot).point();
  ExpectCopyAt(d.at("copies"), c.copy, point, c.slot);
  const Names fruits = FruitsOf(d);
  EXPECT_EQ(std::count(fruits.begin(), fruits.end(), c.copy), c.listed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Levels161To250CopySlots,
    ::testing::Values(
        // Level 175: the four eggplants all in row 3.
        At(175, "eggplant1", "3c", true), At(175, "eggplant2", "3f", true),
        At(175, "eggplant3", "3h", false), At(175, "eggplant4", "3k", false),
        // Column g is over the upper row on Lv101 and over the lower row on Lv31.
        At(179, "blueberry4", "3g", true), At(180, "grape2", "3g", false),
        At(180, "grape3", "4g", false),
        // Level 180: three strawberries in column b, the fourth at the bottom of column d.
        At(180, "strawberry1", "1b", true), At(180, "strawberry2", "2b", true),
        At(180, "strawberry3", "4b", true), At(180, "strawberry4", "4d", true),
        At(191, "orange1", "3b", true), At(191, "orange2", "4e", true),
        At(191, "orange3", "2g", true), At(191, "orange4", "2k", false),
        At(192, "grape1", "3e", true), At(192, "grape2", "1g", false),
        At(192, "grape3", "3h", false, Vec3{-3.5f, 5, 0}), At(192, "grape4", "3i", false, Vec3{0, 5, 0}),
        // Row 3 lies at y 4 in column g and at y 5 in column h.
        At(218, "banana1", "3g", false, Vec3{-7, 4, 0}), At(218, "banana3", "3h", false, Vec3{-3.5f, 5, 0}),
        At(221, "orange1", "1a", true), At(221, "grape1", "2a", true),
        At(221, "strawberry1", "3a", true), At(221, "blackberry1", "4a", true),
        At(221, "cherry1", "1b", true), At(221, "apple1", "2b", true),
        At(221, "banana1", "3b", true), At(221, "blueberry1", "4b", true),
        At(221, "cherry2", "3c", true), At(221, "cherry3", "4h", false),
        At(221, "cherry4", "1j", false), At(221, "eggplant1", "1f", true),
        At(221, "eggplant2", "2f", true), At(221, "orange2", "1d", true),
        At(221, "orange3", "3f", true), At(221, "orange4", "4g", true),
        At(222, "orange1", "1d", true), At(222, "orange2", "1f", true),
        At(222, "orange3", "1g", false), At(222, "orange4", "2g", false)));

// ---------------------------------------------------------------- the milestone of level 200

class Level200Milestone : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(Level200Milestone, IsStoredBeforeAnyFruitOnEveryStart) {
  test::CheckMilestoneStoredBeforeAnyFruit(kRange, GetParam());
}

INSTANTIATE_TEST_SUITE_P(KeyBefore, Level200Milestone,
                         ::testing::Values(MilestoneCase{200, std::nullopt}, MilestoneCase{200, "false"},
                                           MilestoneCase{200, "true"}));

// ---------------------------------------------------------------- full plays

class Levels161To250Plays : public ::testing::TestWithParam<int> {};

TEST_P(Levels161To250Plays, SortTheBoardAndShowTheSuccess) { test::CheckScriptedPlay(kRange, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Levels, Levels161To250Plays, ::testing::Values(161, 190, 200, 221, 250));

// ---------------------------------------------------------------- next level

// From level 161 through every level of the range and on to 251.
TEST(Levels161To250Walk, LeadsFromLevel161To251) {
  test::LevelPlay p;
  test::WalkByNextLevel(p, kRange, 161, 251);
}

}  // namespace
}  // namespace fg
