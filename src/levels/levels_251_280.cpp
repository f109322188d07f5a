// Levels 251 to 280.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels251To280Rows{};

}  // namespace fg::levels
