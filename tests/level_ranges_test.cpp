// Levels 2 to 400, range by range: what each level's scene creates when it starts, the
// reveal of the upper row, the arrangements the level notes write out, the milestones,
// full plays to the solved board and the way from each level to the next.
//
// The ranges are one table; a check that runs over every level of a range is one suite
// over the levels of the table, and the checks only some levels have are tables of cases.
// Every case is named after its level ("Level072"), so a failure says where it is.
//
// The checks come first, in fg::test, with what they share: the slot points of the boards
// the levels from 32 on stand on (a LevelRange says which board each level takes and how
// its scene is reached), where a row puts each copy, what a start creates, the written-out
// lists, the milestones, full plays and the walk by the next-level button. Each takes the
// range and one level or one case of a table. The suites follow, in fg.
//
// Sections:
//   checks: boards, ranges        the boards' slot points; a range and its levels
//   checks: slots and rows        where a row puts each copy
//   checks: what a start creates  the copies at their slots, the reveal of the upper row
//   checks: written-out tables    `fruits` lists, copies at slots, the kinds a reveal hides
//   checks: milestones            the milestone key stored before any fruit
//   checks: full plays            the glasses read, a scripted play to the solved board
//   checks: next level            the walk through the next-level button
//   names of cases, the ranges    "Level072"; the table of ranges from 32 on
//   levels 2 to 30                the early levels' own facts and their start
//   levels 32 to 400 ...          one suite per check over the ranges, then the tables of
//                                 cases: where copies land, written-out lists, slots and
//                                 points, kinds the reveal hides, glasses after the fall,
//                                 two copies at one slot, milestones, playing to the end,
//                                 to the next level
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/level_dump.h"
#include "bot.h"
#include "level_data_of.h"
#include "level_fixture.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/level_setup.h"
#include "play/navigation.h"
#include "screens/end_screens.h"
#include "solver.h"

namespace fg::test {
namespace {

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- checks: boards

// One slot column: the four slot points over one filled glass, rows 1 (top) to 4.
struct SlotColumn {
  char letter;
  float x;
  std::array<float, 4> y;
  bool upper;  // over the upper row of glasses
};

constexpr std::array<float, 4> kUpperRows = {28, 24, 20, 16};
constexpr std::array<float, 4> kLowerRows = {12, 8, 4, 0};
constexpr std::array<float, 4> kLowerRowsThirdAt5 = {12, 8, 5, 0};

// A board as the levels from 32 on use it.
struct RangeBoard {
  const char* name;
  // One column per filled glass, upper row first; column n stands over glass n (0-based)
  // in creation order.
  std::vector<SlotColumn> columns;
  std::size_t kinds;         // the first `kinds` of kCreationOrder
  std::size_t glasses;
  std::size_t upperGlasses;
  std::size_t upperCopies;   // copies over the upper row: the length of `fruits`
  std::array<float, 2> emptyGlassesX;  // the two lower-row glasses that start empty
  SolvedCheck* (*solvedCheck)(Object& background);
};

template <class Check>
SolvedCheck* SolvedCheckOf(Object& background) {
  Check* c = background.Get<Check>();
  return c ? &c->check : nullptr;
}

const RangeBoard kLv10Board = {
    "Lv10",
    {{'a', -7, kUpperRows, true}, {'b', -3.5f, kUpperRows, true}, {'c', 0, kUpperRows, true},
     {'d', 3.5f, kUpperRows, true}, {'e', 7, kUpperRows, true}, {'f', -6, kLowerRows, false},
     {'g', -2, kLowerRowsThirdAt5, false}},
    7, 9, 5, 20, {2, 6}, SolvedCheckOf<CheckSuccessLv10>};

const RangeBoard kLv31Board = {
    "Lv31",
    {{'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true}, {'c', -1.5f, kUpperRows, true},
     {'d', 1.5f, kUpperRows, true}, {'e', 4.5f, kUpperRows, true}, {'f', 7.5f, kUpperRows, true},
     {'g', -7, kLowerRows, false}, {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}},
    9, 11, 6, 24, {3.5f, 7}, SolvedCheckOf<CheckSuccessLv31>};

const RangeBoard kLv101Board = {
    "Lv101",
    {{'a', -7.8f, kUpperRows, true}, {'b', -5.2f, kUpperRows, true}, {'c', -2.6f, kUpperRows, true},
     {'d', 0, kUpperRows, true}, {'e', 2.6f, kUpperRows, true}, {'f', 5.2f, kUpperRows, true},
     {'g', 7.8f, kUpperRows, true}, {'h', -7.8f, kLowerRows, false}, {'i', -5.2f, kLowerRows, false},
     {'j', -2.6f, kLowerRows, false}, {'k', 0, kLowerRows, false}, {'l', 2.6f, kLowerRows, false}},
    12, 14, 7, 28, {5.2f, 7.8f}, SolvedCheckOf<CheckSuccessLv101>};

// The kinds in creation order; a board with K kinds has the first K.
const Names kCreationOrder = {"orange", "cherry",   "banana", "melon",      "apple",     "strawberry",
                                     "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
// The kinds in the order `fruits` lists them.
const Names kListOrder = {"apple",    "banana",  "cherry", "orange",     "melon",     "strawberry",
                                 "eggplant", "pumpkin", "grape",  "blackberry", "blueberry", "manggoes"};

constexpr std::array<const char*, 4> kMilestoneKeys = {"level50", "level100", "level150", "level200"};

// The key a level stores its milestone under, or nothing.
const char* MilestoneOf(int level) {
  switch (level) {
    case 50: return "level50";
    case 100: return "level100";
    case 150: return "level150";
    case 200: return "level200";
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- checks: ranges

// A level that starts two copies at one slot and leaves another slot of that column empty.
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

// From level 101 on the odd levels stand on Lv101, the even ones on Lv31.
const RangeBoard& BoardFromLevel101On(int level) { return level % 2 == 1 ? kLv101Board : kLv31Board; }

struct LevelRange {
  int first;
  int last;
  const RangeBoard& (*boardOf)(int level);
  // Whether a player reaches these levels with the scene number read from three digits, as
  // from level 100 on, or from two.
  bool threeDigits;
  // The levels of the range that start two copies at one slot; every other slot of every
  // level starts exactly one copy.
  std::span<const SharedSlot> sharedSlots = {};

  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (int n = first; n <= last; ++n) levels.push_back(n);
    return levels;
  }
  Names KindsOf(int level) const {
    return Names(kCreationOrder.begin(), kCreationOrder.begin() + static_cast<std::ptrdiff_t>(boardOf(level).kinds));
  }
  const SharedSlot* SharedSlotOf(int level) const {
    for (const SharedSlot& s : sharedSlots)
      if (s.level == level) return &s;
    return nullptr;
  }
};

// ---------------------------------------------------------------- checks: slots and rows

struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
  std::string name() const { return std::to_string(row) + column->letter; }
};

// "3h": row 3 of column h.
Slot SlotNamed(const RangeBoard& board, const std::string& name) {
  if (name.size() != 2 || name[0] < '1' || name[0] > '4' || name[1] < 'a' ||
      static_cast<std::size_t>(name[1] - 'a') >= board.columns.size())
    throw std::invalid_argument("no slot " + name + " on " + board.name);
  return {&board.columns[static_cast<std::size_t>(name[1] - 'a')], name[0] - '0'};
}

// The entries of each slot column of a level's row, rows 1 to 4: a kind tag, "-" for a
// slot where nothing starts, "a/b" for two copies at one slot.
std::vector<Names> ColumnsOfRow(const LevelData& row, const RangeBoard& board) {
  std::vector<Names> out;
  for (std::size_t c = 0; c < board.columns.size(); ++c) {
    std::istringstream in{fg::test::GlassView(row, c)};
    Names entries;
    for (std::string entry; in >> entry;) entries.push_back(entry);
    out.push_back(entries);
  }
  return out;
}

// The kind tags an entry starts: none for "-", two for "a/b".
Names TagsOf(const std::string& entry) {
  Names tags;
  if (entry == "-") return tags;
  std::istringstream parts{entry};
  for (std::string tag; std::getline(parts, tag, '/');) tags.push_back(tag);
  return tags;
}

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column.
std::map<std::string, Slot> SlotsOfRow(const LevelData& row, const RangeBoard& board) {
  const auto entries = ColumnsOfRow(row, board);
  std::map<std::string, int> count;
  std::map<std::string, Slot> slots;
  for (std::size_t c = 0; c < entries.size(); ++c)
    for (std::size_t r = 0; r < entries[c].size() && r < 4; ++r)
      for (const std::string& tag : TagsOf(entries[c][r]))
        slots[tag + std::to_string(++count[tag])] = {&board.columns[c], static_cast<int>(r) + 1};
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

// "orange1 1f orange2 3f" as copy and slot pairs.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in{text};
  for (std::string a, b; in >> a >> b;) out.emplace_back(a, b);
  return out;
}

// ---------------------------------------------------------------- checks: what a start creates

nlohmann::ordered_json Dump(LevelPlay& p, int level) {
  return nlohmann::ordered_json::parse(DumpLevel(p.rt(), level));
}

Names FruitsOf(const nlohmann::ordered_json& dump) {
  Names out;
  for (const auto& f : dump.at("fruits")) out.push_back(f.is_null() ? "null" : f.get<std::string>());
  return out;
}

bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

// Whether a dumped start point is `point`.
bool AtPoint(const nlohmann::ordered_json& at, Vec3 point) {
  return std::abs(at[0].get<double>() - point.x) < 1e-4 && std::abs(at[1].get<double>() - point.y) < 1e-4 &&
         at[2].get<double>() == point.z;
}

void ExpectCopyAt(const nlohmann::ordered_json& copies, const std::string& name, Vec3 point,
                         const std::string& where) {
  ASSERT_TRUE(copies.contains(name)) << name;
  const auto& at = copies.at(name);
  EXPECT_NEAR(at[0].get<double>(), point.x, 1e-4) << name << " at " << where;
  EXPECT_NEAR(at[1].get<double>(), point.y, 1e-4) << name << " at " << where;
  EXPECT_EQ(at[2].get<double>(), point.z) << name << " at " << where;
}

// Each copy of "orange1 1f orange2 3f ..." starts at its slot's point.
void ExpectCopiesAtSlots(const nlohmann::ordered_json& copies, const RangeBoard& board,
                                const std::string& text) {
  std::istringstream in{text};
  std::size_t words = 0;
  for (std::string w; in >> w;) ++words;
  ASSERT_EQ(words % 2, 0u) << "copies and slots pair up: " << text;
  for (const auto& [name, slot] : Pairs(text)) ExpectCopyAt(copies, name, SlotNamed(board, slot).point(), slot);
}

// The flags a player reaching the range's levels has: the number of digits the next-level
// button reads from the scene name.
void ArriveAt(LevelPlay& p, const LevelRange& range) {
  p.settings().SetString("isLevel10", range.threeDigits ? "false" : "true");
  p.settings().SetString("isLevel100", range.threeDigits ? "true" : "false");
}

// Brings the level from its start to the fruits lying in the glasses.
void StartAndSettle(LevelPlay& p, const LevelRange& range, int level) {
  ArriveAt(p, range);
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
}

// Board, reveal, notes, copies with their names and start points, `fruits` and the
// milestone: what the level's number, its row and the board's slot points give.
void CheckLevelStart(const LevelRange& range, int level) {
  const LevelData* row = fg::test::LevelOf(level);
  ASSERT_NE(row, nullptr);
  const RangeBoard& board = range.boardOf(level);
  EXPECT_EQ(Info(row->board).name, board.name);
  EXPECT_EQ(row->reveal, 0.5f);
  // Only the milestones and the copies that share a slot depart from the rules.
  const char* milestone = MilestoneOf(level);
  EXPECT_EQ(row->milestone, milestone ? milestone : "");
  EXPECT_TRUE(row->moved.empty());
  EXPECT_TRUE(row->numbered.empty());
  EXPECT_TRUE(row->fruitsTwice.empty());
  EXPECT_EQ(row->fruitsOrder.size(), static_cast<std::size_t>(board.kinds));
  for (std::size_t i = 0; i < row->fruitsOrder.size(); ++i) EXPECT_EQ(KindTag(row->fruitsOrder[i]), kListOrder[i]);
  const auto view = ColumnsOfRow(*row, board);
  for (std::size_t c = 0; c < view.size(); ++c)
    for (std::size_t r = 0; r < view[c].size(); ++r) {
      const std::string slot = std::to_string(r + 1) + board.columns[c].letter;
      const SharedSlot* s = range.SharedSlotOf(level);
      if (s && slot == s->slot) {
        EXPECT_EQ(view[c][r], std::string(s->first).substr(0, std::string(s->first).size() - 1) + "/" +
                                  std::string(s->second).substr(0, std::string(s->second).size() - 1));
      } else if (s && slot == s->emptySlot) {
        EXPECT_EQ(view[c][r], "-");
      } else {
        EXPECT_EQ(TagsOf(view[c][r]).size(), 1u) << "slot " << slot;
      }
    }
  // No column starts with four copies of one kind: no glass is complete before the first move.
  const auto columns = ColumnsOfRow(*row, board);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    ASSERT_EQ(columns[c].size(), 4u) << "column " << board.columns[c].letter;
    EXPECT_GT(std::set<std::string>(columns[c].begin(), columns[c].end()).size(), 1u)
        << "column " << board.columns[c].letter << " holds one kind";
  }

  LevelPlay p;
  const nlohmann::ordered_json d = Dump(p, level);
  EXPECT_EQ(d.at("board"), board.name);
  EXPECT_EQ(d.at("reveal"), 0.5);
  // The dump shows the same milestone.
  if (milestone) {
    EXPECT_EQ(d.at("milestone"), milestone);
  } else {
    EXPECT_TRUE(d.at("milestone").is_null());
  }
  for (const char* key : kMilestoneKeys) {
    if (!milestone || std::string(key) != milestone) {
      EXPECT_FALSE(p.settings().Has(key)) << key;
    }
  }

  // Created kind by kind in creation order, copies 1 to 4, each at its slot.
  const auto slots = SlotsOfRow(*row, board);
  Names expectedOrder;
  for (const std::string& kind : range.KindsOf(level))
    for (int n = 1; n <= 4; ++n) expectedOrder.push_back(kind + std::to_string(n));
  Names created;
  for (const auto& [name, at] : d.at("copies").items()) {
    created.push_back(name);
    auto slot = slots.find(name);
    if (slot == slots.end()) {
      ADD_FAILURE() << name << " has no slot in the row";
      continue;
    }
    ExpectCopyAt(d.at("copies"), name, slot->second.point(), slot->second.name());
  }
  EXPECT_EQ(created, expectedOrder);
  EXPECT_EQ(slots.size(), expectedOrder.size()) << "the row names each kind four times";

  // Every slot point starts one copy, bar a shared and an empty slot; the two rightmost
  // lower-row glasses get none.
  std::map<std::pair<float, float>, int> atPoint;
  for (const auto& [name, at] : d.at("copies").items()) {
    ++atPoint[{at[0].get<float>(), at[1].get<float>()}];
    for (float x : board.emptyGlassesX)
      EXPECT_FALSE(std::abs(at[0].get<float>() - x) < 1e-4f && at[1].get<float>() <= 12)
          << name << " over an empty glass";
  }
  const SharedSlot* shared = range.SharedSlotOf(level);
  for (const SlotColumn& column : board.columns)
    for (int r = 1; r <= 4; ++r) {
      const std::string name = std::to_string(r) + column.letter;
      const int expected = shared && name == shared->slot ? 2 : shared && name == shared->emptySlot ? 0 : 1;
      const auto it = atPoint.find({column.x, column.y[r - 1]});
      EXPECT_EQ(it == atPoint.end() ? 0 : it->second, expected) << "slot " << name;
    }

  // `fruits`: the copies over the upper row, kind by kind in list order, numbers ascending.
  Names upper;
  for (const std::string& kind : kListOrder)
    for (int n = 1; n <= 4; ++n)
      if (auto it = slots.find(kind + std::to_string(n)); it != slots.end() && it->second.column->upper)
        upper.push_back(it->first);
  EXPECT_EQ(FruitsOf(d), upper);
  EXPECT_EQ(upper.size(), board.upperCopies);
}

// The reveal hides exactly the upper-row glasses and the `fruits` copies, the ones over
// them, for 0.5 s, once, and then shows them where they were; the lower row stays shown
// throughout.
void CheckUpperRowReveal(const LevelRange& range, int level) {
  const RangeBoard& board = range.boardOf(level);
  LevelPlay p;
  const nlohmann::ordered_json d = Dump(p, level);
  const Names listed = FruitsOf(d);
  const std::set<std::string> hiddenCopies(listed.begin(), listed.end());
  ASSERT_EQ(hiddenCopies.size(), listed.size()) << "each copy listed once";

  std::vector<Object*> copies;
  std::map<Object*, Vec3> startedAt;
  p.rt().ForEachObject([&](Object& o) {
    if (KindFromTag(o.tag())) copies.push_back(&o);
  });
  ASSERT_EQ(copies.size(), board.kinds * 4);
  // The listed copies are the ones that start above the upper row (rows at y 16 to 28).
  for (Object* c : copies) {
    startedAt[c] = c->position();
    EXPECT_EQ(hiddenCopies.count(c->name()) == 1, c->position().y > 14) << c->name() << " at y " << c->position().y;
  }
  const auto glasses = p.Glasses();
  ASSERT_EQ(glasses.size(), board.glasses);
  auto expectHidden = [&](bool upperHidden, const char* when) {
    std::size_t upperGlasses = 0, hiddenGlasses = 0, hidden = 0;
    for (Object* g : glasses) {
      upperGlasses += IsUpperRowGlass(*g);
      hiddenGlasses += !g->activeSelf();
      EXPECT_EQ(g->activeSelf(), !(upperHidden && IsUpperRowGlass(*g))) << when << ", glass at x " << g->position().x;
    }
    EXPECT_EQ(upperGlasses, board.upperGlasses);
    EXPECT_EQ(hiddenGlasses, upperHidden ? board.upperGlasses : 0u) << when;
    for (Object* c : copies) {
      hidden += !c->activeSelf();
      EXPECT_EQ(c->activeSelf(), !(upperHidden && hiddenCopies.count(c->name()))) << when << ", " << c->name();
    }
    EXPECT_EQ(hidden, upperHidden ? board.upperCopies : 0u) << when;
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

// ---------------------------------------------------------------- checks: written-out tables

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

// The whole `fruits` list, as the dump reports it and as the set-up component holds it.
void CheckFruitList(const ListCase& c) {
  LevelPlay p;
  const nlohmann::ordered_json d = Dump(p, c.level);
  EXPECT_EQ(FruitsOf(d), Expand(c.fruits));
  FruitSetup* setup = FindFruitSetup(*p.rt().FindWithTag("background"), c.level);
  ASSERT_NE(setup, nullptr);
  Names held;
  for (const ObjectRef& f : setup->fruits) held.push_back(f ? f->name() : "null");
  EXPECT_EQ(held, Expand(c.fruits));
}

struct SlotCase {
  int level;
  const char* slots;  // "orange1 1f orange2 3f ...": copy and slot, row first
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << "level " << c.level; }

void CheckCopiesAtSlots(const LevelRange& range, const SlotCase& c) {
  LevelPlay p;
  ExpectCopiesAtSlots(Dump(p, c.level).at("copies"), range.boardOf(c.level), c.slots);
}

struct RevealCase {
  int level;
  const char* hidden;  // "apple 0 banana 4": how many copies of the kind the reveal hides
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << "level " << c.level; }

// Counted on the copies themselves while the reveal runs: as many of a kind's four copies
// hidden as `fruits` lists, and 0.5 s later every copy of the level in sight.
void CheckRevealedKinds(const LevelRange& range, const RevealCase& c) {
  LevelPlay p;
  const Names listed = FruitsOf(Dump(p, c.level));
  std::map<std::string, int> hidden, all, inList;
  p.rt().ForEachObject([&](Object& o) {
    if (!KindFromTag(o.tag())) return;
    ++all[o.tag()];
    hidden[o.tag()] += o.activeSelf() ? 0 : 1;
  });
  for (const std::string& name : listed) ++inList[name.substr(0, name.find_first_of("0123456789"))];
  std::istringstream in{c.hidden};
  std::string kind;
  int n = 0;
  int kinds = 0;
  while (in >> kind >> n) {
    ++kinds;
    EXPECT_EQ(all[kind], 4) << kind;
    EXPECT_EQ(hidden[kind], n) << kind;
    EXPECT_EQ(inList[kind], n) << kind << " in `fruits`";
  }
  EXPECT_GT(kinds, 0) << "no kind in \"" << c.hidden << "\"";
  p.Seconds(0.5 + 2 * Runtime::kHeadlessFrame);
  for (const std::string& k : range.KindsOf(c.level))
    for (int copy = 1; copy <= 4; ++copy) {
      Object* o = p.Named(k + std::to_string(copy));
      EXPECT_TRUE(o && o->activeSelf()) << k << copy << " after the reveal";
    }
}

// ---------------------------------------------------------------- checks: milestones

// Reads the milestone keys whenever a fruit is created.
class MilestoneProbe : public Component {
 public:
  void Created() override {
    std::string seen;
    for (const char* key : kMilestoneKeys)
      seen += std::string(key) + "=" + runtime().settings().GetString(key, "unset") + " ";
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

// Every start, the first and a retry, stores "true" under the level's key before the first
// fruit exists, whatever the key held; no other milestone key is touched.
void CheckMilestoneStoredBeforeAnyFruit(const LevelRange& range, const MilestoneCase& c) {
  ASSERT_NE(MilestoneOf(c.level), nullptr) << "level " << c.level << " has no milestone";
  const std::string key = MilestoneOf(c.level);
  LevelPlay p;
  p.rt().registry().Add<MilestoneProbe>("MilestoneProbe");
  for (const std::string& kind : range.KindsOf(c.level)) {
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
  const std::size_t copies = range.KindsOf(c.level).size() * 4;

  setBefore();
  MilestoneProbe::log().clear();
  ArriveAt(p, range);
  p.Open(c.level);
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(copies, expected)) << "first start";
  EXPECT_EQ(p.settings().GetString(key), "true");

  setBefore();
  MilestoneProbe::log().clear();
  NavigationController* nav = FindNavigation(p.rt());
  ASSERT_NE(nav, nullptr);
  nav->RepeatfromStart();
  p.Frames(2);
  ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(c.level));
  EXPECT_EQ(MilestoneProbe::log(), std::vector<std::string>(copies, expected)) << "retry";
  EXPECT_EQ(p.settings().GetString(key), "true");
}

// ---------------------------------------------------------------- checks: full plays

// The glasses' contents as kind numbers, bottom first (-1: not a fruit).
SortState ReadGlasses(LevelPlay& p) {
  SortState s;
  for (std::size_t i = 0; i < p.Glasses().size(); ++i) {
    GlassStack g;
    for (const std::string& tag : p.Kinds(static_cast<int>(i))) {
      auto kind = KindFromTag(tag);
      g.push_back(kind ? static_cast<int>(*kind) : -1);
    }
    s.push_back(std::move(g));
  }
  return s;
}

std::string DescribeGlasses(const SortState& s) {
  std::string out;
  for (const GlassStack& g : s) {
    out += "[";
    for (int k : g) out += (k >= 0 ? std::string(KindTag(static_cast<FruitKind>(k))) : "?") + " ";
    out += "] ";
  }
  return out;
}

// What the row says each glass holds once the fruits have fallen, bottom first: the glass
// under column n receives rows 4 to 1 of that column, the rest nothing. The two copies of
// one slot fall in either order, so a glass that gets them is compared kind for kind.
void ExpectFallenAsTheRowSays(const SortState& state, const LevelData& row, const RangeBoard& board) {
  ASSERT_EQ(state.size(), board.glasses) << DescribeGlasses(state);
  const auto columns = ColumnsOfRow(row, board);
  for (std::size_t g = 0; g < state.size(); ++g) {
    GlassStack expected;
    bool eitherOrder = false;
    if (g < columns.size())
      for (auto it = columns[g].rbegin(); it != columns[g].rend(); ++it) {
        const Names tags = TagsOf(*it);
        eitherOrder = eitherOrder || tags.size() > 1;
        for (const std::string& tag : tags) expected.push_back(static_cast<int>(*KindFromTag(tag)));
      }
    GlassStack held = state[g];
    if (eitherOrder) {
      std::sort(expected.begin(), expected.end());
      std::sort(held.begin(), held.end());
    }
    EXPECT_EQ(held, expected) << "glass " << g << ": " << DescribeGlasses(state);
  }
}

// From the fall to the solved board through real taps: the glasses hold what the row puts
// over them, a searched move sequence is played with the glasses checked after every move,
// then every kind is marked and the board's success screen shows, on level 400 the last
// level's own.
void CheckScriptedPlay(const LevelRange& range, int level) {
  const LevelData* row = fg::test::LevelOf(level);
  ASSERT_NE(row, nullptr);
  const RangeBoard& board = range.boardOf(level);
  LevelPlay p;
  ASSERT_NO_FATAL_FAILURE(StartAndSettle(p, range, level));
  SortState state = ReadGlasses(p);
  ASSERT_NO_FATAL_FAILURE(ExpectFallenAsTheRowSays(state, *row, board));
  for (const GlassStack& g : state) EXPECT_TRUE(g.empty() || g.size() == 4) << DescribeGlasses(state);

  const auto moves = Solve(state);
  ASSERT_TRUE(moves) << "no solution from " << DescribeGlasses(state);
  Object* bg = p.rt().FindWithTag("background");
  ASSERT_NE(bg, nullptr);
  SolvedCheck* check = board.solvedCheck(*bg);
  ASSERT_NE(check, nullptr) << "no solved-board check of " << board.name;
  ASSERT_NE(check->successScreen(), nullptr);
  for (std::size_t i = 0; i < moves->size(); ++i) {
    const SortMove m = (*moves)[i];
    EXPECT_FALSE(check->successScreen()->activeSelf()) << "shown before move " << i;
    ASSERT_TRUE(CanMove(state, m.from, m.to)) << "move " << i;
    state = Apply(state, m);
    p.Move(m.from, m.to);
    const SortState now = ReadGlasses(p);
    ASSERT_EQ(now, state) << "after move " << i << " (" << m.from << " -> " << m.to << "): " << DescribeGlasses(now);
  }
  ASSERT_TRUE(IsSolved(state));
  p.Frames(3);
  for (const std::string& kind : range.KindsOf(level)) EXPECT_EQ(p.settings().GetInt(kind), 1) << kind;
  EXPECT_TRUE(check->successScreen()->activeSelf());
  EXPECT_EQ(check->successScreen()->Get<CanvasSuccessControllerLv400>() != nullptr, level == 400);
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level" + std::to_string(level + 1));
}

// ---------------------------------------------------------------- checks: next level

// The next-level button leads from level `from` through every level up to `to`, with the
// flags a player reaching the range has; level 100's start screen switches them to three
// digits.
void WalkByNextLevel(LevelPlay& p, const LevelRange& range, int from, int to) {
  ArriveAt(p, range);
  p.MakeMusic();
  p.rt().OpenScene("Level" + std::to_string(from));
  for (int level = from; level < to; ++level) {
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
}  // namespace fg::test

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::AtPoint;
using test::Dump;
using test::Expand;
using test::ExpectCopyAt;
using test::FruitsOf;
using test::IsUpperRowGlass;
using test::LevelPlay;
using test::ListCase;
using test::MilestoneCase;
using test::Names;
using test::RevealCase;
using test::SharedSlot;
using test::SlotCase;
using test::SlotNamed;

// ---------------------------------------------------------------- names of cases

// "Level072": the name of a case of one level.
std::string LevelName(int level) {
  std::string digits = std::to_string(level);
  return "Level" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// The name of a case in a table of one case per level.
struct NamedByLevel {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (std::is_same_v<Case, int>) {
      return LevelName(info.param);
    } else {
      return LevelName(info.param.level);
    }
  }
};

// ---------------------------------------------------------------- the ranges

// Levels 32 to 100 stand on two boards: multiples of 3 below 100 on Lv10, the rest on Lv31.
const test::RangeBoard& BoardFrom32To100(int level) {
  return level < 100 && level % 3 == 0 ? test::kLv10Board : test::kLv31Board;
}

// The two levels that start two copies at one slot and leave another slot of that column
// empty.
const SharedSlot kSharedSlots[] = {
    {328, "strawberry1", "eggplant1", "4b", "3b", true, {nullptr, nullptr}, {"pumpkin2", "pumpkin1"}},
    {330, "cherry3", "melon2", "1g", "4g", false, {"melon4", "melon3"}, {nullptr, nullptr}}};

// The ranges from level 32 on, each reached with the scene number read from the digits a
// player's flags give: two as level 10's start screen leaves them, three from level 100 on.
// Levels 2 to 30 stand on boards of their own and have their own checks (below); levels 31
// and 101 open boards and are checked with them.
const test::LevelRange kRanges[] = {
    {32, 100, BoardFrom32To100, false},
    {102, 160, test::BoardFromLevel101On, true},
    {161, 250, test::BoardFromLevel101On, true},
    {251, 400, test::BoardFromLevel101On, true, kSharedSlots},
};

// The range of a level from 32 on.
const test::LevelRange& RangeOf(int level) {
  for (const test::LevelRange& range : kRanges)
    if (level >= range.first && level <= range.last) return range;
  throw std::out_of_range("level " + std::to_string(level) + " is in no range");
}

std::vector<int> EveryLevelOfTheRanges() {
  std::vector<int> levels;
  for (const test::LevelRange& range : kRanges)
    for (int level : range.Levels()) levels.push_back(level);
  return levels;
}

// ---------------------------------------------------------------- levels 2 to 30

namespace early {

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

// Board, reveal, copies with their names and start points, `fruits`, the glasses each
// column stands over, and the reveal hiding and then showing the upper row.
void CheckLevelStart(int level) {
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

}  // namespace early

class LevelsTwoToThirty : public ::testing::TestWithParam<int> {};

TEST_P(LevelsTwoToThirty, CreateTheirRowsCopiesOnTheirBoardWithTheirReveal) { early::CheckLevelStart(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Levels, LevelsTwoToThirty, ::testing::Range(2, 31), NamedByLevel());

// ---------------------------------------------------------------- levels 32 to 400

class LevelsOfTheRanges : public ::testing::TestWithParam<int> {};

TEST_P(LevelsOfTheRanges, CreateFourCopiesOfEachKindAtTheSlotsTheirRowGives) {
  test::CheckLevelStart(RangeOf(GetParam()), GetParam());
}

TEST_P(LevelsOfTheRanges, HideTheUpperRowForHalfASecond) { test::CheckUpperRowReveal(RangeOf(GetParam()), GetParam()); }

INSTANTIATE_TEST_SUITE_P(All, LevelsOfTheRanges, ::testing::ValuesIn(EveryLevelOfTheRanges()), NamedByLevel());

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

const LandingCase kLandings[] = {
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
                 {"banana4", {-5.14f, 12}, -5.14f, false, 1}}}
};

INSTANTIATE_TEST_SUITE_P(Rows, WhereCopiesLand, ::testing::ValuesIn(kLandings), NamedByLevel());

// ---------------------------------------------------------------- written-out lists

class FruitLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(FruitLists, AreTheOnesTheLevelSceneKeeps) { test::CheckFruitList(GetParam()); }

const ListCase kFruitLists[] = {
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
    ListCase{100, "apple1-4 banana1 cherry1-4 orange1-2 melon1-2 strawberry1-2 eggplant1-4 pumpkin1-3 grape1-2"},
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
                  "blackberry1-3 blueberry1 manggoes1-2"},
    ListCase{168, "apple1-3 banana1-3 cherry1-3 orange1-4 melon1 strawberry1-2 eggplant1-4 pumpkin1-2 grape1-2"},
    // No banana and no strawberry over the upper row.
    ListCase{198, "apple1-3 cherry1-2 orange1-4 melon1-4 eggplant1-3 pumpkin1-4 grape1-4"},
    ListCase{251, "apple1-2 banana1-3 cherry1-3 orange1-2 melon1-2 strawberry1-3 eggplant1-4 pumpkin1-2 grape1-2 "
                  "blackberry1 blueberry1-2 manggoes1-2"},
    ListCase{252, "apple1-4 banana1 cherry1-2 orange1-3 melon1-3 strawberry1-3 eggplant1-4 pumpkin1-2 grape1-2"},
    ListCase{284, "apple1-3 banana1-4 cherry1-3 orange1-4 melon1-2 strawberry1-2 eggplant1-3 pumpkin1-2 grape1"},
    ListCase{371, "apple1-3 banana1-4 cherry1-3 orange1 melon1 strawberry1-2 eggplant1-3 pumpkin1 grape1 "
                  "blackberry1 blueberry1-4 manggoes1-4"},
    ListCase{372, "apple1-4 banana1-3 cherry1-4 orange1-2 melon1-2 strawberry1-2 eggplant1-2 pumpkin1-3 grape1-2"}
};

INSTANTIATE_TEST_SUITE_P(Levels, FruitLists, ::testing::ValuesIn(kFruitLists), NamedByLevel());

struct KindCase {
  int level;
  const char* kind;
  const char* listed;  // that kind's copies in `fruits`, in the notation of Expand; "" for none
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.kind; }

class KindsInFruits : public ::testing::TestWithParam<KindCase> {};

// Which copies of one kind the list holds, and that the others are all there: the level
// notes name the kinds that stand apart.
TEST_P(KindsInFruits, ListTheUpperRowCopiesOfTheKind) {
  const KindCase& c = GetParam();
  const test::LevelRange& range = RangeOf(c.level);
  LevelPlay p;
  const Names fruits = FruitsOf(Dump(p, c.level));
  Names ofKind;
  std::set<std::string> kinds;
  for (const std::string& f : fruits) {
    const std::string kind = f.substr(0, f.find_first_of("0123456789"));
    kinds.insert(kind);
    if (kind == c.kind) ofKind.push_back(f);
  }
  EXPECT_EQ(ofKind, Expand(c.listed));
  for (const std::string& kind : range.KindsOf(c.level)) {
    if (kind != c.kind) {
      EXPECT_EQ(kinds.count(kind), 1u) << kind << " has no copy in the list";
    }
  }
  EXPECT_EQ(fruits.size(), range.boardOf(c.level).upperCopies);
}

const KindCase kKindsInFruits[] = {
    KindCase{169, "banana", ""}, KindCase{172, "melon", "melon1-4"},
    KindCase{172, "strawberry", "strawberry1-4"}, KindCase{172, "orange", "orange1"},
    KindCase{175, "eggplant", "eggplant1-2"}, KindCase{179, "blueberry", "blueberry1-4"},
    KindCase{180, "grape", "grape1"}, KindCase{180, "strawberry", "strawberry1-4"},
    KindCase{191, "orange", "orange1-3"}, KindCase{192, "grape", "grape1"},
    KindCase{193, "grape", ""}, KindCase{201, "grape", ""},
    KindCase{209, "grape", ""}, KindCase{217, "grape", ""},
    KindCase{220, "grape", ""}, KindCase{214, "cherry", ""},
    KindCase{218, "banana", ""}, KindCase{221, "pumpkin", ""}
};

INSTANTIATE_TEST_SUITE_P(Levels, KindsInFruits, ::testing::ValuesIn(kKindsInFruits),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                           return LevelName(info.param.level) + "_" + info.param.kind;
                         });

// Where single lists begin or end, as the level notes write them.
TEST(FruitListsOfLevels191And192, BeginAndEndWhereTheNotesSay) {
  LevelPlay p;
  const Names at191 = FruitsOf(Dump(p, 191));
  ASSERT_GE(at191.size(), 4u);
  EXPECT_EQ(Names(at191.begin(), at191.begin() + 4), Expand("apple1-3 banana1"));
  const Names at192 = FruitsOf(Dump(p, 192));
  ASSERT_FALSE(at192.empty());
  EXPECT_EQ(at192.back(), "grape1");
}

// ---------------------------------------------------------------- written-out slots and points

class CopySlots : public ::testing::TestWithParam<SlotCase> {};

// Copies start at the slots the numbering gives them, column letter before row.
TEST_P(CopySlots, AreWhereTheCopiesStart) { test::CheckCopiesAtSlots(RangeOf(GetParam().level), GetParam()); }

const SlotCase kCopySlots[] = {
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
    SlotCase{159, "banana4 1g grape1 4b blueberry1 4e"},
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
                  "orange1 1c orange2 1i orange3 1k orange4 4l"}
};

INSTANTIATE_TEST_SUITE_P(Levels, CopySlots, ::testing::ValuesIn(kCopySlots), NamedByLevel());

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

class CopyAtItsSlot : public ::testing::TestWithParam<CopyCase> {};

// The numbering runs across columns a, b, … and within a column from row 1 down; a copy
// starts at its slot's point and is listed when that slot is over the upper row.
TEST_P(CopyAtItsSlot, StartsThereAndIsListedOverTheUpperRow) {
  const CopyCase& c = GetParam();
  LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  const Vec3 point = c.point ? *c.point : SlotNamed(RangeOf(c.level).boardOf(c.level), c.slot).point();
  ExpectCopyAt(d.at("copies"), c.copy, point, c.slot);
  const Names fruits = FruitsOf(d);
  EXPECT_EQ(std::count(fruits.begin(), fruits.end(), c.copy), c.listed ? 1 : 0);
}

const CopyCase kCopiesAtSlots[] = {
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
    At(222, "orange3", "1g", false), At(222, "orange4", "2g", false)
};

INSTANTIATE_TEST_SUITE_P(Levels, CopyAtItsSlot, ::testing::ValuesIn(kCopiesAtSlots),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           return LevelName(info.param.level) + "_" + info.param.copy;
                         });

// Start points written out as numbers: row 3 of the Lv31 columns h and i lies at y 5, row 3
// of the Lv101 lower row at y 4, and level 124's apples stand at the top of their columns.
struct PointCase {
  int level;
  std::vector<std::pair<const char*, Vec3>> points;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << "level " << c.level; }

class StartPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(StartPoints, AreWhereTheCopiesStart) {
  const PointCase& c = GetParam();
  LevelPlay p;
  const ordered_json copies = Dump(p, c.level).at("copies");
  for (const auto& [name, point] : c.points) ExpectCopyAt(copies, name, point, "the written-out point");
}

const PointCase kStartPoints[] = {
    PointCase{108, {{"orange4", {-3.5f, 5, 0}}, {"banana4", {0, 5, 0}}}},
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
    PointCase{156, {{"orange3", {-3.5f, 5, 0}}, {"cherry4", {0, 5, 0}}}}
};

INSTANTIATE_TEST_SUITE_P(Levels, StartPoints, ::testing::ValuesIn(kStartPoints), NamedByLevel());

// Level 72 on Lv10: the slot of every copy, in numbering order, and two of them as numbers.
TEST(Level072, EveryCopyStartsAtItsSlot) {
  LevelPlay p;
  const ordered_json copies = Dump(p, 72).at("copies");
  EXPECT_EQ(copies.size(), 28u);
  test::ExpectCopiesAtSlots(copies, test::kLv10Board,
                            "orange1 1a orange2 4b orange3 3c orange4 1f "
                            "cherry1 4a cherry2 2d cherry3 3e cherry4 2g "
                            "banana1 2c banana2 1d banana3 4d banana4 4f "
                            "melon1 1c melon2 4c melon3 1e melon4 3g "
                            "apple1 2a apple2 1b apple3 2f apple4 3f "
                            "strawberry1 3b strawberry2 3d strawberry3 4e strawberry4 4g "
                            "eggplant1 3a eggplant2 2b eggplant3 2e eggplant4 1g");
  EXPECT_EQ(copies.at("orange1"), ordered_json::parse("[-7,28,0]"));
  EXPECT_EQ(copies.at("orange4"), ordered_json::parse("[-6,12,0]"));
}

// ---------------------------------------------------------------- kinds the reveal hides

class RevealedKinds : public ::testing::TestWithParam<RevealCase> {};

// In the first frame the kinds with every copy over the lower row are all in sight and the
// kinds with every copy over the upper row all hidden; 0.5 s later every copy is in sight.
TEST_P(RevealedKinds, FollowTheRowTheirCopiesStandOver) { test::CheckRevealedKinds(RangeOf(GetParam().level), GetParam()); }

const RevealCase kRevealedKinds[] = {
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
    RevealCase{159, "orange 4 banana 4 grape 1 blueberry 1"},
    RevealCase{253, "apple 0"}, RevealCase{255, "blackberry 0 manggoes 0"},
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
    RevealCase{396, "grape 0"}
};

INSTANTIATE_TEST_SUITE_P(Levels, RevealedKinds, ::testing::ValuesIn(kRevealedKinds), NamedByLevel());

// ---------------------------------------------------------------- glasses after the fall

struct FallCase {
  int level;
  // "e: cherry cherry cherry strawberry; g: ...": what the glass of a slot column holds
  // from the top down, as kinds or as copy names.
  const char* glasses;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << "level " << c.level; }

class GlassesAfterTheFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(GlassesAfterTheFall, HoldTheirColumnsTopFruitOnTop) {
  const FallCase& c = GetParam();
  const test::LevelRange& range = RangeOf(c.level);
  LevelPlay p;
  ASSERT_NO_FATAL_FAILURE(test::StartAndSettle(p, range, c.level));
  ASSERT_EQ(p.Glasses().size(), range.boardOf(c.level).glasses);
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
  const int last = static_cast<int>(range.boardOf(c.level).glasses) - 1;
  EXPECT_TRUE(p.Contents(last - 1).empty());
  EXPECT_TRUE(p.Contents(last).empty());
}

const FallCase kFalls[] = {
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
    FallCase{157, "j: cherry cherry grape cherry; b: manggoes manggoes melon orange"}
};

INSTANTIATE_TEST_SUITE_P(Levels, GlassesAfterTheFall, ::testing::ValuesIn(kFalls), NamedByLevel());

// ---------------------------------------------------------------- two copies at one slot

class TwoCopiesAtOneSlot : public ::testing::TestWithParam<SharedSlot> {};

// Both copies start at the shared slot's point, hidden with the upper row or in sight over
// the lower one, nothing starts at the empty slot, and once play starts the glass below
// receives all four copies of the column, the shared two together at the shared row.
TEST_P(TwoCopiesAtOneSlot, BothStartThereAndFallIntoTheGlassBelow) {
  const SharedSlot& c = GetParam();
  test::LevelPlay p;
  const ordered_json d = Dump(p, c.level);
  const test::Slot shared = SlotNamed(RangeOf(c.level).boardOf(c.level), c.slot);
  const test::Slot empty = SlotNamed(RangeOf(c.level).boardOf(c.level), c.emptySlot);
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

INSTANTIATE_TEST_SUITE_P(Levels, TwoCopiesAtOneSlot, ::testing::ValuesIn(kSharedSlots), NamedByLevel());

// ---------------------------------------------------------------- milestones

class Milestones : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(Milestones, AreStoredBeforeAnyFruitOnEveryStart) {
  test::CheckMilestoneStoredBeforeAnyFruit(RangeOf(GetParam().level), GetParam());
}

const MilestoneCase kMilestones[] = {
    {50, std::nullopt},  {50, "false"},  {50, "true"},  {100, std::nullopt}, {100, "false"}, {100, "true"},
    {150, std::nullopt}, {150, "false"}, {150, "true"}, {200, std::nullopt}, {200, "false"}, {200, "true"}};

INSTANTIATE_TEST_SUITE_P(KeyBefore, Milestones, ::testing::ValuesIn(kMilestones),
                         [](const ::testing::TestParamInfo<MilestoneCase>& info) {
                           return LevelName(info.param.level) + "_" + (info.param.before ? *info.param.before : "unset");
                         });

// Level 150 starts with the fruits of level 154 and differs from it in the milestone alone.
TEST(Level150, StartsLikeLevel154AndAloneRecordsItsMilestone) {
  LevelPlay p150;
  const ordered_json d150 = Dump(p150, 150);
  LevelPlay p154;
  const ordered_json d154 = Dump(p154, 154);
  EXPECT_EQ(d150.at("copies"), d154.at("copies"));
  EXPECT_EQ(d150.at("fruits"), d154.at("fruits"));
  EXPECT_EQ(d150.at("milestone"), "level150");
  EXPECT_TRUE(d154.at("milestone").is_null());
  EXPECT_FALSE(p154.settings().Has("level150"));
}

// ---------------------------------------------------------------- playing to the end

class ScriptedPlay : public ::testing::TestWithParam<int> {};

// Levels up to 101, on the boards from base to Lv101: the search's moves played through
// real taps to the success screen.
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

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlay, ::testing::Values(2, 4, 12, 30, 101), NamedByLevel());

class SolvedByScriptedPlay : public ::testing::TestWithParam<int> {};

// Levels of the ranges: the fall as the row says, then the moves, then the success screen.
TEST_P(SolvedByScriptedPlay, SortsTheBoardAndShowsTheSuccess) { test::CheckScriptedPlay(RangeOf(GetParam()), GetParam()); }

const int kPlayedLevels[] = {33, 50, 70, 100, 102, 131, 150, 160, 161, 190, 200, 221, 250, 251, 300, 328, 330, 371, 400};

INSTANTIATE_TEST_SUITE_P(Levels, SolvedByScriptedPlay, ::testing::ValuesIn(kPlayedLevels), NamedByLevel());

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

INSTANTIATE_TEST_SUITE_P(Levels, NextLevelFrom, ::testing::Range(2, 31), NamedByLevel());

// A walk by the next-level button from one level to another.
struct Walk {
  int from;
  int to;
};

void PrintTo(const Walk& w, std::ostream* os) { *os << "from level " << w.from << " to " << w.to; }

class NextLevelWalk : public ::testing::TestWithParam<Walk> {};

// From the level before a range through every level of it and on, with the flags of the
// range it goes into: the level number read with two digits before level 100 and with three
// from it on. On level 400 the walk ends: it is stored as the level to open, and no level
// follows it.
TEST_P(NextLevelWalk, LeadsThroughEveryLevelOfTheRange) {
  const Walk& w = GetParam();
  LevelPlay p;
  ASSERT_NO_FATAL_FAILURE(test::WalkByNextLevel(p, RangeOf(w.from + 1), w.from, w.to));
  if (w.to == 400) {
    p.Frames(1);
    EXPECT_EQ(p.settings().GetString("LevelNow"), "Level400");
    EXPECT_EQ(fg::test::LevelOf(401), nullptr) << "level 400 is the last";
  }
}

const Walk kWalks[] = {{31, 101}, {101, 160}, {161, 251}, {251, 400}};

INSTANTIATE_TEST_SUITE_P(Ranges, NextLevelWalk, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                           return "From" + LevelName(info.param.from) + "To" + LevelName(info.param.to).substr(5);
                         });

}  // namespace
}  // namespace fg
