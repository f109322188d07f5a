#pragma once
// The game's own level data (assets/levels/) as the tests read it.
#include <cstddef>
#include <string>

#include "engine/runtime.h"
#include "play/arrangement.h"

namespace fg::test {

inline const LevelTable& GameLevels() { return LevelsOf(DefaultAssetDir()); }
inline const LevelData* LevelOf(int level) { return GameLevels().Find(level); }

// Column c of a level's glass view written out, rows 1 to 4: "apple banana - cherry/melon",
// a hyphen where no copy starts, two kinds joined by a slash where two share a slot.
inline std::string GlassView(const LevelData& level, std::size_t c) {
  std::string out;
  for (const auto& slot : level.columns.at(c)) {
    if (!out.empty()) out += ' ';
    if (slot.empty()) out += '-';
    for (std::size_t i = 0; i < slot.size(); ++i) {
      if (i) out += '/';
      out += std::string(KindTag(slot[i]));
    }
  }
  return out;
}

}  // namespace fg::test
