#pragma once
// The level scenes "Level<N>": each is built from its board's scene file (which names the
// common layout and the board's own components), the level's set-up and reveal, and its
// time limit.
#include <filesystem>

#include "platform/scene_file.h"

namespace fg {

class Runtime;

// Adds "Level<N>" to the catalog for every level that has a row.
void AddLevelScenes(Runtime& runtime);
SceneSource BuildLevelScene(const std::filesystem::path& assetDir, int level);
// The level's time limit in seconds, from assets/catalog/time_limits.json.
float TimeLimitOf(const std::filesystem::path& assetDir, int level);

}  // namespace fg
