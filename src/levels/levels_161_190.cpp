// Levels 161 to 190.
#include "levels/level_tables.h"

namespace fg::levels {

const std::span<const LevelRow> kLevels161To190Rows{};

}  // namespace fg::levels
