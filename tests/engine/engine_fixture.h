#pragma once
// A headless runtime of the engine alone: none of the game's components or assets, only the
// engine suite's own small asset folder (two ball pictures as a set, a panel, a button and
// one scene), settings in memory, fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/runtime.h"

namespace fg::engine_test {

inline std::filesystem::path AssetDir() { return FG_ENGINE_TEST_ASSETS; }

class Engine {
 public:
  Engine() {
    SetLogQuiet(true);
    RuntimeOptions options;
    options.assetDir = AssetDir();
    options.headless = true;
    options.seed = 1;
    runtime = std::make_unique<Runtime>(options);
  }
  Runtime& rt() { return *runtime; }

  std::unique_ptr<Runtime> runtime;
};

}  // namespace fg::engine_test
