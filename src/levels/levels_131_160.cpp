// Levels 131 to 160.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels131To160Rows{};

}  // namespace fg::levels
