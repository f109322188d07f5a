// Levels 2 to 30: what each level's scene creates, where chosen copies land, scripted
// plays to the solved board, and the way from each level to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "bot.h"
#include "level_fixture.h"
#include "level_range_checks.h"
#include "level_data_of.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/navigation.h"
#include "solver.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::Dump;
using test::LevelPlay;

// ---------------------------------------------------------------- what a level holds

// The kinds in creation order; a board with K kinds has the first K.
const std::vector<std::string> kKinds = {"orange", "cherry", "banana", "melon", "apple", "strawberry", "eggplant"};

struct LevelFacts {
  std::string board;
  std::optional<double> reveal;
  int kinds;
  int glasses;
  int upperColumns;                    // slot columns over the upper row (a, b, ...)
  std::vector<std::string> listOrder;  // kinds in `fruits` order; empty: no list
};

LevelFacts FactsOf(int level) {
  static const std::set<int> kOnLv5 = {5, 6, 7, 8, 9, 12, 15, 18, 21, 24, 27};
  LevelFacts f;
  if (level == 2) f = {"base", std::nullopt, 2, 3, 0, {}};
  else if (level <= 4) f = {"Lv3", std::nullopt, 3, 5, 0, {}};
  else if (kOnLv5.count(level)) f = {"Lv5", level <= 9 ? 0.2 : 0.5, 5, 7, 4, {}};
  else f = {"Lv10", 0.5, 7, 9, 5, {}};
  if (level < 5) return f;
  if (level == 5) f.listOrder = {"orange", "cherry", "banana", "melon", "apple"};
  else if (level == 6) f.listOrder = {"melon", "apple", "cherry", "orange", "banana"};
  else if (level == 7 || level == 8) f.listOrder = {"orange", "cherry", "melon", "banana", "apple"};
  else f.listOrder = {"apple", "banana", "cherry", "orange", "melon", "strawberry", "eggplant"};
  std::erase_if(f.listOrder, [&](const std::string& k) {
    return std::find(kKinds.begin(), kKinds.begin() + f.kinds, k) == kKinds.begin() + f.kinds;
  });
  return f;
}

// Copies that start off their slot, 0.01 beside it at its height.
struct MovedCopy {
  int level;
  const char* name;
  float x, y;
};
const MovedCopy kMovedCopies[] = {
    {5, "cherry1", 2.41f, 28},   {5, "orange3", 2.41f, 24},   {5, "cherry2", 2.41f, 20},
    {5, "apple3", 2.41f, 16},    {12, "banana2", -2.41f, 28}, {12, "banana3", -2.41f, 20},
    {12, "banana4", 2.41f, 16},  {15, "banana2", -2.41f, 20}, {15, "banana3", 2.41f, 20},
};

struct Slot {
  int column;  // 0 for a
  int row;     // 1 (top) to 4
};

// Each copy's slot as the level's row gives it: copy n of a kind in the kind's n-th slot,
// columns a, b, ... and rows 1 to 4 within a column; level 2 numbers its oranges
// b1, b3, a2, a4.
std::map<std::string, Slot> SlotsFromRow(const LevelData& row, int columns) {
  std::map<std::string, Slot> slots;
  std::map<std::string, int> seen;
  for (int c = 0; c < columns; ++c) {
    std::istringstream in{fg::test::GlassView(row, c)};
    int r = 0;
    for (std::string tag; in >> tag;) {
      ++r;
      slots[tag + std::to_string(++seen[tag])] = {c, r};
    }
  }
  if (row.level == 2) {
    slots["orange1"] = {1, 1};
    slots["orange2"] = {1, 3};
    slots["orange3"] = {0, 2};
    slots["orange4"] = {0, 4};
  }
  return slots;
}

class LevelsTwoToThirty : public ::testing::TestWithParam<int> {};

TEST_P(LevelsTwoToThirty, CreateTheirRowsCopiesOnTheirBoardWithTheirReveal) {
  const int level = GetParam();
  const LevelFacts facts = FactsOf(level);
  const LevelData* row = fg::test::LevelOf(level);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Info(row->board).name, facts.board);
  LevelPlay p;
  const ordered_json d = Dump(p, level);

  EXPECT_EQ(d["board"], facts.board);
  if (facts.reveal) {
    EXPECT_EQ(d["reveal"], *facts.reveal);
  } else {
    EXPECT_TRUE(d["reveal"].is_null()) << d["reveal"];
  }
  EXPECT_TRUE(d["milestone"].is_null());

  // Four copies of each kind of the board, created kind by kind, copy 1 first.
  std::vector<std::string> created, expectedNames;
  for (auto it = d["copies"].begin(); it != d["copies"].end(); ++it) created.push_back(it.key());
  for (int k = 0; k < facts.kinds; ++k)
    for (int n = 1; n <= 4; ++n) expectedNames.push_back(kKinds[k] + std::to_string(n));
  ASSERT_EQ(created, expectedNames);

  // Every copy at its slot's point, but for the notes' copies, which stand 0.01 beside it.
  const BoardInfo& info = Info(*BoardFromName(facts.board));
  const auto slots = SlotsFromRow(*row, static_cast<int>(info.columns.size()));
  for (const std::string& name : expectedNames) {
    ASSERT_TRUE(slots.count(name)) << name << " has no slot in the row";
    const Slot s = slots.at(name);
    const SpawnColumn& col = info.columns[s.column];
    float x = col.x, y = col.y[s.row - 1];
    for (const MovedCopy& m : kMovedCopies)
      if (m.level == level && name == m.name) {
        EXPECT_NEAR(m.x, x, 0.0101f) << name;
        EXPECT_EQ(m.y, y) << name;
        x = m.x;
      }
    const ordered_json& at = d["copies"][name];
    EXPECT_NEAR(at[0].get<double>(), x, 1e-4) << name;
    EXPECT_NEAR(at[1].get<double>(), y, 1e-4) << name;
    EXPECT_EQ(at[2].get<double>(), 0) << name;
  }

  // `fruits`: the copies of the upper-row columns, kind by kind in the level's order.
  if (facts.listOrder.empty()) {
    EXPECT_TRUE(d["fruits"].is_null()) << d["fruits"];
  } else {
    std::vector<std::string> expected;
    for (const std::string& kind : facts.listOrder)
      for (int n = 1; n <= 4; ++n)
        if (slots.at(kind + std::to_string(n)).column < facts.upperColumns) expected.push_back(kind + std::to_string(n));
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(facts.upperColumns * 4));
    EXPECT_EQ(d["fruits"].get<std::vector<std::string>>(), expected);
  }

  // Over each glass with a column four copies, not all of one kind; the rightmost
  // glasses of the lowest row (one on the base board, two elsewhere) get none.
  const auto glasses = p.Glasses();
  ASSERT_EQ(static_cast<int>(glasses.size()), facts.glasses);
  float lowest = glasses[0]->position().y, highest = lowest;
  for (Object* g : glasses) {
    lowest = std::min(lowest, g->position().y);
    highest = std::max(highest, g->position().y);
  }
  std::map<Object*, std::vector<std::string>> over;
  for (auto it = d["copies"].begin(); it != d["copies"].end(); ++it) {
    const float x = it.value()[0].get<float>(), y = it.value()[1].get<float>();
    const float rowY = facts.upperColumns && y >= 14 ? highest : lowest;  // upper-row slots start at y 16
    Object* best = nullptr;
    for (Object* g : glasses)
      if (std::abs(g->position().y - rowY) < 0.01f &&
          (!best || std::abs(g->position().x - x) < std::abs(best->position().x - x)))
        best = g;
    ASSERT_NE(best, nullptr);
    EXPECT_LE(std::abs(best->position().x - x), 0.0301f) << it.key() << " stands over no glass";
    over[best].push_back(it.key().substr(0, it.key().size() - 1));
  }
  std::vector<Object*> lowRow;
  for (Object* g : glasses)
    if (std::abs(g->position().y - lowest) < 0.01f) lowRow.push_back(g);
  std::sort(lowRow.begin(), lowRow.end(), [](Object* a, Object* b) { return a->position().x < b->position().x; });
  const std::size_t empties = facts.board == "base" ? 1 : 2;
  for (Object* g : glasses) {
    const bool empty = std::find(lowRow.end() - empties, lowRow.end(), g) != lowRow.end();
    const auto& kinds = over[g];
    EXPECT_EQ(kinds.size(), empty ? 0u : 4u) << "glass at x " << g->position().x;
    if (!kinds.empty()) {
      EXPECT_FALSE(std::all_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return k == kinds[0]; }))
          << "the glass at x " << g->position().x << " starts complete";
    }
  }

  // The reveal hides the upper-row glasses and the listed copies, then shows them.
  std::set<std::string> listed;
  if (d["fruits"].is_array())
    for (const auto& n : d["fruits"]) listed.insert(n.get<std::string>());
  auto checkShown = [&](bool revealed, const char* when) {
    for (const std::string& name : expectedNames)
      EXPECT_EQ(p.Named(name)->activeInScene(), revealed || !listed.count(name)) << name << " " << when;
    for (Object* g : glasses) {
      const bool upper = facts.upperColumns && std::abs(g->position().y - highest) < 0.01f;
      EXPECT_EQ(g->activeInScene(), revealed || !upper) << "glass at x " << g->position().x << " " << when;
    }
  };
  checkShown(false, "at the start");
  if (facts.reveal) {
    p.Seconds(*facts.reveal - 0.05);
    checkShown(false, "just before the reveal");
    p.Seconds(0.1);
  }
  checkShown(true, "after the reveal");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsTwoToThirty, ::testing::Range(2, 31));

// ---------------------------------------------------------------- where copies land

struct Landing {
  const char* copy;
  Vec2 start;
  float glassX;
  bool upperRow;
  int fromTop;  // 1: the top fruit, 4: the bottom one
};

struct LandingCase {
  int level;
  std::vector<Landing> copies;
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << "level " << c.level; }

class WhereCopiesLand : public ::testing::TestWithParam<LandingCase> {};

// After the start button every copy lies in the glass under it, and each glass holds
// its column's kinds, row 1 on top.
TEST_P(WhereCopiesLand, InTheGlassAndPlaceTheRowGives) {
  const LandingCase& c = GetParam();
  LevelPlay p;
  p.Open(c.level);
  for (const Landing& l : c.copies) {
    Object* copy = p.Named(l.copy);
    ASSERT_NE(copy, nullptr) << l.copy;
    EXPECT_NEAR(copy->position().x, l.start.x, 1e-4) << l.copy;
    EXPECT_NEAR(copy->position().y, l.start.y, 1e-4) << l.copy;
  }
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  const auto glasses = p.Glasses();
  auto glassAt = [&](float x, bool upper) {
    for (std::size_t i = 0; i < glasses.size(); ++i)
      if (std::abs(glasses[i]->position().x - x) < 0.01f && (glasses[i]->position().y > 0) == upper)
        return static_cast<int>(i);
    return -1;
  };
  for (const Landing& l : c.copies) {
    const int g = glassAt(l.glassX, l.upperRow);
    ASSERT_GE(g, 0) << "no glass at x " << l.glassX;
    const auto contents = p.Contents(g);
    ASSERT_EQ(contents.size(), 4u) << "glass at x " << l.glassX;
    EXPECT_EQ(contents[4 - l.fromTop], l.copy) << "glass at x " << l.glassX;
  }
  const BoardInfo& info = Info(fg::test::LevelOf(c.level)->board);
  for (std::size_t col = 0; col < info.columns.size(); ++col) {
    std::istringstream in{fg::test::GlassView(*fg::test::LevelOf(c.level), col)};
    std::vector<std::string> view;
    for (std::string tag; in >> tag;) view.insert(view.begin(), tag);  // bottom first
    const int g = glassAt(info.columns[col].x, info.columns[col].upperRow);
    ASSERT_GE(g, 0);
    EXPECT_EQ(p.Kinds(g), view) << "column " << info.columns[col].letter;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WhereCopiesLand,
    ::testing::Values(
        // Row 3 of column g stands at y 5 and still ends third from the top.
        LandingCase{11, {{"strawberry4", {-2, 5}, -2, false, 3}}},
        // Copies 0.01 beside their column fall into its glass at their row's place.
        LandingCase{12,
                    {{"banana1", {-7.41f, 16}, -7.41f, true, 4},
                     {"banana2", {-2.41f, 28}, -2.42f, true, 1},
                     {"banana3", {-2.41f, 20}, -2.42f, true, 3},
                     {"banana4", {2.41f, 16}, 2.42f, true, 4}}},
        LandingCase{15, {{"banana2", {-2.41f, 20}, -2.42f, true, 3}, {"banana3", {2.41f, 20}, 2.42f, true, 3}}},
        // Oranges numbered in slot order over both rows.
        LandingCase{19,
                    {{"orange1", {0, 20}, 0, true, 3},
                     {"orange2", {3.5f, 16}, 3.5f, true, 4},
                     {"orange3", {-2, 5}, -2, false, 3},
                     {"orange4", {-2, 0}, -2, false, 4}}},
        // Three bananas in column a, the fourth on top of the lower row's first glass.
        LandingCase{24,
                    {{"banana1", {-7.41f, 28}, -7.41f, true, 1},
                     {"banana2", {-7.41f, 24}, -7.41f, true, 2},
                     {"banana3", {-7.41f, 20}, -7.41f, true, 3},
                     {"banana4", {-5.14f, 12}, -5.14f, false, 1}}}));

// ---------------------------------------------------------------- playing to the end

class ScriptedPlay : public ::testing::TestWithParam<int> {};

TEST_P(ScriptedPlay, SortsEveryKindIntoOneGlassAndShowsTheSuccessScreen) {
  const int level = GetParam();
  LevelPlay p;
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  test::SortState state = test::ReadGlasses(p);
  const auto moves = test::Solve(state);
  ASSERT_TRUE(moves.has_value()) << "no way to sort level " << level;
  ASSERT_FALSE(moves->empty());
  SolvedCheck* check = test::FindSolvedCheck(p.rt());
  ASSERT_NE(check, nullptr);
  ASSERT_NE(check->successScreen(), nullptr);
  for (std::size_t i = 0; i < moves->size(); ++i) {
    const test::SortMove m = (*moves)[i];
    EXPECT_FALSE(check->successScreen()->activeInScene()) << "shown before move " << i;
    state = test::Apply(state, m);
    p.Move(m.from, m.to);
    ASSERT_EQ(test::ReadGlasses(p), state) << "after move " << i << " (" << m.from << " -> " << m.to << ")";
  }
  p.Frames(2);
  for (FruitKind k : KindsOf(fg::test::LevelOf(level)->board))
    EXPECT_EQ(p.settings().GetInt(std::string(KindTag(k))), 1) << KindTag(k);
  EXPECT_TRUE(check->successScreen()->activeInScene());
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay, ::testing::Values(2, 4, 12, 30, 101));

// The search itself, on the start contents of levels of every board size: legal moves
// only, ending sorted; nothing for a board without a way out.
TEST(SortSearch, SortsEveryBoardSizeWithLegalMovesAndKnowsADeadEnd) {
  for (int level : {2, 3, 4, 5, 10, 17, 27, 30, 31, 101}) {
    const LevelData* row = fg::test::LevelOf(level);
    ASSERT_NE(row, nullptr) << level;
    const BoardInfo& info = Info(row->board);
    std::vector<std::vector<std::string>> glasses(info.glasses.size());
    for (std::size_t c = 0; c < info.columns.size(); ++c) {
      std::istringstream in{fg::test::GlassView(*row, c)};
      for (std::string tag; in >> tag;) glasses[c].insert(glasses[c].begin(), tag);
    }
    test::SortState s = test::StateFromNames(glasses);
    const auto moves = test::Solve(s);
    ASSERT_TRUE(moves.has_value()) << "level " << level;
    for (const test::SortMove& m : *moves) {
      ASSERT_TRUE(test::CanMove(s, m.from, m.to)) << "level " << level;
      s = test::Apply(s, m);
    }
    EXPECT_TRUE(test::IsSolved(s)) << "level " << level;
  }
  EXPECT_FALSE(test::Solve({{0, 1, 0, 1}, {1, 0, 1, 0}}).has_value());
  EXPECT_EQ(test::Solve({{0, 0, 0, 0}, {}, {1, 1, 1, 1}}), std::vector<test::SortMove>{});
  // A full glass takes nothing, a fruit of another kind takes nothing.
  EXPECT_FALSE(test::CanMove({{0}, {0, 0, 0, 0}}, 0, 1));
  EXPECT_FALSE(test::CanMove({{0}, {1}}, 0, 1));
  EXPECT_TRUE(test::CanMove({{0}, {0, 0, 0}}, 0, 1));
  EXPECT_TRUE(test::CanMove({{0}, {}}, 0, 1));
}

// ---------------------------------------------------------------- to the next level

class NextLevelFrom : public ::testing::TestWithParam<int> {};

// The start screens of levels 2 and 10 set the flags that say how many digits the scene
// name's number has; with them as a game up to level N leaves them, the next-level
// button opens level N + 1.
TEST_P(NextLevelFrom, OpensTheFollowingLevel) {
  const int level = GetParam();
  LevelPlay p;
  p.Open(2);
  if (level >= 10) p.Open(10);
  if (level != 2 && level != 10) p.Open(level);
  ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level));
  NavigationController* nav = FindNavigation(p.rt());
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->CallMethod("NextLevel"));
  p.Frames(1);
  EXPECT_EQ(p.rt().activeScene(), "Level" + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLevelFrom, ::testing::Range(2, 31));

}  // namespace
}  // namespace fg
