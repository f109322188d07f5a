// Levels 102 to 130.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels102To130Rows{};

}  // namespace fg::levels
