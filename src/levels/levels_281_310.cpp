// Levels 281 to 310.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels281To310Rows{};

}  // namespace fg::levels
