#include "play/arrangement.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace fg {
namespace {

std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == by) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t");
  const auto e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The order in which level N lists its kinds in `fruits`.
std::vector<FruitKind> FruitListOrder(int level) {
  using K = FruitKind;
  if (level == 5) return {K::Orange, K::Cherry, K::Banana, K::Melon, K::Apple};
  if (level == 6) return {K::Melon, K::Apple, K::Cherry, K::Orange, K::Banana};
  if (level == 7 || level == 8) return {K::Orange, K::Cherry, K::Melon, K::Banana, K::Apple};
  return {K::Apple, K::Banana, K::Cherry, K::Orange, K::Melon, K::Strawberry, K::Eggplant,
          K::Pumpkin, K::Grape, K::BlackBerry, K::BlueBerry, K::Manggoes};
}

struct Slot {
  char column;
  int row;
};

// A slot named row first, as the notes do: "4b" is row 4 of column b.
std::optional<Slot> ReadSlot(const std::string& text, const BoardInfo& info) {
  if (text.size() != 2 || text[0] < '1' || text[0] > '4' || !info.Column(text[1])) return std::nullopt;
  return Slot{text[1], text[0] - '0'};
}

// Two copies that a note puts at one slot.
struct SharedSlot {
  std::string first, second;
  Slot slot;
};

}  // namespace

const CopyPlan* Arrangement::Copy(const std::string& name) const {
  for (const CopyPlan& c : copies)
    if (c.name == name) return &c;
  return nullptr;
}

Arrangement Arrange(const LevelRow& row) {
  const std::string where = "level " + std::to_string(row.level) + ": ";
  auto fail = [&](const std::string& why) -> BadLevelRow { return BadLevelRow(where + why); };

  Arrangement a;
  a.level = row.level;
  auto board = BoardFromName(row.board);
  if (!board) throw fail("unknown board " + std::string(row.board));
  a.board = *board;
  if (row.reveal == "none") a.reveal = 0;
  else if (row.reveal == "0.2 s") a.reveal = 0.2f;
  else if (row.reveal == "0.5 s") a.reveal = 0.5f;
  else throw fail("unknown reveal " + std::string(row.reveal));
  const BoardInfo& info = Info(a.board);
  a.keepsFruitList = row.level >= 5;

  // Slots of each kind, in slot order.
  std::map<FruitKind, std::vector<Slot>> slots;
  for (std::size_t c = 0; c < row.columns.size(); ++c) {
    const bool present = !row.columns[c].empty();
    if (c >= info.columns.size()) {
      if (present) throw fail("more columns than the board has");
      continue;
    }
    if (!present) throw fail(std::string("column ") + info.columns[c].letter + " is missing");
    std::istringstream in{std::string(row.columns[c])};
    std::vector<std::string> entries;
    for (std::string e; in >> e;) entries.push_back(e);
    if (entries.size() != 4) throw fail(std::string("column ") + info.columns[c].letter + " needs four entries");
    for (int r = 0; r < 4; ++r) {
      if (entries[r] == "-") continue;
      for (const std::string& tag : Split(entries[r], '/')) {
        auto kind = KindFromTag(tag);
        if (!kind || static_cast<int>(*kind) >= info.kinds) throw fail("\"" + tag + "\" is not a kind of this board");
        slots[*kind].push_back({info.columns[c].letter, r + 1});
      }
    }
  }
  for (FruitKind k : KindsOf(a.board))
    if (slots[k].size() != 4)
      throw fail(std::string(KindTag(k)) + " occurs " + std::to_string(slots[k].size()) + " times, not four");

  std::map<std::string, Vec2> moved;
  std::vector<std::string> twice;  // copies listed a second time in `fruits`
  std::vector<SharedSlot> shared;  // "a" and "b" at 4b
  std::vector<Slot> empty;         // 3b empty
  if (row.notes != "—" && !row.notes.empty()) {
    for (std::string note : Split(row.notes, ';')) {
      note = Trim(note);
      if (note.empty()) continue;
      if (note.rfind("milestone \"", 0) == 0) {
        a.milestone = note.substr(11, note.size() - 12);
        continue;
      }
      if (note.size() > 6 && note.compare(note.size() - 6, 6, " empty") == 0) {
        auto slot = ReadSlot(note.substr(0, note.size() - 6), info);
        if (!slot) throw fail("bad slot in " + note);
        empty.push_back(*slot);
        continue;
      }
      if (note.front() != '"') throw fail("cannot read the note " + note);
      const auto close = note.find('"', 1);
      if (close == std::string::npos) throw fail("cannot read the note " + note);
      const std::string name = note.substr(1, close - 1);
      const std::string rest = Trim(note.substr(close + 1));
      if (rest.rfind("at (", 0) == 0) {
        float x = 0, y = 0;
        if (std::sscanf(rest.c_str(), "at (%f, %f)", &x, &y) != 2) throw fail("cannot read the position in " + note);
        moved[name] = {x, y};
      } else if (rest == "twice in `fruits`") {
        twice.push_back(name);
      } else if (rest.rfind("and \"", 0) == 0) {
        const auto end = rest.find('"', 5);
        if (end == std::string::npos) throw fail("cannot read the note " + note);
        const std::string at = Trim(rest.substr(end + 1));
        auto slot = at.rfind("at ", 0) == 0 ? ReadSlot(Trim(at.substr(3)), info) : std::nullopt;
        if (!slot) throw fail("bad slot in " + note);
        shared.push_back({name, rest.substr(5, end - 5), *slot});
      } else if (rest.rfind("numbered ", 0) == 0) {
        auto kind = KindFromTag(name);
        if (!kind) throw fail("unknown kind in " + note);
        std::vector<Slot> order;
        for (std::string s : Split(rest.substr(9), ',')) {
          s = Trim(s);
          if (s.size() != 2 || !info.Column(s[0]) || s[1] < '1' || s[1] > '4') throw fail("bad slot in " + note);
          order.push_back({s[0], s[1] - '0'});
        }
        if (order.size() != 4) throw fail("a numbering names four slots: " + note);
        for (const Slot& s : order) {
          auto& own = slots[*kind];
          if (std::none_of(own.begin(), own.end(), [&](const Slot& o) { return o.column == s.column && o.row == s.row; }))
            throw fail("the numbering of " + name + " names a slot without it");
        }
        slots[*kind] = order;
      } else {
        throw fail("cannot read the note " + note);
      }
    }
  }

  for (FruitKind k : KindsOf(a.board)) {
    for (int n = 1; n <= 4; ++n) {
      const Slot& s = slots[k][n - 1];
      const SpawnColumn* col = info.Column(s.column);
      CopyPlan p;
      p.kind = k;
      p.number = n;
      p.name = std::string(KindTag(k)) + std::to_string(n);
      p.column = s.column;
      p.row = s.row;
      p.upperRow = col->upperRow;
      p.start = {col->x, col->y[s.row - 1], 0};
      if (auto it = moved.find(p.name); it != moved.end()) {
        p.start.x = it->second.x;
        p.start.y = it->second.y;
        moved.erase(it);
      }
      a.copies.push_back(p);
    }
  }
  if (!moved.empty()) throw fail("a note moves " + moved.begin()->first + ", which the level does not have");
  // The notes on shared and empty slots repeat what the glass view shows; they must agree.
  auto at = [&](const std::string& name, const Slot& s) {
    const CopyPlan* p = a.Copy(name);
    return p && p->column == s.column && p->row == s.row;
  };
  for (const SharedSlot& s : shared)
    if (!at(s.first, s.slot) || !at(s.second, s.slot))
      throw fail("the glass view does not put " + s.first + " and " + s.second + " at " + std::to_string(s.slot.row) +
                 s.slot.column);
  for (const Slot& s : empty)
    for (const CopyPlan& p : a.copies)
      if (p.column == s.column && p.row == s.row)
        throw fail("slot " + std::to_string(s.row) + s.column + " is noted empty but holds " + p.name);

  if (a.keepsFruitList) {
    for (FruitKind k : FruitListOrder(a.level)) {
      if (static_cast<int>(k) >= info.kinds) continue;
      for (const CopyPlan& p : a.copies)
        if (p.kind == k && p.upperRow) a.fruits.push_back(p.name);
    }
  }
  for (const std::string& name : twice) {
    if (std::find(a.fruits.begin(), a.fruits.end(), name) == a.fruits.end())
      throw fail("a note lists " + name + " twice in fruits, but it is not listed once");
    a.fruits.push_back(name);
  }
  return a;
}

}  // namespace fg
