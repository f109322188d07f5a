// The level data under assets/levels/: each level's row read and checked, the files of a
// folder joined into one table, and the table read ahead on the workers.
//
// Sections:
//   one level    a level's object read and checked value by value
//   the table    the files of the folder read side by side and joined, every level there
//   read ahead   one table per asset folder, read once, on the workers when started ahead
#include "play/arrangement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/scene_file.h"
#include "engine/workers.h"

namespace fg {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- one level

// A moved start point still stands over its slot's glass: this close to the column's x,
// and between the column's lowest and highest slot.
constexpr float kMovedReach = 0.5f;

// A level's time limit: at least a second, at most an hour (the longest the game has is
// four minutes).
constexpr float kShortestTimeLimit = 1;
constexpr float kLongestTimeLimit = 3600;

// A key outside this set is refused, so a misspelt optional entry is reported instead of being
// silently ignored. A new entry needs its name here as well as its reading code.
const std::set<std::string> kLevelKeys = {"level",   "board",       "reveal",      "timeLimit",  "columns",
                                          "moved",   "numbered",    "fruitsOrder", "fruitsTwice", "milestone",
                                          "ratePrompt", "successScreen"};

// A number a float holds with room to spare: finite and within a million.
bool Fits(const json& v) { return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= 1e6; }

// A stream writes 0.5 as "0.5", where std::to_string would write "0.500000".
std::string Num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string SlotText(const SlotName& s) { return std::to_string(s.row) + s.column; }

// Reads one level object, checking each value where it stands.
class LevelReader {
 public:
  // The file name and the JSON are held by reference and must outlive the reader; the path is
  // copied, as ReadLevelFile builds it on the spot.
  LevelReader(const std::string& file, const std::string& path, const json& j) : file_(file), path_(path), j_(j) {}

  LevelData Read() {
    if (!j_.is_object()) Fail("", "a level is an object");
    LevelData d;
    d.file = file_;
    d.path = path_;
    d.level = Level();
    // Set before the other entries are read, so their faults name the level; until then it is 0,
    // which LevelDataError leaves out of the message.
    level_ = d.level;
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!kLevelKeys.count(it.key())) Fail("/" + it.key(), "unknown entry \"" + it.key() + "\"");
    d.board = ReadBoard();
    const BoardInfo& info = Info(d.board);
    d.reveal = ReadReveal();
    d.timeLimit = ReadTimeLimit();
    ReadColumns(d, info);
    ReadNumbered(d, info);
    ReadMoved(d);
    ReadFruits(d, info);
    if (j_.contains("milestone")) {
      const json& m = j_["milestone"];
      if (!m.is_string() || m.get<std::string>().empty()) Fail("/milestone", "expected a settings key");
      d.milestone = m.get<std::string>();
    }
    if (j_.contains("ratePrompt")) {
      if (!j_["ratePrompt"].is_boolean()) Fail("/ratePrompt", "expected true or false");
      d.ratePrompt = j_["ratePrompt"].get<bool>();
    }
    if (j_.contains("successScreen")) {
      const json& s = j_["successScreen"];
      if (!s.is_string() || s.get<std::string>().empty()) Fail("/successScreen", "expected a template name");
      d.successScreen = s.get<std::string>();
    }
    Arrange(d, info);
    return d;
  }

 private:
  [[noreturn]] void Fail(const std::string& at, const std::string& why) const {
    throw LevelDataError(file_, level_, path_ + at, why);
  }

  const json& Required(const char* key) const {
    // Asked first because [] on a const json object must not be given a key that is missing.
    if (!j_.contains(key)) Fail("", std::string("missing \"") + key + "\"");
    return j_[key];
  }

  int Level() {
    const json& n = Required("level");
    if (!n.is_number_integer() || n.get<long long>() < kFirstTableLevel || n.get<long long>() > kLastLevel)
      Fail("/level", "expected a level number from " + std::to_string(kFirstTableLevel) + " to " +
                         std::to_string(kLastLevel));
    return n.get<int>();
  }

  Board ReadBoard() const {
    const json& b = Required("board");
    auto board = b.is_string() ? BoardFromName(b.get<std::string>()) : std::nullopt;
    if (!board) Fail("/board", "unknown board " + b.dump());
    const Board expected = BoardOfLevel(level_);
    if (*board != expected)
      Fail("/board", "the level number gives board \"" + std::string(Info(expected).name) + "\", not " + b.dump());
    return *board;
  }

  float ReadReveal() const {
    const json& r = Required("reveal");
    if (!r.is_null() && !Fits(r)) Fail("/reveal", "expected seconds or null");
    // Null counts as 0, so a level without a reveal may state either. The comparison below is
    // exact, with both sides as floats.
    const float given = r.is_null() ? 0.f : r.get<float>();
    const float expected = RevealDelayOfLevel(level_);
    if (given != expected)
      Fail("/reveal", "the level number gives " + (expected == 0 ? std::string("null") : Num(expected) + " s") +
                          ", not " + r.dump());
    return given;
  }

  float ReadTimeLimit() const {
    const json& t = Required("timeLimit");
    if (!Fits(t) || !(t.get<double>() >= kShortestTimeLimit) || t.get<double>() > kLongestTimeLimit)
      Fail("/timeLimit", "expected seconds from " + Num(kShortestTimeLimit) + " to " + Num(kLongestTimeLimit));
    return t.get<float>();
  }

  // `at` gives the JSON path of the tag, asked for only when the tag is refused.
  template <class Path>
  FruitKind Kind(const json& tag, const BoardInfo& info, Path at) const {
    auto kind = tag.is_string() ? KindFromTag(tag.get_ref<const std::string&>()) : std::nullopt;
    // A known tag is not enough: the kind's number must also lie below the board's count, so with
    // 5 kinds only numbers 0 to 4 pass.
    if (!kind || static_cast<int>(*kind) >= info.kinds)
      Fail(at(), tag.dump() + " is not a kind of board \"" + std::string(info.name) + "\"");
    return *kind;
  }

  void ReadColumns(LevelData& d, const BoardInfo& info) const {
    const json& cols = Required("columns");
    if (!cols.is_array() || cols.size() != info.columns.size())
      Fail("/columns", "board \"" + std::string(info.name) + "\" has " + std::to_string(info.columns.size()) +
                           " slot columns");
    // Counts each kind over the whole board, shared slots included. The check at the end wants
    // four of each, which Arrange relies on when it takes slots 1 to 4 of a kind.
    std::array<int, kFruitKindCount> count{};
    d.columns.reserve(cols.size());
    for (std::size_t c = 0; c < cols.size(); ++c) {
      auto at = [c] { return "/columns/" + std::to_string(c); };
      if (!cols[c].is_array() || cols[c].size() != 4) Fail(at(), "a column lists rows 1 to 4");
      std::array<std::vector<FruitKind>, 4> column;
      for (std::size_t r = 0; r < 4; ++r) {
        const json& e = cols[c][r];
        auto slotAt = [&] { return at() + "/" + std::to_string(r); };
        if (e.is_null()) continue;
        if (e.is_array()) {
          if (e.size() != 2) Fail(slotAt(), "two copies share a slot, no more");
          column[r] = {Kind(e[0], info, [&] { return slotAt() + "/0"; }), Kind(e[1], info, [&] { return slotAt() + "/1"; })};
          if (column[r][0] == column[r][1]) Fail(slotAt(), "a slot is shared by two kinds");
        } else {
          column[r] = {Kind(e, info, slotAt)};
        }
        for (FruitKind k : column[r]) ++count[static_cast<std::size_t>(k)];
      }
      d.columns.push_back(std::move(column));
    }
    for (FruitKind k : KindsOf(d.board))
      if (const int n = count[static_cast<std::size_t>(k)]; n != 4)
        Fail("/columns", "\"" + std::string(KindTag(k)) + "\" occurs " + std::to_string(n) + " times, not four");
  }

  // Goes column by column and down the rows, so the result is in slot order: copies at 2a, 4a, 1b
  // and 3b come out in just that order. This is the default numbering of a kind's copies, and it
  // needs the columns to be read already.
  std::vector<SlotName> SlotsOf(const LevelData& d, FruitKind kind) const {
    std::vector<SlotName> out;
    const BoardInfo& info = Info(d.board);
    for (std::size_t c = 0; c < d.columns.size(); ++c)
      for (int r = 0; r < 4; ++r)
        for (FruitKind k : d.columns[c][static_cast<std::size_t>(r)])
          if (k == kind) out.push_back({info.columns[c].letter, r + 1});
    return out;
  }

  void ReadNumbered(LevelData& d, const BoardInfo& info) const {
    if (!j_.contains("numbered")) return;
    const json& n = j_["numbered"];
    if (!n.is_object()) Fail("/numbered", "expected kinds with their four slots");
    for (auto it = n.begin(); it != n.end(); ++it) {
      const std::string at = "/numbered/" + it.key();
      // The key is wrapped as a JSON string so that it passes the same tag check as the slots do.
      const FruitKind kind = Kind(json(it.key()), info, [&] { return at; });
      const std::vector<SlotName> own = SlotsOf(d, kind);
      if (!it->is_array() || it->size() != 4) Fail(at, "a numbering names four slots");
      std::array<SlotName, 4> order{};
      for (std::size_t i = 0; i < 4; ++i) {
        const json& s = (*it)[i];
        // Anything but a string becomes empty and fails the length test below.
        const std::string text = s.is_string() ? s.get<std::string>() : "";
        const std::string slotAt = at + "/" + std::to_string(i);
        if (text.size() != 2 || text[0] < '1' || text[0] > '4' || !info.Column(text[1]))
          Fail(slotAt, s.dump() + " is not a slot of board \"" + std::string(info.name) + "\"");
        // "3b" becomes column 'b', row 3. The slot must be one of the kind's own.
        order[i] = {text[1], text[0] - '0'};
        if (std::find(own.begin(), own.end(), order[i]) == own.end())
          Fail(slotAt, "no \"" + it.key() + "\" starts at slot " + text);
        // Looks only at the entries before this one; the rest of the array is still blank. Four
        // different slots out of the kind's four make the numbering a reordering that leaves none
        // out.
        if (std::find(order.begin(), order.begin() + static_cast<long>(i), order[i]) != order.begin() + static_cast<long>(i))
          Fail(slotAt, "slot " + text + " is numbered twice");
      }
      d.numbered[kind] = order;
    }
  }

  void ReadMoved(LevelData& d) const {
    if (!j_.contains("moved")) return;
    const json& m = j_["moved"];
    if (!m.is_object()) Fail("/moved", "expected copy names with their start points");
    for (auto it = m.begin(); it != m.end(); ++it) {
      const std::string at = "/moved/" + it.key();
      const json& p = *it;
      // Only the shape and size of the point are checked here. Whether the copy exists and the
      // point lies over its column waits for Arrange, which builds the copies.
      if (!p.is_array() || p.size() != 2 || !Fits(p[0]) || !Fits(p[1])) Fail(at, "expected [x, y]");
      d.moved[it.key()] = {p[0].get<float>(), p[1].get<float>()};
    }
  }

  void ReadFruits(LevelData& d, const BoardInfo& info) const {
    const bool keeps = d.level >= 5;
    for (const char* key : {"fruitsOrder", "fruitsTwice"})
      if (!keeps && j_.contains(key)) Fail(std::string("/") + key, "a level without a reveal keeps no fruits list");
    if (!keeps) return;
    const json& order = Required("fruitsOrder");
    // The right length together with the refusal of repeats below means that each kind of the
    // board occurs exactly once.
    if (!order.is_array() || order.size() != static_cast<std::size_t>(info.kinds))
      Fail("/fruitsOrder", "expected the " + std::to_string(info.kinds) + " kinds of the board, each once");
    for (std::size_t i = 0; i < order.size(); ++i) {
      const FruitKind k = Kind(order[i], info, [i] { return "/fruitsOrder/" + std::to_string(i); });
      if (std::find(d.fruitsOrder.begin(), d.fruitsOrder.end(), k) != d.fruitsOrder.end())
        Fail("/fruitsOrder/" + std::to_string(i), order[i].dump() + " is listed twice");
      d.fruitsOrder.push_back(k);
    }
    if (!j_.contains("fruitsTwice")) return;
    const json& twice = j_["fruitsTwice"];
    if (!twice.is_array()) Fail("/fruitsTwice", "expected copy names");
    for (std::size_t i = 0; i < twice.size(); ++i) {
      if (!twice[i].is_string()) Fail("/fruitsTwice/" + std::to_string(i), "expected a copy name");
      // Kept as a bare name; Arrange checks it against the finished list.
      d.fruitsTwice.push_back(twice[i].get<std::string>());
    }
  }

  // The copies, their start points and `fruits`, checking the moves and the second
  // listings against the copies the columns give.
  void Arrange(LevelData& d, const BoardInfo& info) const {
    Arrangement& a = d.arrangement;
    a.level = d.level;
    a.board = d.board;
    a.reveal = d.reveal;
    a.keepsFruitList = d.level >= 5;
    a.milestone = d.milestone;
    a.copies.reserve(static_cast<std::size_t>(4 * info.kinds));
    for (FruitKind k : KindsOf(d.board)) {
      std::vector<SlotName> slots = SlotsOf(d, k);
      // A numbering replaces the slot order: if it begins with "3b", copy 1 of the kind starts at
      // row 3 of column b, wherever that slot comes in the columns.
      if (auto it = d.numbered.find(k); it != d.numbered.end()) slots.assign(it->second.begin(), it->second.end());
      for (int n = 1; n <= 4; ++n) {
        const SlotName& s = slots[static_cast<std::size_t>(n - 1)];
        const SpawnColumn* col = info.Column(s.column);
        CopyPlan p;
        p.kind = k;
        p.number = n;
        p.name = std::string(KindTag(k)) + std::to_string(n);
        p.column = s.column;
        p.row = s.row;
        p.upperRow = col->upperRow;
        // Rows count from 1 and the column's heights from 0, so row 3 takes y[2].
        p.start = {col->x, col->y[static_cast<std::size_t>(s.row - 1)], 0};
        a.copies.push_back(std::move(p));
      }
    }
    for (const auto& [name, point] : d.moved) {
      const std::string at = "/moved/" + name;
      CopyPlan* p = nullptr;
      for (CopyPlan& c : a.copies)
        if (c.name == name) p = &c;
      if (!p) Fail(at, "the level has no copy \"" + name + "\"");
      const SpawnColumn* col = info.Column(p->column);
      // Lowest and highest are searched for, so the check does not depend on which way the heights
      // run along the rows.
      const auto [low, high] = std::minmax_element(col->y.begin(), col->y.end());
      // With a column at x 2, a moved start may have x from 1.5 to 2.5, both ends included. Its
      // slot and upperRow stay as they were, so a move does not change whether the copy enters the
      // fruits list.
      if (std::abs(point.x - col->x) > kMovedReach || point.y < *low || point.y > *high)
        Fail(at, "(" + Num(point.x) + ", " + Num(point.y) + ") is off the board: \"" + name + "\" falls from slot " +
                     SlotText({p->column, p->row}) + " into the glass at x " + Num(col->x));
      p->start.x = point.x;
      p->start.y = point.y;
    }
    if (!a.keepsFruitList) return;
    // The kinds come in the file's order and, within a kind, the copies by number. Copies that do
    // not start over the upper row are left out.
    for (FruitKind k : d.fruitsOrder)
      for (const CopyPlan& p : a.copies)
        if (p.kind == k && p.upperRow) a.fruits.push_back(p.name);
    for (std::size_t i = 0; i < d.fruitsTwice.size(); ++i) {
      const std::string& name = d.fruitsTwice[i];
      // A count of 0 means the copy is not in the list; 2 means an earlier entry here has already
      // repeated it. Since each name is added as the loop goes, no copy can be listed three times.
      if (std::count(a.fruits.begin(), a.fruits.end(), name) != 1)
        Fail("/fruitsTwice/" + std::to_string(i), "\"" + name + "\" is not listed once over the upper row");
      a.fruits.push_back(name);
    }
  }

  const std::string& file_;
  std::string path_;
  const json& j_;
  int level_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- the table

const CopyPlan* Arrangement::Copy(const std::string& name) const {
  for (const CopyPlan& c : copies)
    if (c.name == name) return &c;
  return nullptr;
}

LevelDataError::LevelDataError(const std::string& file, int level, const std::string& jsonPath, const std::string& message)
    : SceneError(file, jsonPath, (level ? "level " + std::to_string(level) + ": " : std::string()) + message), level_(level) {}

std::vector<LevelData> ReadLevelFile(const json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("levels") || !document["levels"].is_array())
    throw LevelDataError(file, 0, "/levels", "expected a list of levels");
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "levels") throw LevelDataError(file, 0, "/" + it.key(), "unknown entry \"" + it.key() + "\"");
  std::vector<LevelData> out;
  const json& levels = document["levels"];
  for (std::size_t i = 0; i < levels.size(); ++i)
    out.push_back(LevelReader(file, "/levels/" + std::to_string(i), levels[i]).Read());
  return out;
}

LevelTable LevelTable::Load(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  // Every entry named *.json is a level file: one that is no regular file is refused when
  // it is read, rather than passed over.
  const std::string folder = "levels/";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw LevelDataError(folder, 0, "", "no such folder");
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) throw LevelDataError(folder, 0, "", "cannot be read: " + ec.message());
  std::sort(files.begin(), files.end());
  // The files are read and checked side by side, each on its own (workers.h); they are
  // joined in name order, and the fault reported is the one a reading file by file meets
  // first (a file's own fault, or a level that an earlier file holds too).
  struct FileRead {
    std::vector<LevelData> levels;
    std::exception_ptr fault;
  };
  std::vector<FileRead> reads(files.size());
  Workers::Shared().Each(files.size(), [&](std::size_t i) {
    try {
      reads[i].levels = ReadLevelFile(ReadJsonFile(files[i]), "levels/" + files[i].filename().string());
    } catch (...) {
      reads[i].fault = std::current_exception();
    }
  });

  LevelTable table;
  std::map<int, const LevelData*> seen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (reads[i].fault) std::rethrow_exception(reads[i].fault);
    const std::string name = "levels/" + files[i].filename().string();
    for (LevelData& d : reads[i].levels) {
      auto owned = std::make_shared<const LevelData>(std::move(d));
      if (auto [it, fresh] = seen.emplace(owned->level, owned.get()); !fresh)
        throw LevelDataError(name, owned->level, owned->path + "/level",
                             "the level is also in " + it->second->file + " at " + it->second->path);
      table.levels_.push_back(std::move(owned));
    }
  }
  std::sort(table.levels_.begin(), table.levels_.end(), [](const auto& a, const auto& b) { return a->level < b->level; });
  return table;
}

void LevelTable::CheckCovers(int first, int last) const {
  // The levels are in order and each is there once: what lies between two of them (and
  // before the first, after the last) is missing.
  std::string missing;
  auto gap = [&](int from, int to) {
    if (from > to) return;
    missing += (missing.empty() ? "" : ", ") +
               (from == to ? "level " + std::to_string(from) : "levels " + std::to_string(from) + " to " + std::to_string(to));
  };
  int next = first;
  for (const auto& level : levels_) {
    gap(next, std::min(level->level, last + 1) - 1);
    next = std::max(next, level->level + 1);
  }
  gap(next, last);
  if (!missing.empty()) throw LevelDataError("levels/", 0, "", "no level file holds " + missing);
}

const LevelData* LevelTable::Find(int level) const {
  auto it = std::lower_bound(levels_.begin(), levels_.end(), level, [](const auto& d, int n) { return d->level < n; });
  // The search stops at the first level not below the one asked for: with 2, 3 and 5 in the table,
  // asking for 4 lands on 5, so the number is compared again and the answer is null.
  return it != levels_.end() && (*it)->level == level ? it->get() : nullptr;
}

namespace {

// ---------------------------------------------------------------- read ahead

// The level tables by asset folder: each read once, by the first to ask for it or on the
// workers when its reading was started ahead. A table whose reading failed is forgotten, so
// that the next to ask reads it again (and meets the fault again).
struct PendingTable {
  std::shared_ptr<const LevelTable> table;
  Workers::Job reading;
};

// Guards the map of tables, not the reading: the lock is let go before anyone waits on a table, so
// folders can be read at the same time.
std::mutex tablesMutex;
std::map<std::string, std::shared_ptr<PendingTable>>& Tables() {
  static std::map<std::string, std::shared_ptr<PendingTable>> tables;
  return tables;
}

std::shared_ptr<PendingTable> TableOf(const std::filesystem::path& assetDir) {
  const std::lock_guard<std::mutex> lock(tablesMutex);
  std::shared_ptr<PendingTable>& entry = Tables()[assetDir.string()];
  if (!entry) {
    entry = std::make_shared<PendingTable>();
    // The entry outlives its reading: whoever starts or waits for it holds the entry.
    entry->reading = Workers::Job([table = entry.get(), dir = assetDir / "levels"] {
      auto read = std::make_shared<const LevelTable>(LevelTable::Load(dir));
      read->CheckCovers(kFirstTableLevel, kLastLevel);
      table->table = std::move(read);
    });
  }
  return entry;
}

}  // namespace

std::shared_ptr<void> StartReadingLevels(const std::filesystem::path& assetDir) {
  std::shared_ptr<PendingTable> entry = TableOf(assetDir);
  Workers::Shared().Start(entry->reading);
  return std::shared_ptr<void>(nullptr, [entry](void*) {
    try {
      entry->reading.Wait();
    } catch (...) {
      // Told where the table is first needed (LevelsOf).
    }
  });
}

const LevelTable& LevelsOf(const std::filesystem::path& assetDir) {
  const std::shared_ptr<PendingTable> entry = TableOf(assetDir);
  try {
    entry->reading.Wait();
    return *entry->table;
  } catch (...) {
    const std::lock_guard<std::mutex> lock(tablesMutex);
    auto it = Tables().find(assetDir.string());
    if (it != Tables().end() && it->second == entry) Tables().erase(it);
    throw;
  }
}

}  // namespace fg
