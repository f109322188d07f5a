// Levels 32 to 100: what their scenes create when they start, the reveal of the upper row,
// the milestones of levels 50 and 100, full plays to the solved board and the walk from
// level to level through the next-level button.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "solver.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;
using nlohmann::ordered_json;

constexpr int kFirst = 32;
constexpr int kLast = 100;

// The two boards of these levels: multiples of 3 below 100 stand on Lv10, the rest on Lv31.
bool OnLv10(int level) { return level < 100 && level % 3 == 0; }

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

const std::vector<SlotColumn>& SlotColumns(bool lv10) {
  static const std::vector<SlotColumn> lv10Columns = {
      {'a', -7, kUpperRows, true}, {'b', -3.5f, kUpperRows, true}, {'c', 0, kUpperRows, true},
      {'d', 3.5f, kUpperRows, true}, {'e', 7, kUpperRows, true}, {'f', -6, kLowerRows, false},
      {'g', -2, kLowerRowsThirdAt5, false}};
  static const std::vector<SlotColumn> lv31Columns = {
      {'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true}, {'c', -1.5f, kUpperRows, true},
      {'d', 1.5f, kUpperRows, true}, {'e', 4.5f, kUpperRows, true}, {'f', 7.5f, kUpperRows, true},
      {'g', -7, kLowerRows, false}, {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}};
  return lv10 ? lv10Columns : lv31Columns;
}

const Names kLv31Kinds = {"orange", "cherry", "banana", "melon", "apple", "strawberry", "eggplant", "pumpkin", "grape"};
const Names kListOrder = {"apple", "banana", "cherry", "orange", "melon", "strawberry", "eggplant", "pumpkin", "grape"};

Names KindsOfLevel(int level) { return OnLv10(level) ? Names(kLv31Kinds.begin(), kLv31Kinds.begin() + 7) : kLv31Kinds; }

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column.
struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
};

std::map<std::string, Slot> SlotsOfRow(const LevelRow& row) {
  const auto& columns = SlotColumns(OnLv10(row.level));
  std::map<std::string, int> count;
  std::map<std::string, Slot> slots;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::istringstream in{std::string(row.columns[c])};
    int r = 0;
    for (std::string entry; in >> entry && r < 4;) {
      ++r;
      if (entry == "-") continue;
      for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t slash = entry.find('/', at);
        const std::string tag = entry.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        slots[tag + std::to_string(++count[tag])] = {&columns[c], r};
        at = slash == std::string::npos ? slash : slash + 1;
      }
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

bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

const char* MilestoneOf(int level) { return level == 50 ? "level50" : level == 100 ? "level100" : nullptr; }
constexpr std::array<const char*, 4> kMilestoneKeys = {"level50", "level100", "level150", "level200"};

// ---------------------------------------------------------------- the whole range

class Levels032To100 : public ::testing::TestWithParam<int> {};

// Board, copies, their names and start points, `fruits`, the milestone: what the level's
// row and the board's slot points give.
TEST_P(Levels032To100, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) {
  const int level = GetParam();
  const LevelRow* row = FindLevelRow(level);
  ASSERT_NE(row, nullptr);
  const bool lv10 = OnLv10(level);
  EXPECT_EQ(row->board, lv10 ? "Lv10" : "Lv31");
  EXPECT_EQ(row->reveal, "0.5 s");
  // No level of the range starts a copy off its slot; 50 and 100 note their milestone.
  const std::string milestoneNote = MilestoneOf(level) ? "milestone \"" + std::string(MilestoneOf(level)) + "\"" : "—";
  EXPECT_EQ(row->notes, milestoneNote);

  test::LevelPlay p;
  const ordered_json d = Dump(p, level);
  EXPECT_EQ(d.at("board"), lv10 ? "Lv10" : "Lv31");
  EXPECT_EQ(d.at("reveal"), 0.5);
  if (MilestoneOf(level)) {
    EXPECT_EQ(d.at("milestone"), MilestoneOf(level));
  } else {
    EXPECT_TRUE(d.at("milestone").is_null());
  }
  for (const char* key : kMilestoneKeys) {
    if (MilestoneOf(level) && std::string(key) == MilestoneOf(level)) continue;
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
  EXPECT_EQ(upper.size(), lv10 ? 20u : 24u);
}

// The reveal hides exactly the upper-row glasses and the `fruits` copies for 0.5 s and then
// shows them where they were.
TEST_P(Levels032To100, HideTheUpperRowForHalfASecond) {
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
  ASSERT_EQ(copies.size(), OnLv10(level) ? 28u : 36u);
  const auto glasses = p.Glasses();
  ASSERT_EQ(glasses.size(), OnLv10(level) ? 9u : 11u);
  auto expectHidden = [&](bool upperHidden, const char* when) {
    int upperGlasses = 0;
    for (Object* g : glasses) {
      upperGlasses += IsUpperRowGlass(*g);
      EXPECT_EQ(g->activeSelf(), !(upperHidden && IsUpperRowGlass(*g))) << when << ", glass at x " << g->position().x;
    }
    EXPECT_EQ(upperGlasses, OnLv10(level) ? 5 : 6);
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

INSTANTIATE_TEST_SUITE_P(All, Levels032To100, ::testing::ValuesIn(RangeLevels()));

// ---------------------------------------------------------------- written-out lists

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

class FruitLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(FruitLists, AreTheOnesTheLevelSceneKeeps) {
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

// Level 72 on Lv10: the slot of every copy, in numbering order.
TEST(Level72, EveryCopyStartsAtItsSlot) {
  const std::map<std::string, std::array<const char*, 4>> slots = {
      {"orange", {"1a", "4b", "3c", "1f"}},     {"cherry", {"4a", "2d", "3e", "2g"}},
      {"banana", {"2c", "1d", "4d", "4f"}},     {"melon", {"1c", "4c", "1e", "3g"}},
      {"apple", {"2a", "1b", "2f", "3f"}},      {"strawberry", {"3b", "3d", "4e", "4g"}},
      {"eggplant", {"3a", "2b", "2e", "1g"}}};
  test::LevelPlay p;
  const ordered_json copies = Dump(p, 72).at("copies");
  EXPECT_EQ(copies.size(), 28u);
  for (const auto& [kind, kindSlots] : slots)
    for (int n = 1; n <= 4; ++n) {
      const std::string name = kind + std::to_string(n);
      const std::string slot = kindSlots[n - 1];
      const SlotColumn& column = SlotColumns(true)[slot[1] - 'a'];
      ASSERT_TRUE(copies.contains(name)) << name;
      const auto& at = copies.at(name);
      EXPECT_NEAR(at[0].get<double>(), column.x, 1e-4) << name << " at " << slot;
      EXPECT_NEAR(at[1].get<double>(), column.y[slot[0] - '1'], 1e-4) << name << " at " << slot;
      EXPECT_EQ(at[2].get<double>(), 0) << name;
    }
  EXPECT_EQ(copies.at("orange1"), ordered_json::parse("[-7,28,0]"));
  EXPECT_EQ(copies.at("orange4"), ordered_json::parse("[-6,12,0]"));
}

// ---------------------------------------------------------------- milestones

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

struct MilestoneCase {
  int level;
  std::optional<std::string> before;  // the key's value before the start; nothing: unset
};

void PrintTo(const MilestoneCase& c, std::ostream* os) {
  *os << "level " << c.level << ", key " << (c.before ? "\"" + *c.before + "\"" : std::string("unset")) << " before";
}

class Milestones : public ::testing::TestWithParam<MilestoneCase> {};

// Every start, the first and a retry, stores "true" under the level's key before the first
// fruit exists; no other milestone key is touched.
TEST_P(Milestones, AreStoredBeforeAnyFruitOnEveryStart) {
  const MilestoneCase& c = GetParam();
  const std::string key = MilestoneOf(c.level);
  test::LevelPlay p;
  p.rt().registry().Add<MilestoneProbe>("MilestoneProbe");
  for (const std::string& kind : KindsOfLevel(c.level)) {
    const TemplateRef fruit = p.rt().catalog().Template("Fruit" + TemplateField(*KindFromTag(kind)).substr(6));
    ASSERT_TRUE(fruit) << kind;
    nlohmann::json object = fruit.data->object;
    object["components"].push_back({{"type", "MilestoneProbe"}});
    p.rt().catalog().AddTemplate(fruit.name, object, fruit.data->file);
  }
  auto setBefore = [&] {
    if (c.before) p.settings().SetString(key, *c.before);
    else p.settings().Clear(key);
  };
  std::string expected;
  for (const char* k : kMilestoneKeys) expected += std::string(k) + "=" + (k == key ? "true" : "unset") + " ";
  const std::size_t copies = KindsOfLevel(c.level).size() * 4;

  setBefore();
  MilestoneProbe::log().clear();
  p.Open(c.level);
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(copies, expected)) << "first start";
  EXPECT_EQ(p.settings().GetString(key), "true");

  setBefore();
  MilestoneProbe::log().clear();
  FindNavigation(p.rt())->RepeatfromStart();
  p.Frames(2);
  ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(c.level));
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(copies, expected)) << "retry";
  EXPECT_EQ(p.settings().GetString(key), "true");
}

INSTANTIATE_TEST_SUITE_P(Cases, Milestones,
                         ::testing::Values(MilestoneCase{50, std::nullopt}, MilestoneCase{50, "false"},
                                           MilestoneCase{50, "true"}, MilestoneCase{100, std::nullopt},
                                           MilestoneCase{100, "false"}, MilestoneCase{100, "true"}));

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

class SolvedByScriptedPlay : public ::testing::TestWithParam<int> {};

// From the fall to the solved board through real taps: a searched move sequence, the
// glasses checked after every move, then every kind marked and the success screen shown.
TEST_P(SolvedByScriptedPlay, SortsTheBoardAndShowsTheSuccess) {
  const int level = GetParam();
  test::LevelPlay p;
  p.settings().SetString("isLevel10", "true");  // as the player arrives from level 10 on
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  test::SortState state = Read(p);
  ASSERT_EQ(state.size(), OnLv10(level) ? 9u : 11u);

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
  SolvedCheck& check = OnLv10(level) ? bg->Get<CheckSuccessLv10>()->check : bg->Get<CheckSuccessLv31>()->check;
  ASSERT_NE(check.successScreen(), nullptr);
  EXPECT_TRUE(check.successScreen()->activeSelf());
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level" + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, SolvedByScriptedPlay, ::testing::Values(33, 50, 70, 100));

// ---------------------------------------------------------------- next level

// The next-level button leads from level 31 through every level of the range to 101, the
// level number read with two digits (as level 10's start screen leaves the flags) and from
// level 100 on with three.
TEST(NextLevel, WalksFromLevel31ToLevel101) {
  test::LevelPlay p;
  p.settings().SetString("isLevel10", "true");
  p.settings().SetString("isLevel100", "false");
  p.MakeMusic();
  p.rt().OpenScene("Level31");
  for (int level = 31; level <= kLast; ++level) {
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level));
    p.Frames(1);  // the level starts
    if (level == 100) {
      EXPECT_EQ(p.settings().GetString("isLevel100"), "true") << "as level 100's start screen leaves it";
      EXPECT_EQ(p.settings().GetString("isLevel10"), "false");
    }
    NavigationController* nav = FindNavigation(p.rt());
    ASSERT_NE(nav, nullptr) << level;
    nav->NextLevel();
    p.Frames(1);
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level + 1)) << "from level " << level;
  }
}

}  // namespace
}  // namespace fg
