// Levels 221 to 250.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels221To250Rows{};

}  // namespace fg::levels
