#pragma once
// The level scenes "Level<N>": each is built from its board's scene file (which names the
// common layout and the board's own components) and the level's data under
// assets/levels/: its set-up and reveal, its time limit and its extra screens.
#include <filesystem>

#include "engine/catalog.h"

namespace fg {

class Runtime;

// Adds "Level<N>" to the catalog and registers its set-up and reveal for every level of
// the level data; throws LevelDataError for damaged level data.
void AddLevelScenes(Runtime& runtime);
SceneSource BuildLevelScene(const std::filesystem::path& assetDir, int level);

}  // namespace fg
