// Fuzz target: a level file. Each input is the text of a file of assets/levels/, read and
// checked as the game reads one. A fault must come out as an error naming the file (a
// SceneError, of which level data faults are one kind); a level that is accepted must be
// one the game can set up: four copies of each of its board's kinds, each named once and
// starting over its own column, and a fruits list of the copies it has. Anything else that
// escapes, a broken promise, and every crash or sanitizer report is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/scene_file.h"
#include "play/arrangement.h"
#include "play/boards.h"

namespace {

[[noreturn]] void Fail(const char* what, int level) {
  std::fprintf(stderr, "level_file: level %d: %s\n", level, what);
  std::abort();
}

void CheckArrangement(const fg::LevelData& d) {
  const fg::Arrangement& a = d.arrangement;
  const fg::BoardInfo& info = fg::Info(d.board);
  if (a.level != d.level || d.level < fg::kFirstTableLevel || d.level > fg::kLastLevel) Fail("a level number out of range", d.level);
  if (!(d.timeLimit >= 1) || !std::isfinite(d.timeLimit)) Fail("a time limit under a second", d.level);
  if (a.copies.size() != static_cast<std::size_t>(4 * info.kinds)) Fail("not four copies of each kind", d.level);
  std::set<std::string> names;
  for (const fg::CopyPlan& c : a.copies) {
    if (!names.insert(c.name).second) Fail("a copy named twice", d.level);
    const fg::SpawnColumn* column = info.Column(c.column);
    if (!column || c.row < 1 || c.row > 4) Fail("a copy at no slot of its board", d.level);
    if (!std::isfinite(c.start.x) || !std::isfinite(c.start.y) || std::abs(c.start.x - column->x) > 1)
      Fail("a copy that does not start over its column", d.level);
  }
  for (const std::string& f : a.fruits)
    if (!names.count(f)) Fail("a fruits list naming a copy the level lacks", d.level);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = "levels/fuzzed.json";
  try {
    for (const fg::LevelData& d : fg::ReadLevelFile(fg::ParseJsonText(text, file), file)) CheckArrangement(d);
  } catch (const fg::SceneError& e) {
    // Refused: what damaged level data must come to, naming the file.
    if (e.file() != file) Fail("an error naming another file", 0);
  }
  return 0;
}
