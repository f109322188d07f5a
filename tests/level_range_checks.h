#pragma once
// The checks every range of levels from 32 on runs, and the helpers they share: the slot
// points of the boards these levels stand on, where a level's row puts each copy, what a
// level's scene creates when it starts, the reveal of the upper row, the written-out
// `fruits` lists and start slots, the milestones, full plays to the solved board and the
// walk from level to level through the next-level button.
//
// The table of ranges (level_ranges_test.cpp) describes each range in a LevelRange (which
// board each level stands on, how the scene names are read) and keeps the tables of cases
// and the checks only some levels have; each check here takes the range and one level or
// one case of a table. The dump and the glasses reader serve the earlier levels' tests as
// well.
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
#include <utility>
#include <vector>

#include "app/level_dump.h"
#include "level_data_of.h"
#include "level_fixture.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/level_setup.h"
#include "screens/end_screens.h"
#include "solver.h"

namespace fg::test {

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- boards

// One slot column: the four slot points over one filled glass, rows 1 (top) to 4.
struct SlotColumn {
  char letter;
  float x;
  std::array<float, 4> y;
  bool upper;  // over the upper row of glasses
};

inline constexpr std::array<float, 4> kUpperRows = {28, 24, 20, 16};
inline constexpr std::array<float, 4> kLowerRows = {12, 8, 4, 0};
inline constexpr std::array<float, 4> kLowerRowsThirdAt5 = {12, 8, 5, 0};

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

inline const RangeBoard kLv10Board = {
    "Lv10",
    {{'a', -7, kUpperRows, true}, {'b', -3.5f, kUpperRows, true}, {'c', 0, kUpperRows, true},
     {'d', 3.5f, kUpperRows, true}, {'e', 7, kUpperRows, true}, {'f', -6, kLowerRows, false},
     {'g', -2, kLowerRowsThirdAt5, false}},
    7, 9, 5, 20, {2, 6}, SolvedCheckOf<CheckSuccessLv10>};

inline const RangeBoard kLv31Board = {
    "Lv31",
    {{'a', -7.5f, kUpperRows, true}, {'b', -4.5f, kUpperRows, true}, {'c', -1.5f, kUpperRows, true},
     {'d', 1.5f, kUpperRows, true}, {'e', 4.5f, kUpperRows, true}, {'f', 7.5f, kUpperRows, true},
     {'g', -7, kLowerRows, false}, {'h', -3.5f, kLowerRowsThirdAt5, false}, {'i', 0, kLowerRowsThirdAt5, false}},
    9, 11, 6, 24, {3.5f, 7}, SolvedCheckOf<CheckSuccessLv31>};

inline const RangeBoard kLv101Board = {
    "Lv101",
    {{'a', -7.8f, kUpperRows, true}, {'b', -5.2f, kUpperRows, true}, {'c', -2.6f, kUpperRows, true},
     {'d', 0, kUpperRows, true}, {'e', 2.6f, kUpperRows, true}, {'f', 5.2f, kUpperRows, true},
     {'g', 7.8f, kUpperRows, true}, {'h', -7.8f, kLowerRows, false}, {'i', -5.2f, kLowerRows, false},
     {'j', -2.6f, kLowerRows, false}, {'k', 0, kLowerRows, false}, {'l', 2.6f, kLowerRows, false}},
    12, 14, 7, 28, {5.2f, 7.8f}, SolvedCheckOf<CheckSuccessLv101>};

// The kinds in creation order; a board with K kinds has the first K.
inline const Names kCreationOrder = {"orange", "cherry",   "banana", "melon",      "apple",     "strawberry",
                                     "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
// The kinds in the order `fruits` lists them.
inline const Names kListOrder = {"apple",    "banana",  "cherry", "orange",     "melon",     "strawberry",
                                 "eggplant", "pumpkin", "grape",  "blackberry", "blueberry", "manggoes"};

inline constexpr std::array<const char*, 4> kMilestoneKeys = {"level50", "level100", "level150", "level200"};

// The key a level stores its milestone under, or nothing.
inline const char* MilestoneOf(int level) {
  switch (level) {
    case 50: return "level50";
    case 100: return "level100";
    case 150: return "level150";
    case 200: return "level200";
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- ranges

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

inline void PrintTo(const SharedSlot& c, std::ostream* os) { *os << "level " << c.level; }

// From level 101 on the odd levels stand on Lv101, the even ones on Lv31.
inline const RangeBoard& BoardFromLevel101On(int level) { return level % 2 == 1 ? kLv101Board : kLv31Board; }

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

// ---------------------------------------------------------------- slots and rows

struct Slot {
  const SlotColumn* column;
  int row;  // 1..4
  Vec3 point() const { return {column->x, column->y[row - 1], 0}; }
  std::string name() const { return std::to_string(row) + column->letter; }
};

// "3h": row 3 of column h.
inline Slot SlotNamed(const RangeBoard& board, const std::string& name) {
  if (name.size() != 2 || name[0] < '1' || name[0] > '4' || name[1] < 'a' ||
      static_cast<std::size_t>(name[1] - 'a') >= board.columns.size())
    throw std::invalid_argument("no slot " + name + " on " + board.name);
  return {&board.columns[static_cast<std::size_t>(name[1] - 'a')], name[0] - '0'};
}

// The entries of each slot column of a level's row, rows 1 to 4: a kind tag, "-" for a
// slot where nothing starts, "a/b" for two copies at one slot.
inline std::vector<Names> ColumnsOfRow(const LevelData& row, const RangeBoard& board) {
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
inline Names TagsOf(const std::string& entry) {
  Names tags;
  if (entry == "-") return tags;
  std::istringstream parts{entry};
  for (std::string tag; std::getline(parts, tag, '/');) tags.push_back(tag);
  return tags;
}

// Where a level's row puts each copy: copy n of a kind in the kind's n-th slot, columns in
// letter order and rows 1 to 4 within a column.
inline std::map<std::string, Slot> SlotsOfRow(const LevelData& row, const RangeBoard& board) {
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
inline Names Expand(const std::string& text) {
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
inline std::vector<std::pair<std::string, std::string>> Pairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in{text};
  for (std::string a, b; in >> a >> b;) out.emplace_back(a, b);
  return out;
}

// ---------------------------------------------------------------- what a start creates

inline nlohmann::ordered_json Dump(LevelPlay& p, int level) {
  return nlohmann::ordered_json::parse(DumpLevel(p.rt(), level));
}

inline Names FruitsOf(const nlohmann::ordered_json& dump) {
  Names out;
  for (const auto& f : dump.at("fruits")) out.push_back(f.is_null() ? "null" : f.get<std::string>());
  return out;
}

inline bool IsUpperRowGlass(const Object& glass) { return std::abs(glass.position().y - 6) < 1e-3f; }

// Whether a dumped start point is `point`.
inline bool AtPoint(const nlohmann::ordered_json& at, Vec3 point) {
  return std::abs(at[0].get<double>() - point.x) < 1e-4 && std::abs(at[1].get<double>() - point.y) < 1e-4 &&
         at[2].get<double>() == point.z;
}

inline void ExpectCopyAt(const nlohmann::ordered_json& copies, const std::string& name, Vec3 point,
                         const std::string& where) {
  ASSERT_TRUE(copies.contains(name)) << name;
  const auto& at = copies.at(name);
  EXPECT_NEAR(at[0].get<double>(), point.x, 1e-4) << name << " at " << where;
  EXPECT_NEAR(at[1].get<double>(), point.y, 1e-4) << name << " at " << where;
  EXPECT_EQ(at[2].get<double>(), point.z) << name << " at " << where;
}

// Each copy of "orange1 1f orange2 3f ..." starts at its slot's point.
inline void ExpectCopiesAtSlots(const nlohmann::ordered_json& copies, const RangeBoard& board,
                                const std::string& text) {
  std::istringstream in{text};
  std::size_t words = 0;
  for (std::string w; in >> w;) ++words;
  ASSERT_EQ(words % 2, 0u) << "copies and slots pair up: " << text;
  for (const auto& [name, slot] : Pairs(text)) ExpectCopyAt(copies, name, SlotNamed(board, slot).point(), slot);
}

// The flags a player reaching the range's levels has: the number of digits the next-level
// button reads from the scene name.
inline void ArriveAt(LevelPlay& p, const LevelRange& range) {
  p.settings().SetString("isLevel10", range.threeDigits ? "false" : "true");
  p.settings().SetString("isLevel100", range.threeDigits ? "true" : "false");
}

// Brings the level from its start to the fruits lying in the glasses.
inline void StartAndSettle(LevelPlay& p, const LevelRange& range, int level) {
  ArriveAt(p, range);
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
}

// Board, reveal, notes, copies with their names and start points, `fruits` and the
// milestone: what the level's number, its row and the board's slot points give.
inline void CheckLevelStart(const LevelRange& range, int level) {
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
inline void CheckUpperRowReveal(const LevelRange& range, int level) {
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

// ---------------------------------------------------------------- written-out tables

struct ListCase {
  int level;
  const char* fruits;  // in the notation of Expand
};

inline void PrintTo(const ListCase& c, std::ostream* os) { *os << "level " << c.level; }

// The whole `fruits` list, as the dump reports it and as the set-up component holds it.
inline void CheckFruitList(const ListCase& c) {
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

inline void PrintTo(const SlotCase& c, std::ostream* os) { *os << "level " << c.level; }

inline void CheckCopiesAtSlots(const LevelRange& range, const SlotCase& c) {
  LevelPlay p;
  ExpectCopiesAtSlots(Dump(p, c.level).at("copies"), range.boardOf(c.level), c.slots);
}

struct RevealCase {
  int level;
  const char* hidden;  // "apple 0 banana 4": how many copies of the kind the reveal hides
};

inline void PrintTo(const RevealCase& c, std::ostream* os) { *os << "level " << c.level; }

// Counted on the copies themselves while the reveal runs: as many of a kind's four copies
// hidden as `fruits` lists, and 0.5 s later every copy of the level in sight.
inline void CheckRevealedKinds(const LevelRange& range, const RevealCase& c) {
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

// ---------------------------------------------------------------- milestones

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

inline void PrintTo(const MilestoneCase& c, std::ostream* os) {
  *os << "level " << c.level << ", key " << (c.before ? "\"" + *c.before + "\"" : std::string("unset")) << " before";
}

// Every start, the first and a retry, stores "true" under the level's key before the first
// fruit exists, whatever the key held; no other milestone key is touched.
inline void CheckMilestoneStoredBeforeAnyFruit(const LevelRange& range, const MilestoneCase& c) {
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

// ---------------------------------------------------------------- full plays

// The glasses' contents as kind numbers, bottom first (-1: not a fruit).
inline SortState ReadGlasses(LevelPlay& p) {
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

inline std::string DescribeGlasses(const SortState& s) {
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
inline void ExpectFallenAsTheRowSays(const SortState& state, const LevelData& row, const RangeBoard& board) {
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
inline void CheckScriptedPlay(const LevelRange& range, int level) {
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

// ---------------------------------------------------------------- next level

// The next-level button leads from level `from` through every level up to `to`, with the
// flags a player reaching the range has; level 100's start screen switches them to three
// digits.
inline void WalkByNextLevel(LevelPlay& p, const LevelRange& range, int from, int to) {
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

}  // namespace fg::test
