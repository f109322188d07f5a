#pragma once
// A headless runtime of the engine alone, on the null platform: none of the game's
// components or assets, only the engine suite's own small asset folder (two ball pictures as
// a set, a panel, a button and one scene), read from memory, settings in memory, fixed
// 1/60 s frames. A test adds scenes and templates of its own, written out as JSON text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "test_support.h"

namespace fg::engine_test {

inline std::filesystem::path AssetDir() { return FG_ENGINE_TEST_ASSETS; }

// The files the null platform reads and saves (null_platform_main.cpp): the asset folder's,
// by their paths, and what a test puts there.
std::shared_ptr<MemoryFiles> SharedFiles();
inline MemoryFiles& Files() { return *SharedFiles(); }

class Engine {
 public:
  explicit Engine(std::filesystem::path settingsFile = {}, std::uint32_t seed = 1) {
    SetLogQuiet(true);
    RuntimeOptions options;
    options.assetDir = AssetDir();
    options.settingsFile = std::move(settingsFile);
    options.headless = true;
    options.seed = seed;
    runtime = std::make_unique<Runtime>(options);
  }
  Runtime& rt() { return *runtime; }
  SettingsStore& settings() { return runtime->settings(); }

  // A scene of the catalog, read from `text` (as the file "NAME.json") whenever it opens.
  void AddInline(const std::string& name, const std::string& text) {
    runtime->catalog().AddScene(name, [name, text] { return SceneSource{name + ".json", ParseJsonText(text, name + ".json")}; });
  }
  // Adds the scene and opens it now.
  void OpenInline(const std::string& name, const std::string& text) {
    AddInline(name, text);
    runtime->OpenScene(name);
  }
  // A template of the catalog, from the object written in `text` (the file "NAME.json").
  void AddTemplate(const std::string& name, const std::string& text) {
    runtime->catalog().AddTemplate(name, ParseJsonText(text, name + ".json"), name + ".json");
  }

  void Frames(int n) { runtime->RunFrames(n); }
  void Seconds(double s) { runtime->RunSeconds(s); }
  Object* Named(const std::string& name) { return runtime->FindByName(name); }

  std::unique_ptr<Runtime> runtime;
};

}  // namespace fg::engine_test
