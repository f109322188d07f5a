// Levels 161 to 250: what their scenes create when they start, the reveal of the upper row,
// the milestone of level 200, the arrangements the level notes write out, full plays to the
// solved board and the walk through the range by the next-level button.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int kFirst = 161;
constexpr int kLast = 250;
constexpr int kMilestoneLevel = 200;

// The odd levels stand on Lv101 (twelve kinds), the even ones on Lv31 (nine).
bool OnLv101(int level) { return level % 2 == 1; }
std::size_t GlassCount(int level) { return OnLv101(level) ? 14 : 11; }
std::size_t UpperGlassCount(int level) { return OnLv101(level) ? 7 : 6; }
std::size_t UpperCopyCount(int level) { return OnLv101(level) ? 28 : 24; }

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

const std::vector<SlotColumn>& SlotColumns(int level) {
  static const std::vector<SlotColumn> lv31 = {
      {'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true},          {'c', -1.5f, kUpperRows, true},
      {'d', 1.5f, kUpperRows, true},  {'e', 4.5f, kUpperRows, true},           {'f', 7.5f, kUpperRows, true},
      {'g', -7, kLowerRows, false},   {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}};
  static const std::vector<SlotColumn> lv101 = {
      {'a', -7.8f, kUpperRows, true},  {'b', -5.2f, kUpperRows, true},  {'c', -2.6f, kUpperRows, true},
      {'d', 0, kUpperRows, true},      {'e', 2.6f, kUpperRows, true},   {'f', 5.2f, kUpperRows, true},
      {'g', 7.8f, kUpperRows, true},   {'h', -7.8f, kLowerRows, false}, {'i', -5.2f, kLowerRows, false},
      {'j', -2.6f, kLowerRows, false}, {'k', 0, kLowerRows, false},     {'l', 2.6f, kLowerRows, false}};
  return OnLv101(level) ? lv101 : lv31;
}

const Names kCreationOrder = {"orange", "cherry",   "banana", "melon",      "apple",     "strawberry",
                              "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
const Names kListOrder = {"apple",    "banana",  "cherry", "orange",     "melon",     "strawberry",
                          "eggplant", "pumpkin", "grape",  "blackberry", "blueberry", "manggoes"};

Names KindsOfLevel(int level) {
  return Names(kCreationOrder.begin(), kCreationOrder.begin() + (OnLv101(level) ? 12 : 9));
}

struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
  std::string name() const { return std::to_string(row) + column->letter; }
};

// "3h": row 3 of column h.
Slot SlotNamed(int level, const std::string& name) {
  const auto& columns = SlotColumns(level);
  if (name.size() != 2 || name[0] < '1' || name[0] > '4' || name[1] < 'a' ||
      static_cast<std::size_t>(name[1] - 'a') >= columns.size())
    throw std::invalid_argument("no slot " + name);
  return {&columns[static_cast<std::size_t>(name[1] - 'a')], name[0] - '0'};
}

// The entries of each column of a level's row, rows 1 to 4.
std::vector<Names> ColumnsOfRow(const LevelRow& row) {
  std::vector<Names> out;
  for (std::size_t c = 0; c < SlotColumns(row.level).size(); ++c) {
    std::istringstream in{std::string(row.columns[c])};
    Names entries;
    for (std::string tag; in >> tag;) entries.push_back(tag);
    out.push_back(entries);
  }
  return out;
}

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column.
std::map<std::string, Slot> SlotsOfRow(const LevelRow& row) {
  const auto& columns = SlotColumns(row.level);
  const auto entries = ColumnsOfRow(row);
  std::map<std::string, int> count;
  std::map<std::string, Slot> slots;
  for (std::size_t c = 0; c < entries.size(); ++c)
    for (std::size_t r = 0; r < entries[c].size() && r < 4; ++r) {
      const std::string& tag = entries[c][r];
      slots[tag + std::to_string(++count[tag])] = {&columns[c], static_cast<int>(r) + 1};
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

bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

constexpr std::array<const char*, 4> kMilestoneKeys = {"level50", "level100", "level150", "level200"};

void ExpectAt(const ordered_json& copies, const std::string& name, Vec3 point, const std::string& where) {
  ASSERT_TRUE(copies.contains(name)) << name;
  const auto& at = copies.at(name);
  EXPECT_NEAR(at[0].get<double>(), point.x, 1e-4) << name << " at " << where;
  EXPECT_NEAR(at[1].get<double>(), point.y, 1e-4) << name << " at " << where;
  EXPECT_EQ(at[2].get<double>(), point.z) << name << " at " << where;
}

// ---------------------------------------------------------------- the whole range

class Levels161To250 : public ::testing::TestWithParam<int> {};

// Board, reveal, copies with their names and start points, `fruits` and the milestone: what
// the level's number, its row and the board's slot points give.
TEST_P(Levels161To250, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) {
  const int level = GetParam();
  const LevelRow* row = FindLevelRow(level);
  ASSERT_NE(row, nullptr);
  const bool lv101 = OnLv101(level);
  EXPECT_EQ(row->board, lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(row->reveal, "0.5 s");
  // No copy of the range starts off its slot; only level 200 notes something.
  EXPECT_EQ(row->notes, level == kMilestoneLevel ? "milestone \"level200\"" : "—");
  // No glass starts complete.
  const auto columns = ColumnsOfRow(*row);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    ASSERT_EQ(columns[c].size(), 4u) << "column " << SlotColumns(level)[c].letter;
    EXPECT_GT(std::set<std::string>(columns[c].begin(), columns[c].end()).size(), 1u)
        << "column " << SlotColumns(level)[c].letter << " holds one kind";
  }

  test::LevelPlay p;
  const ordered_json d = Dump(p, level);
  EXPECT_EQ(d.at("board"), lv101 ? "Lv101" : "Lv31");
  EXPECT_EQ(d.at("reveal"), 0.5);
  if (level == kMilestoneLevel) {
    EXPECT_EQ(d.at("milestone"), "level200");
  } else {
    EXPECT_TRUE(d.at("milestone").is_null());
  }
  for (const char* key : kMilestoneKeys) {
    if (level != kMilestoneLevel || std::string(key) != "level200") {
      EXPECT_FALSE(p.settings().Has(key)) << key;
    }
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
    ExpectAt(d.at("copies"), name, slot->second.point(), slot->second.name());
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
  EXPECT_EQ(upper.size(), UpperCopyCount(level));
}

// The reveal hides exactly the upper-row glasses and the copies over them for 0.5 s, once,
// and then shows them where they were; the lower row stays shown throughout.
TEST_P(Levels161To250, HideTheUpperRowForHalfASecond) {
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
  ASSERT_EQ(copies.size(), KindsOfLevel(level).size() * 4);
  // The listed copies are the ones that start above the upper row (rows at y 16 to 28).
  for (Object* c : copies) {
    startedAt[c] = c->position();
    EXPECT_EQ(hiddenCopies.count(c->name()) == 1, c->position().y > 14) << c->name() << " at y " << c->position().y;
  }
  const auto glasses = p.Glasses();
  ASSERT_EQ(glasses.size(), GlassCount(level));
  auto expectHidden = [&](bool upperHidden, const char* when) {
    std::size_t upperGlasses = 0, hiddenGlasses = 0, hidden = 0;
    for (Object* g : glasses) {
      upperGlasses += IsUpperRowGlass(*g);
      hiddenGlasses += !g->activeSelf();
      EXPECT_EQ(g->activeSelf(), !(upperHidden && IsUpperRowGlass(*g))) << when << ", glass at x " << g->position().x;
    }
    EXPECT_EQ(upperGlasses, UpperGlassCount(level));
    EXPECT_EQ(hiddenGlasses, upperHidden ? UpperGlassCount(level) : 0u) << when;
    for (Object* c : copies) {
      hidden += !c->activeSelf();
      EXPECT_EQ(c->activeSelf(), !(upperHidden && hiddenCopies.count(c->name()))) << when << ", " << c->name();
    }
    EXPECT_EQ(hidden, upperHidden ? UpperCopyCount(level) : 0u) << when;
  };

  expectHidden(true, "at the start");
  p.Seconds(0.5 - 2 * Runtime::kHeadlessFrame);
  expectHidden(true, "just before 0.5 s");
  p.Seconds(3 * Runtime::kHeadlessFrame);
  expectHidden(false, "after 0.5 s");
  for (Object* c : copies) {
    EXPECT_NEAR(c->position().x, startedAt[c].x, 1e-4) << c->name();
    EXPECT_NEAR(c->position().y, startedAt[c].y, 1e-4) << c->name();
  }
  p.Seconds(1);
  expectHidden(false, "a second later");
}

std::vector<int> RangeLevels() {
  std::vector<int> levels;
  for (int n = kFirst; n <= kLast; ++n) levels.push_back(n);
  return levels;
}

INSTANTIATE_TEST_SUITE_P(All, Levels161To250, ::testing::ValuesIn(RangeLevels()));

// ---------------------------------------------------------------- written-out arrangements

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

class Levels161To250FruitLists : public ::testing::TestWithParam<ListCase> {};

// The whole `fruits` list, as the dump reports it and as the set-up component holds it.
TEST_P(Levels161To250FruitLists, AreTheOnesTheLevelSceneKeeps) {
  const ListCase& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  EXPECT_EQ(FruitsOf(d), Expand(c.fruits));
  FruitSetup* setup = FindFruitSetup(*p.rt().FindWithTag("background"), c.level);
  ASSERT_NE(setup, nullptr);
  Names held;
  for (const ObjectRef& f : setup->fruits) held.push_back(f ? f->name() : "null");
  EXPECT_EQ(held, Expand(c.fruits));
}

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
  for (const std::string& kind : KindsOfLevel(c.level)) {
    if (kind != c.kind) {
      EXPECT_EQ(kinds.count(kind), 1u) << kind << " has no copy in the list";
    }
  }
  EXPECT_EQ(fruits.size(), UpperCopyCount(c.level));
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
  const Vec3 point = c.point ? *c.point : SlotNamed(c.level, c.slot).point();
  ExpectAt(d.at("copies"), c.copy, point, c.slot);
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

// Reads the milestone keys whenever a fruit is created.
class MilestoneAtFruit : public Component {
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

class Level200Milestone : public ::testing::TestWithParam<std::optional<std::string>> {};

// Every start, the first and a retry, stores "true" under "level200" before the first fruit
// exists, whatever the key held before; no other milestone key is touched.
TEST_P(Level200Milestone, IsStoredBeforeAnyFruitOnEveryStart) {
  const std::optional<std::string>& before = GetParam();
  test::LevelPlay p;
  p.rt().registry().Add<MilestoneAtFruit>("MilestoneAtFruit");
  for (const std::string& kind : KindsOfLevel(kMilestoneLevel)) {
    const TemplateRef fruit = p.rt().catalog().Template("Fruit" + TemplateField(*KindFromTag(kind)).substr(6));
    ASSERT_TRUE(fruit) << kind;
    nlohmann::json object = fruit.data->object;
    object["components"].push_back({{"type", "MilestoneAtFruit"}});
    p.rt().catalog().AddTemplate(fruit.name, object, fruit.data->file);
  }
  auto setBefore = [&] {
    if (before) p.settings().SetString("level200", *before);
    else p.settings().Clear("level200");
  };
  const std::string expected = "level50=unset level100=unset level150=unset level200=true ";
  const std::size_t copies = KindsOfLevel(kMilestoneLevel).size() * 4;

  setBefore();
  MilestoneAtFruit::log().clear();
  p.settings().SetString("isLevel100", "true");
  p.Open(kMilestoneLevel);
  EXPECT_EQ(MilestoneAtFruit::log(), std::vector<std::string>(copies, expected)) << "first start";
  EXPECT_EQ(p.settings().GetString("level200"), "true");

  setBefore();
  MilestoneAtFruit::log().clear();
  FindNavigation(p.rt())->RepeatfromStart();
  p.Frames(2);
  ASSERT_EQ(p.rt().activeScene(), "Level200");
  EXPECT_EQ(MilestoneAtFruit::log(), std::vector<std::string>(copies, expected)) << "retry";
  EXPECT_EQ(p.settings().GetString("level200"), "true");
}

INSTANTIATE_TEST_SUITE_P(KeyBefore, Level200Milestone,
                         ::testing::Values(std::nullopt, std::optional<std::string>("false"),
                                           std::optional<std::string>("true")),
                         [](const ::testing::TestParamInfo<std::optional<std::string>>& info) {
                           return info.param ? "Holding_" + *info.param : std::string("Unset");
                         });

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

// What the row says each glass holds once the fruits have fallen, bottom first: the
// glass under column n receives rows 4 to 1 of that column.
test::SortState FallenFromRow(const LevelRow& row) {
  test::SortState s(GlassCount(row.level));
  const auto columns = ColumnsOfRow(row);
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (auto it = columns[c].rbegin(); it != columns[c].rend(); ++it)
      s[c].push_back(static_cast<int>(*KindFromTag(*it)));
  return s;
}

class Levels161To250Plays : public ::testing::TestWithParam<int> {};

// From the fall to the solved board through real taps: the glasses hold what the row puts
// over them, a searched move sequence is played with the glasses checked after every move,
// then every kind is marked and the success screen shows.
TEST_P(Levels161To250Plays, SortTheBoardAndShowTheSuccess) {
  const int level = GetParam();
  const LevelRow* row = FindLevelRow(level);
  ASSERT_NE(row, nullptr);
  test::LevelPlay p;
  p.settings().SetString("isLevel100", "true");  // as the player arrives from level 100 on
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  test::SortState state = Read(p);
  ASSERT_EQ(state, FallenFromRow(*row)) << Describe(state);

  const auto moves = test::Solve(state);
  ASSERT_TRUE(moves) << "no solution from " << Describe(state);
  Object* bg = p.rt().FindWithTag("background");
  SolvedCheck& check = OnLv101(level) ? bg->Get<CheckSuccessLv101>()->check : bg->Get<CheckSuccessLv31>()->check;
  ASSERT_NE(check.successScreen(), nullptr);
  for (std::size_t i = 0; i < moves->size(); ++i) {
    const test::SortMove m = (*moves)[i];
    EXPECT_FALSE(check.successScreen()->activeSelf()) << "shown before move " << i;
    state = test::Apply(state, m);
    p.Move(m.from, m.to);
    const test::SortState now = Read(p);
    ASSERT_EQ(now, state) << "after move " << i << " (" << m.from << " -> " << m.to << "): " << Describe(now);
  }
  ASSERT_TRUE(test::IsSolved(state));
  p.Frames(3);
  for (const std::string& kind : KindsOfLevel(level)) EXPECT_EQ(p.settings().GetInt(kind), 1) << kind;
  EXPECT_TRUE(check.successScreen()->activeSelf());
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level" + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels161To250Plays, ::testing::Values(161, 190, 200, 221, 250));

// ---------------------------------------------------------------- next level

// With the level number read from three digits, as from level 100 on, the next-level button
// leads from level 161 through every level of the range and on to 251.
TEST(Levels161To250Walk, LeadsFromLevel161To251) {
  test::LevelPlay p;
  p.settings().SetString("isLevel10", "false");
  p.settings().SetString("isLevel100", "true");
  p.MakeMusic();
  p.rt().OpenScene("Level" + std::to_string(kFirst));
  for (int level = kFirst; level <= kLast; ++level) {
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level));
    p.Frames(1);  // the level starts
    NavigationController* nav = FindNavigation(p.rt());
    ASSERT_NE(nav, nullptr) << level;
    nav->NextLevel();
    p.Frames(1);
  }
  EXPECT_EQ(p.rt().activeScene(), "Level" + std::to_string(kLast + 1));
}

}  // namespace
}  // namespace fg
