// Levels 251 to 400: what their scenes create when they start, the reveal of the upper row,
// the two levels that start two copies at one slot, full plays to the solved board and the
// walk from level to level up to the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "levels/level_rows.h"
#include "play/check_success.h"
#include "play/level_dump.h"
#include "play/level_setup.h"
#include "screens/end_screens.h"
#include "solver.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;
using nlohmann::ordered_json;

constexpr int kFirst = 251;
constexpr int kLast = 400;

// Odd levels stand on Lv101 (twelve kinds), even ones on Lv31 (nine kinds).
bool OnLv101(int level) { return level % 2 == 1; }

// Slot points of the two boards: one column per filled glass, upper row first.
struct SlotColumn {
  char letter;
  float x;
  std::array<float, 4> y;  // rows 1 (top) to 4
  bool upper;
};

constexpr std::array<float, 4> kUpperRows = {28, 24, 20, 16};
constexpr std::array<float, 4> kLowerRows = {12, 8, 4, 0};
constexpr std::array<float, 4> kLowerRowsThirdAt5 = {12, 8, 5, 0};

const std::vector<SlotColumn>& SlotColumns(bool lv101) {
  static const std::vector<SlotColumn> lv101Columns = {
      {'a', -7.8f, kUpperRows, true}, {'b', -5.2f, kUpperRows, true}, {'c', -2.6f, kUpperRows, true},
      {'d', 0, kUpperRows, true},     {'e', 2.6f, kUpperRows, true},  {'f', 5.2f, kUpperRows, true},
      {'g', 7.8f, kUpperRows, true},  {'h', -7.8f, kLowerRows, false}, {'i', -5.2f, kLowerRows, false},
      {'j', -2.6f, kLowerRows, false}, {'k', 0, kLowerRows, false},    {'l', 2.6f, kLowerRows, false}};
  static const std::vector<SlotColumn> lv31Columns = {
      {'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true}, {'c', -1.5f, kUpperRows, true},
      {'d', 1.5f, kUpperRows, true},  {'e', 4.5f, kUpperRows, true},  {'f', 7.5f, kUpperRows, true},
      {'g', -7, kLowerRows, false},   {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}};
  return lv101 ? lv101Columns : lv31Columns;
}

// The x of the two lower-row glasses that start empty.
std::array<float, 2> EmptyGlassesX(bool lv101) { return lv101 ? std::array<float, 2>{5.2f, 7.8f} : std::array<float, 2>{3.5f, 7}; }

const Names kAllKinds = {"orange", "cherry",  "banana", "melon",      "apple",     "strawberry",
                         "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
const Names kListOrder = {"apple",    "banana",  "cherry", "orange",     "melon",     "strawberry",
                          "eggplant", "pumpkin", "grape",  "blackberry", "blueberry", "manggoes"};

Names KindsOfLevel(int level) { return OnLv101(level) ? kAllKinds : Names(kAllKinds.begin(), kAllKinds.begin() + 9); }
// The kinds of the level in the order `fruits` lists them.
Names ListOrderOfLevel(int level) {
  const Names kinds = KindsOfLevel(level);
  Names out;
  for (const std::string& k : kListOrder)
    if (std::find(kinds.begin(), kinds.end(), k) != kinds.end()) out.push_back(k);
  return out;
}

struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
};

Slot SlotNamed(int level, const std::string& name) {  // "4b": row 4 of column b
  const auto& columns = SlotColumns(OnLv101(level));
  return {&columns[name[1] - 'a'], name[0] - '0'};
}

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column; "-" starts nothing, "a/b" starts both.
std::map<std::string, Slot> SlotsOfRow(const LevelRow& row) {
  const auto& columns = SlotColumns(OnLv101(row.level));
  std::map<std::string, int> count;
  std::map<std::string, Slot> slots;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::istringstream in{std::string(row.columns[c])};
    int r = 0;
    for (std::string entry; in >> entry && r < 4;) {
      ++r;
      if (entry == "-") continue;
      std::istringstream parts{entry};
      for (std::string tag; std::getline(parts, tag, '/');) slots[tag + std::to_string(++count[tag])] = {&columns[c], r};
    }
  }
  return slots;
}

// "apple1-3 banana2" stands for apple1, apple2, apple3, banana2.
Names Expand(const std::string& text) {
  Names out;
  std::istringstream in{text};
  for (std::string part; in >> part;) {
    const std::size_t digit = part.find_first_of("0123456789");
    const std::string kind = part.substr(0, digit);
    const std::size_t dash = part.find('-');
    const int from = std::stoi(part.substr(digit));
    const int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
    for (int n = from; n <= to; ++n) out.push_back(kind + std::to_string(n));
  }
  return out;
}

ordered_json Dump(test::LevelPlay& p, int level) { return ordered_json::parse(DumpLevel(p.rt(), level)); }

Names FruitsOf(const ordered_json& dump) {
  Names out;
  for (const auto& f : dump.at("fruits")) out.push_back(f.is_null() ? "null" : f.get<std::string>());
  return out;
}

bool Near(const ordered_json& at, Vec3 p) {
  return std::abs(at[0].get<double>() - p.x) < 1e-4 && std::abs(at[1].get<double>() - p.y) < 1e-4 &&
         at[2].get<double>() == 0;
}

bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

// The two levels that start two copies at one slot and leave another slot of that column
// empty; every other slot of every level starts exactly one copy.
struct SharedSlot {
  int level;
  const char* first;
  const char* second;
  const char* slot;       // where both start
  const char* emptySlot;  // where nothing starts
  bool hidden;            // over the upper row
  // What the glass below holds once the fruits have fallen, bottom first; the two copies
  // of the shared slot come in either order.
  std::array<const char*, 2> belowShared;
  std::array<const char*, 2> aboveShared;
};

void PrintTo(const SharedSlot& c, std::ostream* os) { *os << "level " << c.level; }

const std::vector<SharedSlot>& SharedSlots() {
  static const std::vector<SharedSlot> cases = {
      {328, "strawberry1", "eggplant1", "4b", "3b", true, {nullptr, nullptr}, {"pumpkin2", "pumpkin1"}},
      {330, "cherry3", "melon2", "1g", "4g", false, {"melon4", "melon3"}, {nullptr, nullptr}}};
  return cases;
}

const SharedSlot* SharedSlotOf(int level) {
  for (const SharedSlot& s : SharedSlots())
    if (s.level == level) return &s;
  return nullptr;
}

// ---------------------------------------------------------------- the whole range

class Levels251To400 : public ::testing::TestWithParam<int> {};

// Board, copies, their names and start points, `fruits`: what the level's row and the
// board's slot points give.
TEST_P(Levels251To400, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) {
  const int level = GetParam();
  const LevelRow* row = FindLevelRow(level);
  ASSERT_NE(row, nullptr);
  const bool lv101 = OnLv101(level);
  EXPECT_EQ(row->board, lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(row->reveal, "0.5 s");
  // No column starts with four copies of one kind: no glass is full before the first move.
  const auto& columns = SlotColumns(lv101);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::istringstream in{std::string(row->columns[c])};
    std::set<std::string> kinds;
    for (std::string e; in >> e;) kinds.insert(e);
    EXPECT_GT(kinds.size(), 1u) << "column " << columns[c].letter;
  }

  test::LevelPlay p;
  const ordered_json d = Dump(p, level);
  EXPECT_EQ(d.at("board"), lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(d.at("reveal"), 0.5);
  EXPECT_TRUE(d.at("milestone").is_null());

  // Created kind by kind in creation order, copies 1 to 4, each at its slot.
  const auto slots = SlotsOfRow(*row);
  Names expectedOrder;
  for (const std::string& kind : KindsOfLevel(level))
    for (int n = 1; n <= 4; ++n) expectedOrder.push_back(kind + std::to_string(n));
  Names created;
  for (const auto& [name, at] : d.at("copies").items()) {
    created.push_back(name);
    auto slot = slots.find(name);
    if (slot == slots.end()) {
      ADD_FAILURE() << name << " has no slot in the row";
      continue;
    }
    EXPECT_TRUE(Near(at, slot->second.point())) << name << " at " << at.dump();
  }
  EXPECT_EQ(created, expectedOrder);
  EXPECT_EQ(slots.size(), expectedOrder.size()) << "the row names each kind four times";

  // Every slot point starts one copy, bar the shared and the empty slot; the two
  // rightmost lower-row glasses get none.
  std::map<std::pair<float, float>, int> atPoint;
  for (const auto& [name, at] : d.at("copies").items()) {
    ++atPoint[{at[0].get<float>(), at[1].get<float>()}];
    for (float x : EmptyGlassesX(lv101))
      EXPECT_FALSE(std::abs(at[0].get<float>() - x) < 1e-4f && at[1].get<float>() <= 12) << name << " over an empty glass";
  }
  const SharedSlot* shared = SharedSlotOf(level);
  for (const SlotColumn& column : columns)
    for (int r = 1; r <= 4; ++r) {
      const std::string name = std::to_string(r) + column.letter;
      const int expected = shared && name == shared->slot ? 2 : shared && name == shared->emptySlot ? 0 : 1;
      const auto it = atPoint.find({column.x, column.y[r - 1]});
      EXPECT_EQ(it == atPoint.end() ? 0 : it->second, expected) << "slot " << name;
    }

  // `fruits`: the copies over the upper row, kind by kind in list order, numbers ascending.
  Names upper;
  for (const std::string& kind : ListOrderOfLevel(level))
    for (int n = 1; n <= 4; ++n)
      if (auto it = slots.find(kind + std::to_string(n)); it != slots.end() && it->second.column->upper)
        upper.push_back(it->first);
  EXPECT_EQ(FruitsOf(d), upper);
  EXPECT_EQ(upper.size(), lv101 ? 28u : 24u);
}

// The reveal hides exactly the upper-row glasses and the `fruits` copies for 0.5 s and then
// shows them where they were.
TEST_P(Levels251To400, HideTheUpperRowForHalfASecond) {
  const int level = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, level);
  const Names listed = FruitsOf(d);
  const std::set<std::string> hiddenCopies(listed.begin(), listed.end());
  ASSERT_EQ(hiddenCopies.size(), listed.size()) << "each copy listed once";

  std::vector<Object*> copies;
  std::map<Object*, Vec3> startedAt;
  p.rt().ForEachObject([&](Object& o) {
    if (KindFromTag(o.tag())) copies.push_back(&o);
  });
  ASSERT_EQ(copies.size(), OnLv101(level) ? 48u : 36u);
  const auto glasses = p.Glasses();
  ASSERT_EQ(glasses.size(), OnLv101(level) ? 14u : 11u);
  auto expectHidden = [&](bool upperHidden, const char* when) {
    int upperGlasses = 0;
    for (Object* g : glasses) {
      upperGlasses += IsUpperRowGlass(*g);
      EXPECT_EQ(g->activeSelf(), !(upperHidden && IsUpperRowGlass(*g))) << when << ", glass at x " << g->position().x;
    }
    EXPECT_EQ(upperGlasses, OnLv101(level) ? 7 : 6);
    for (Object* c : copies)
      EXPECT_EQ(c->activeSelf(), !(upperHidden && hiddenCopies.count(c->name()))) << when << ", " << c->name();
  };
  for (Object* c : copies) startedAt[c] = c->position();

  expectHidden(true, "at the start");
  p.Seconds(0.5 - 2 * Runtime::kHeadlessFrame);
  expectHidden(true, "just before 0.5 s");
  p.Seconds(3 * Runtime::kHeadlessFrame);
  expectHidden(false, "after 0.5 s");
  for (Object* c : copies) {
    EXPECT_NEAR(c->position().x, startedAt[c].x, 1e-4) << c->name();
    EXPECT_NEAR(c->position().y, startedAt[c].y, 1e-4) << c->name();
  }
}

std::vector<int> RangeLevels() {
  std::vector<int> levels;
  for (int n = kFirst; n <= kLast; ++n) levels.push_back(n);
  return levels;
}

INSTANTIATE_TEST_SUITE_P(All, Levels251To400, ::testing::ValuesIn(RangeLevels()));

// ---------------------------------------------------------------- written-out lists

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

class UpperRowLists251To400 : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpperRowLists251To400, AreTheOnesTheLevelSceneKeeps) {
  const ListCase& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  EXPECT_EQ(FruitsOf(d), Expand(c.fruits));
  // The set-up component itself holds the same list.
  FruitSetup* setup = FindFruitSetup(*p.rt().FindWithTag("background"), c.level);
  ASSERT_NE(setup, nullptr);
  Names held;
  for (const ObjectRef& f : setup->fruits) held.push_back(f ? f->name() : "null");
  EXPECT_EQ(held, Expand(c.fruits));
}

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

struct CopyCase {
  int level;
  const char* copies;  // in the notation of Expand, copy by copy
  std::vector<const char*> slots;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.copies; }

class CopySlots251To400 : public ::testing::TestWithParam<CopyCase> {};

// Copies start at the slots the numbering gives them, column letter before row, and the
// copies of a column stand in it from the top down after the fall.
TEST_P(CopySlots251To400, StartWhereTheNumberingPutsThem) {
  const CopyCase& c = GetParam();
  const Names names = Expand(c.copies);
  ASSERT_EQ(names.size(), c.slots.size());
  test::LevelPlay p;
  const ordered_json copies = Dump(p, c.level).at("copies");
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(copies.contains(names[i])) << names[i];
    const Slot slot = SlotNamed(c.level, c.slots[i]);
    EXPECT_TRUE(Near(copies.at(names[i]), slot.point())) << names[i] << " at " << copies.at(names[i]).dump() << ", not "
                                                         << c.slots[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CopySlots251To400,
    ::testing::Values(
        CopyCase{251, "orange1-4", {"1b", "4g", "3k", "4k"}},
        CopyCase{284, "orange1-4", {"2b", "1c", "2c", "2f"}},  // pos1c lies above pos2b, yet comes second
        CopyCase{281, "blueberry1 orange4", {"1a", "4l"}},
        CopyCase{283, "grape1-4", {"1b", "1c", "1d", "1e"}},
        CopyCase{282, "pumpkin1 cherry4", {"1a", "3i"}},  // row 3 of column i at y 5
        CopyCase{290, "orange4", {"3h"}},
        CopyCase{293, "orange1 orange4", {"1a", "4k"}},
        CopyCase{294, "cherry4 melon3 eggplant4", {"3g", "3h", "3i"}},  // y 4 in column g, 5 in h and i
        CopyCase{295, "apple1-4", {"4j", "1l", "2l", "4l"}},
        CopyCase{299, "orange1 orange4", {"4a", "2l"}},
        CopyCase{300, "apple3 melon4", {"3g", "3i"}},
        CopyCase{302, "banana1-4", {"3g", "4g", "2i", "3i"}},
        CopyCase{305, "grape1 orange4", {"1a", "3l"}},
        CopyCase{306, "orange3 cherry4", {"3h", "3i"}},
        CopyCase{309, "blackberry1 blueberry1-3", {"1c", "2c", "3c", "4c"}},
        CopyCase{311, "eggplant1 strawberry1 grape1 manggoes1", {"1a", "2a", "3a", "4a"}},
        CopyCase{326, "orange1 orange4 melon3", {"1c", "3g", "3h"}},
        CopyCase{327, "blackberry1 orange4 cherry1-4", {"1a", "4l", "1b", "4b", "2e", "4e"}},
        CopyCase{328, "pumpkin1-2 strawberry1 eggplant1", {"1b", "2b", "4b", "4b"}},
        CopyCase{329, "orange1-4", {"1a", "2l", "3l", "4l"}},
        CopyCase{330, "cherry3 melon2-4", {"1g", "1g", "2g", "3g"}},
        CopyCase{331, "orange1-4", {"2e", "4f", "1h", "1j"}},
        CopyCase{332, "banana3-4 pumpkin4 eggplant4", {"1i", "2i", "3i", "3h"}},
        CopyCase{336, "orange1-4", {"3a", "2h", "1i", "3i"}},
        CopyCase{337, "blueberry1-4 manggoes1 manggoes4", {"1a", "3b", "2c", "1d", "1h", "1l"}},
        CopyCase{339, "manggoes1-4", {"3a", "4j", "2k", "3l"}},
        CopyCase{341, "manggoes1 orange2 blackberry1 strawberry1", {"1b", "2b", "3b", "4b"}},
        CopyCase{371, "blueberry1 blackberry1 eggplant1-2 orange1-4",
                 {"1a", "2a", "3a", "4a", "1c", "1i", "1k", "4l"}}));

// ---------------------------------------------------------------- kinds the reveal hides

struct HiddenCase {
  int level;
  const char* neverHidden;  // kinds with every copy over the lower row
  const char* allHidden;    // kinds with every copy over the upper row
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << "level " << c.level; }

class RevealedKinds251To400 : public ::testing::TestWithParam<HiddenCase> {};

// In the first frame the kinds with every copy over the lower row are all in sight and the
// kinds with every copy over the upper row all hidden; 0.5 s later every copy is in sight.
TEST_P(RevealedKinds251To400, FollowTheRowTheirCopiesStandOver) {
  const HiddenCase& c = GetParam();
  test::LevelPlay p;
  const Names listed = FruitsOf(Dump(p, c.level));
  auto active = [&](const std::string& name) {
    Object* o = p.Named(name);
    return o && o->activeSelf();
  };
  auto kinds = [](const char* text) {
    Names out;
    std::istringstream in{text};
    for (std::string k; in >> k;) out.push_back(k);
    return out;
  };
  for (const std::string& kind : kinds(c.neverHidden))
    for (int n = 1; n <= 4; ++n) {
      const std::string name = kind + std::to_string(n);
      EXPECT_TRUE(active(name)) << name;
      EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 0) << name;
    }
  for (const std::string& kind : kinds(c.allHidden))
    for (int n = 1; n <= 4; ++n) {
      const std::string name = kind + std::to_string(n);
      EXPECT_FALSE(active(name)) << name;
      EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
    }
  p.Seconds(0.5 + 2 * Runtime::kHeadlessFrame);
  for (const std::string& kind : KindsOfLevel(c.level))
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(active(kind + std::to_string(n))) << kind << n;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RevealedKinds251To400,
    ::testing::Values(HiddenCase{253, "apple", ""}, HiddenCase{255, "blackberry manggoes", ""},
                      HiddenCase{282, "", "pumpkin"}, HiddenCase{283, "blueberry", "grape"},
                      HiddenCase{284, "", "banana orange"}, HiddenCase{285, "", "strawberry blueberry"},
                      HiddenCase{286, "", "orange"}, HiddenCase{287, "blueberry", "melon"},
                      HiddenCase{288, "", "banana grape"}, HiddenCase{289, "", "banana manggoes"},
                      HiddenCase{290, "", "melon grape"}, HiddenCase{291, "pumpkin", "orange"},
                      HiddenCase{295, "apple", ""}, HiddenCase{297, "", "orange manggoes"},
                      HiddenCase{302, "banana", ""}, HiddenCase{305, "strawberry", "melon pumpkin"},
                      HiddenCase{308, "", "cherry banana melon strawberry"}, HiddenCase{311, "", "grape"},
                      HiddenCase{312, "", "strawberry"}, HiddenCase{316, "cherry", "strawberry melon banana"},
                      HiddenCase{317, "grape", ""}, HiddenCase{327, "", "cherry"},
                      HiddenCase{331, "", "strawberry eggplant"}, HiddenCase{337, "", "blueberry"},
                      HiddenCase{341, "eggplant", "strawberry"}, HiddenCase{346, "apple", ""},
                      HiddenCase{353, "banana strawberry", ""}, HiddenCase{368, "pumpkin", ""},
                      HiddenCase{377, "banana", ""}, HiddenCase{383, "banana", ""}, HiddenCase{386, "grape", ""},
                      HiddenCase{390, "pumpkin", ""}, HiddenCase{391, "eggplant", ""},
                      HiddenCase{396, "grape", ""}));

// ---------------------------------------------------------------- two copies at one slot

class TwoCopiesAtOneSlot : public ::testing::TestWithParam<SharedSlot> {};

// Both copies start at the shared slot's point, hidden with the upper row or in sight over
// the lower one, nothing starts at the empty slot, and once play starts the glass below
// receives all four copies of the column, the shared two together at the shared row.
TEST_P(TwoCopiesAtOneSlot, BothStartThereAndFallIntoTheGlassBelow) {
  const SharedSlot& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  const Slot shared = SlotNamed(c.level, c.slot);
  const Slot empty = SlotNamed(c.level, c.emptySlot);
  const Names listed = FruitsOf(d);
  for (const char* name : {c.first, c.second}) {
    EXPECT_TRUE(Near(d.at("copies").at(name), shared.point())) << name;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), c.hidden ? 1 : 0) << name;
    EXPECT_EQ(p.Named(name)->activeSelf(), !c.hidden) << name;
  }
  for (const auto& [name, at] : d.at("copies").items()) EXPECT_FALSE(Near(at, empty.point())) << name;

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

INSTANTIATE_TEST_SUITE_P(Levels, TwoCopiesAtOneSlot, ::testing::ValuesIn(SharedSlots()));

// ---------------------------------------------------------------- full plays

// The glasses' contents as kind numbers, bottom first.
test::SortState Read(test::LevelPlay& p) {
  test::SortState s;
  for (std::size_t i = 0; i < p.Glasses().size(); ++i) {
    test::GlassStack g;
    for (const std::string& tag : p.Kinds(static_cast<int>(i))) {
      auto kind = KindFromTag(tag);
      g.push_back(kind ? static_cast<int>(*kind) : -1);
    }
    s.push_back(std::move(g));
  }
  return s;
}

std::string Describe(const test::SortState& s) {
  std::string out;
  for (const test::GlassStack& g : s) {
    out += "[";
    for (int k : g) out += (k >= 0 ? std::string(KindTag(static_cast<FruitKind>(k))) : "?") + " ";
    out += "] ";
  }
  return out;
}

class ScriptedPlay251To400 : public ::testing::TestWithParam<int> {};

// From the fall to the solved board through real taps: a searched move sequence, the
// glasses checked after every move, then every kind marked and the success screen shown,
// on level 400 the last level's own.
TEST_P(ScriptedPlay251To400, SortsTheBoardAndShowsTheSuccess) {
  const int level = GetParam();
  test::LevelPlay p;
  p.settings().SetString("isLevel100", "true");  // as the player arrives from level 100 on
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  test::SortState state = Read(p);
  ASSERT_EQ(state.size(), OnLv101(level) ? 14u : 11u);
  for (const test::GlassStack& g : state) EXPECT_TRUE(g.empty() || g.size() == 4) << Describe(state);

  const auto moves = test::Solve(state);
  ASSERT_TRUE(moves) << "no solution from " << Describe(state);
  for (std::size_t i = 0; i < moves->size(); ++i) {
    const test::SortMove m = (*moves)[i];
    ASSERT_TRUE(test::CanMove(state, m.from, m.to)) << "move " << i;
    state = test::Apply(state, m);
    p.Move(m.from, m.to);
    const test::SortState now = Read(p);
    ASSERT_EQ(now, state) << "after move " << i << " (" << m.from << " -> " << m.to << "): " << Describe(now);
  }
  ASSERT_TRUE(test::IsSolved(state));
  p.Frames(3);
  for (const std::string& kind : KindsOfLevel(level)) EXPECT_EQ(p.settings().GetInt(kind), 1) << kind;
  Object* bg = p.rt().FindWithTag("background");
  SolvedCheck& check = OnLv101(level) ? bg->Get<CheckSuccessLv101>()->check : bg->Get<CheckSuccessLv31>()->check;
  ASSERT_NE(check.successScreen(), nullptr);
  EXPECT_TRUE(check.successScreen()->activeSelf());
  EXPECT_EQ(check.successScreen()->Get<CanvasSuccessControllerLv400>() != nullptr, level == kLast);
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level" + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay251To400, ::testing::Values(251, 300, 328, 330, 371, 400));

// ---------------------------------------------------------------- next level

// The next-level button leads from level 251 through every level of the range to the
// last one, the level number read with three digits.
TEST(NextLevel, WalksFromLevel251ToLevel400) {
  test::LevelPlay p;
  p.settings().SetString("isLevel10", "false");
  p.settings().SetString("isLevel100", "true");
  p.MakeMusic();
  p.rt().OpenScene("Level" + std::to_string(kFirst));
  for (int level = kFirst; level < kLast; ++level) {
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level));
    p.Frames(1);  // the level starts
    NavigationController* nav = FindNavigation(p.rt());
    ASSERT_NE(nav, nullptr) << level;
    nav->NextLevel();
    p.Frames(1);
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level + 1)) << "from level " << level;
  }
  p.Frames(1);
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level400");
  EXPECT_EQ(FindLevelRow(kLast + 1), nullptr) << "level 400 is the last";
}

}  // namespace
}  // namespace fg
