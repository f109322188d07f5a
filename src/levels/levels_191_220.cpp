// Levels 191 to 220.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels191To220Rows{};

}  // namespace fg::levels
