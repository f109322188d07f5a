// Levels 341 to 370.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels341To370Rows{};

}  // namespace fg::levels
