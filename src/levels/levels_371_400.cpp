// Levels 371 to 400.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels371To400Rows{};

}  // namespace fg::levels
