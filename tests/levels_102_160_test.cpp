// Levels 102 to 160: what their scenes create when they start, the reveal of the upper row,
// the milestone of level 150, the arrangements the level notes spell out, full plays to the
// solved board and the walk from level to level through the next-level button.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "level_fixture.h"
#include "levels/level_rows.h"
#include "play/check_success.h"
#include "play/level_dump.h"
#include "play/level_setup.h"
#include "solver.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;
using nlohmann::ordered_json;

constexpr int kFirst = 102;
constexpr int kLast = 160;

// From level 101 on the odd levels stand on Lv101, the even ones on Lv31.
bool OnLv101(int level) { return level % 2 == 1; }

// Slot points of the two boards: one column per filled glass, upper row first; column n
// stands over glass n (0-based) in creation order.
struct SlotColumn {
  char letter;
  float x;
  std::array<float, 4> y;  // rows 1 (top) to 4
  bool upper;
};

constexpr std::array<float, 4> kUpperRows = {28, 24, 20, 16};
constexpr std::array<float, 4> kLowerRows = {12, 8, 4, 0};
constexpr std::array<float, 4> kLowerRowsThirdAt5 = {12, 8, 5, 0};

const std::vector<SlotColumn>& SlotColumns(int level) {
  static const std::vector<SlotColumn> lv31Columns = {
      {'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true}, {'c', -1.5f, kUpperRows, true},
      {'d', 1.5f, kUpperRows, true},  {'e', 4.5f, kUpperRows, true},  {'f', 7.5f, kUpperRows, true},
      {'g', -7, kLowerRows, false},   {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}};
  static const std::vector<SlotColumn> lv101Columns = {
      {'a', -7.8f, kUpperRows, true},  {'b', -5.2f, kUpperRows, true},  {'c', -2.6f, kUpperRows, true},
      {'d', 0, kUpperRows, true},      {'e', 2.6f, kUpperRows, true},   {'f', 5.2f, kUpperRows, true},
      {'g', 7.8f, kUpperRows, true},   {'h', -7.8f, kLowerRows, false}, {'i', -5.2f, kLowerRows, false},
      {'j', -2.6f, kLowerRows, false}, {'k', 0, kLowerRows, false},     {'l', 2.6f, kLowerRows, false}};
  return OnLv101(level) ? lv101Columns : lv31Columns;
}

std::size_t GlassCount(int level) { return OnLv101(level) ? 14 : 11; }
std::size_t UpperGlassCount(int level) { return OnLv101(level) ? 7 : 6; }

const Names kCreationOrder = {"orange", "cherry",   "banana", "melon",      "apple",     "strawberry",
                              "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
const Names kListOrder = {"apple",    "banana",  "cherry", "orange",     "melon",     "strawberry",
                          "eggplant", "pumpkin", "grape",  "blackberry", "blueberry", "manggoes"};

Names KindsOfLevel(int level) {
  return Names(kCreationOrder.begin(), kCreationOrder.begin() + (OnLv101(level) ? 12 : 9));
}

// A slot named row first, as in "3h": row 3 of column h.
struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
};

Slot SlotNamed(int level, const std::string& name) {
  const auto& columns = SlotColumns(level);
  if (name.size() != 2 || name[0] < '1' || name[0] > '4' || name[1] < 'a' ||
      static_cast<std::size_t>(name[1] - 'a') >= columns.size())
    throw std::invalid_argument("no slot " + name);
  return {&columns[static_cast<std::size_t>(name[1] - 'a')], name[0] - '0'};
}

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column.
std::map<std::string, Slot> SlotsOfRow(const LevelRow& row) {
  const auto& columns = SlotColumns(row.level);
  std::map<std::string, int> count;
  std::map<std::string, Slot> slots;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::istringstream in{std::string(row.columns[c])};
    int r = 0;
    for (std::string tag; in >> tag && r < 4;) slots[tag + std::to_string(++count[tag])] = {&columns[c], ++r};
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

// "orange1 1f orange2 3f" as name and slot pairs.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in{text};
  for (std::string a, b; in >> a >> b;) out.emplace_back(a, b);
  return out;
}

ordered_json Dump(test::LevelPlay& p, int level) { return ordered_json::parse(DumpLevel(p.rt(), level)); }

Names FruitsOf(const ordered_json& dump) {
  Names out;
  for (const auto& f : dump.at("fruits")) out.push_back(f.is_null() ? "null" : f.get<std::string>());
  return out;
}

bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

constexpr std::array<const char*, 4> kMilestoneKeys = {"level50", "level100", "level150", "level200"};

void ExpectAt(const ordered_json& copies, const std::string& name, Vec3 point, const std::string& where) {
  ASSERT_TRUE(copies.contains(name)) << name;
  const auto& at = copies.at(name);
  EXPECT_NEAR(at[0].get<double>(), point.x, 1e-4) << name << " at " << where;
  EXPECT_NEAR(at[1].get<double>(), point.y, 1e-4) << name << " at " << where;
  EXPECT_EQ(at[2].get<double>(), 0) << name;
}

// Brings the level from its start to the fruits lying in the glasses, as a player arriving
// from level 100 on does.
void StartAndSettle(test::LevelPlay& p, int level) {
  p.settings().SetString("isLevel100", "true");
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
}

// ---------------------------------------------------------------- the whole range

class Levels102To160 : public ::testing::TestWithParam<int> {};

// Board, copies, their names and start points, `fruits`, the milestone: what the level's
// row and the board's slot points give.
TEST_P(Levels102To160, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) {
  const int level = GetParam();
  const LevelRow* row = FindLevelRow(level);
  ASSERT_NE(row, nullptr);
  const bool lv101 = OnLv101(level);
  EXPECT_EQ(row->board, lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(row->reveal, "0.5 s");
  // No level of the range starts a copy off its slot; level 150 notes its milestone.
  EXPECT_EQ(row->notes, level == 150 ? "milestone \"level150\"" : "—");
  // No glass starts complete.
  for (std::size_t c = 0; c < SlotColumns(level).size(); ++c) {
    std::istringstream in{std::string(row->columns[c])};
    std::set<std::string> kinds;
    for (std::string tag; in >> tag;) kinds.insert(tag);
    EXPECT_GT(kinds.size(), 1u) << "column " << SlotColumns(level)[c].letter;
  }

  test::LevelPlay p;
  const ordered_json d = Dump(p, level);
  EXPECT_EQ(d.at("board"), lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(d.at("reveal"), 0.5);
  if (level == 150) {
    EXPECT_EQ(d.at("milestone"), "level150");
  } else {
    EXPECT_TRUE(d.at("milestone").is_null());
  }
  for (const char* key : kMilestoneKeys) {
    if (level == 150 && std::string(key) == "level150") continue;
    EXPECT_FALSE(p.settings().Has(key)) << key;
  }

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
    const Vec3 expected = slot->second.point();
    EXPECT_NEAR(at[0].get<double>(), expected.x, 1e-4) << name;
    EXPECT_NEAR(at[1].get<double>(), expected.y, 1e-4) << name;
    EXPECT_EQ(at[2].get<double>(), 0) << name;
  }
  EXPECT_EQ(created, expectedOrder);
  EXPECT_EQ(slots.size(), expectedOrder.size()) << "the row names each kind four times";

  // `fruits`: the copies over the upper row, kind by kind in list order, numbers ascending.
  Names upper;
  for (const std::string& kind : kListOrder)
    for (int n = 1; n <= 4; ++n)
      if (auto it = slots.find(kind + std::to_string(n)); it != slots.end() && it->second.column->upper)
        upper.push_back(it->first);
  EXPECT_EQ(FruitsOf(d), upper);
  EXPECT_EQ(upper.size(), lv101 ? 28u : 24u);
}

// The reveal hides exactly the upper-row glasses and the `fruits` copies for 0.5 s and then
// shows them where they were.
TEST_P(Levels102To160, HideTheUpperRowForHalfASecond) {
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
  ASSERT_EQ(glasses.size(), GlassCount(level));
  auto expectHidden = [&](bool upperHidden, const char* when) {
    std::size_t upperGlasses = 0;
    for (Object* g : glasses) {
      upperGlasses += IsUpperRowGlass(*g);
      EXPECT_EQ(g->activeSelf(), !(upperHidden && IsUpperRowGlass(*g))) << when << ", glass at x " << g->position().x;
    }
    EXPECT_EQ(upperGlasses, UpperGlassCount(level));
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

INSTANTIATE_TEST_SUITE_P(All, Levels102To160, ::testing::ValuesIn(RangeLevels()));

// ---------------------------------------------------------------- written-out slots

struct SlotCase {
  int level;
  const char* slots;  // "orange1 1f orange2 3f ...": copy and slot, row first
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << "level " << c.level; }

class CopySlots102To160 : public ::testing::TestWithParam<SlotCase> {};

TEST_P(CopySlots102To160, AreWhereTheCopiesStart) {
  const SlotCase& c = GetParam();
  test::LevelPlay p;
  const ordered_json copies = Dump(p, c.level).at("copies");
  for (const auto& [name, slot] : Pairs(c.slots)) ExpectAt(copies, name, SlotNamed(c.level, slot).point(), slot);
}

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
  std::vector<std::pair<const char*, Vec3>> points;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << "level " << c.level; }

class StartPoints102To160 : public ::testing::TestWithParam<PointCase> {};

TEST_P(StartPoints102To160, AreWhereTheCopiesStart) {
  const PointCase& c = GetParam();
  test::LevelPlay p;
  const ordered_json copies = Dump(p, c.level).at("copies");
  for (const auto& [name, point] : c.points) ExpectAt(copies, name, point, "the written-out point");
}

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

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

class UpperRowLists102To160 : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpperRowLists102To160, AreTheOnesTheLevelSceneKeeps) {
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

struct RevealCase {
  int level;
  const char* hidden;  // "apple 0 banana 4": how many copies of the kind the reveal hides
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << "level " << c.level; }

class RevealedKinds102To160 : public ::testing::TestWithParam<RevealCase> {};

// Counted on the copies themselves while the reveal runs, not on the list it reads.
TEST_P(RevealedKinds102To160, AreHiddenAsTheirSlotsGive) {
  const RevealCase& c = GetParam();
  test::LevelPlay p;
  p.Open(c.level);
  std::map<std::string, int> hidden, all;
  p.rt().ForEachObject([&](Object& o) {
    if (!KindFromTag(o.tag())) return;
    ++all[o.tag()];
    hidden[o.tag()] += o.activeSelf() ? 0 : 1;
  });
  std::istringstream in{c.hidden};
  std::string kind;
  int n = 0;
  while (in >> kind >> n) {
    EXPECT_EQ(all[kind], 4) << kind;
    EXPECT_EQ(hidden[kind], n) << kind;
  }
}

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

void PrintTo(const FallCase& c, std::ostream* os) { *os << "level " << c.level; }

class GlassesAfterTheFall102To160 : public ::testing::TestWithParam<FallCase> {};

TEST_P(GlassesAfterTheFall102To160, HoldTheirColumnsTopFruitOnTop) {
  const FallCase& c = GetParam();
  test::LevelPlay p;
  StartAndSettle(p, c.level);
  ASSERT_EQ(p.Glasses().size(), GlassCount(c.level));
  std::istringstream glasses{c.glasses};
  for (std::string item; std::getline(glasses, item, ';');) {
    std::istringstream in{item};
    std::string column;
    in >> column;
    const int glass = column.at(0) - 'a';
    Names expected;
    for (std::string entry; in >> entry;) expected.insert(expected.begin(), entry);  // bottom first
    // An entry with a number names the copy, one without its kind.
    const Names names = p.Contents(glass);
    const Names kinds = p.Kinds(glass);
    Names held;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool byName = i < expected.size() && expected[i].find_first_of("0123456789") != std::string::npos;
      held.push_back(byName ? names[i] : kinds[i]);
    }
    EXPECT_EQ(held, expected) << "glass of column " << column;
  }
  // The two rightmost glasses of the lower row start empty.
  const int last = static_cast<int>(GlassCount(c.level)) - 1;
  EXPECT_TRUE(p.Contents(last - 1).empty());
  EXPECT_TRUE(p.Contents(last).empty());
}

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

// Reads the milestone keys whenever a fruit is created.
class MilestoneProbe : public Component {
 public:
  void Created() override {
    std::string seen;
    for (const char* key : kMilestoneKeys) seen += std::string(key) + "=" + runtime().settings().GetString(key, "unset") + " ";
    log().push_back(seen);
  }
  static std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
  }
};

class Level150Milestone : public ::testing::TestWithParam<std::optional<std::string>> {};

// Every start, the first and a retry, stores "true" under "level150" before the first fruit
// exists, whatever the key held; no other milestone key is touched.
TEST_P(Level150Milestone, IsStoredBeforeAnyFruitOnEveryStart) {
  const std::optional<std::string>& before = GetParam();
  test::LevelPlay p;
  p.rt().registry().Add<MilestoneProbe>("MilestoneProbe");
  for (const std::string& kind : KindsOfLevel(150)) {
    const TemplateRef fruit = p.rt().catalog().Template("Fruit" + TemplateField(*KindFromTag(kind)).substr(6));
    ASSERT_TRUE(fruit) << kind;
    nlohmann::json object = fruit.data->object;
    object["components"].push_back({{"type", "MilestoneProbe"}});
    p.rt().catalog().AddTemplate(fruit.name, object, fruit.data->file);
  }
  auto setBefore = [&] {
    if (before) p.settings().SetString("level150", *before);
    else p.settings().Clear("level150");
  };
  const std::string expected = "level50=unset level100=unset level150=true level200=unset ";

  setBefore();
  MilestoneProbe::log().clear();
  p.Open(150);
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(36, expected)) << "first start";
  EXPECT_EQ(p.settings().GetString("level150"), "true");

  setBefore();
  MilestoneProbe::log().clear();
  FindNavigation(p.rt())->RepeatfromStart();
  p.Frames(2);
  ASSERT_EQ(p.rt().activeScene(), "Level150");
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(36, expected)) << "retry";
  EXPECT_EQ(p.settings().GetString("level150"), "true");
}

std::string PrintBefore(const ::testing::TestParamInfo<std::optional<std::string>>& info) {
  return info.param ? "Was" + std::string(*info.param == "true" ? "True" : "False") : std::string("Unset");
}

INSTANTIATE_TEST_SUITE_P(Cases, Level150Milestone,
                         ::testing::Values(std::nullopt, std::optional<std::string>("false"),
                                           std::optional<std::string>("true")),
                         PrintBefore);

// Level 150 starts with the fruits of level 154 and differs from it in the milestone alone.
TEST(Level150, StartsLikeLevel154AndAloneRecordsItsMilestone) {
  test::LevelPlay p150;
  const ordered_json d150 = Dump(p150, 150);
  test::LevelPlay p154;
  const ordered_json d154 = Dump(p154, 154);
  EXPECT_EQ(d150.at("copies"), d154.at("copies"));
  EXPECT_EQ(d150.at("fruits"), d154.at("fruits"));
  EXPECT_EQ(d150.at("milestone"), "level150");
  EXPECT_TRUE(d154.at("milestone").is_null());
  EXPECT_FALSE(p154.settings().Has("level150"));
}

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

class ScriptedPlay102To160 : public ::testing::TestWithParam<int> {};

// From the fall to the solved board through real taps: a searched move sequence, the
// glasses checked after every move, then every kind marked and the success screen shown.
TEST_P(ScriptedPlay102To160, SortTheBoardAndShowTheSuccess) {
  const int level = GetParam();
  test::LevelPlay p;
  StartAndSettle(p, level);
  test::SortState state = Read(p);
  ASSERT_EQ(state.size(), GlassCount(level));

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
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level" + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay102To160, ::testing::Values(102, 131, 150, 160));

// ---------------------------------------------------------------- next level

// The next-level button leads from level 101 through every level of the range, the level
// number read with three digits as level 100's start screen leaves the flags.
TEST(NextLevel, WalksFromLevel101ToLevel160) {
  test::LevelPlay p;
  p.settings().SetString("isLevel10", "false");
  p.settings().SetString("isLevel100", "true");
  p.MakeMusic();
  p.rt().OpenScene("Level101");
  for (int level = 101; level < kLast; ++level) {
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level));
    p.Frames(1);  // the level starts
    NavigationController* nav = FindNavigation(p.rt());
    ASSERT_NE(nav, nullptr) << level;
    nav->NextLevel();
    p.Frames(1);
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level + 1)) << "from level " << level;
  }
}

}  // namespace
}  // namespace fg
