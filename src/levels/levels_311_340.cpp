// Levels 311 to 340.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels311To340Rows{};

}  // namespace fg::levels
