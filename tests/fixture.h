#pragma once
// A headless runtime for tests: the game's components registered, the tests' own scenes
// beside the game's, settings in memory (or in a file the test names), the scripted
// advertising service, fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <SDL.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game.h"
#include "engine/ads.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "test_support.h"

namespace fg::test {

// The tests' own data (tests/data).
inline std::filesystem::path TestDataDir() { return FG_TEST_DATA_DIR; }

// Adds the tests' own scenes to a runtime's catalog: "Showcase", a screen of the engine's
// drawing (pictures, text, buttons, swatches) for the render tests.
inline void AddTestScenes(Runtime& runtime) {
  runtime.catalog().AddSceneFile("Showcase", TestDataDir() / "scenes" / "Showcase.json");
}

class Headless {
 public:
  explicit Headless(std::filesystem::path settingsFile = {}, std::uint32_t seed = 1) {
    SetLogQuiet(true);
    ClearRecentLogLines();
    RuntimeOptions options;
    options.settingsFile = std::move(settingsFile);
    options.headless = true;
    options.seed = seed;
    runtime = std::make_unique<Runtime>(options);
    SetUpGame(*runtime);
    AddTestScenes(*runtime);
    auto scripted = std::make_unique<ScriptedAdService>();
    ads = scripted.get();
    runtime->SetAdService(std::move(scripted));
  }

  Runtime& rt() { return *runtime; }
  SettingsStore& settings() { return runtime->settings(); }

  // Adds an inline scene to the catalog and opens it now.
  void OpenInline(const std::string& name, const nlohmann::json& document) {
    runtime->catalog().AddScene(name, [name, document] { return SceneSource{name + ".json", document}; });
    runtime->OpenScene(name);
  }
  void AddTemplate(const std::string& name, const nlohmann::json& object) {
    runtime->catalog().AddTemplate(name, object, name + ".json");
  }

  void Frames(int n) { runtime->RunFrames(n); }
  void Seconds(double s) { runtime->RunSeconds(s); }
  // Runs frames until the predicate holds or the time runs out; returns whether it held.
  template <class Pred>
  bool RunUntil(Pred pred, double maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      runtime->RunFrames(1);
    }
    return pred();
  }

  Object* Named(const std::string& name) { return runtime->FindByName(name); }

  std::unique_ptr<Runtime> runtime;
  ScriptedAdService* ads = nullptr;
};

// Sets (or, given nothing, unsets) an environment variable for one test and puts back
// what it was.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const char* value) {
    if (value) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

// SDL's own framebuffer window with its software renderer, for one test, also where SDL
// would pick a display or another renderer; put back as it was at the end.
class DummyWindowVideo {
 public:
  DummyWindowVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~DummyWindowVideo() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  DummyWindowVideo(const DummyWindowVideo&) = delete;
  DummyWindowVideo& operator=(const DummyWindowVideo&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// What a renderer's output shows, read back in its own pixels (ARGB8888, row by row).
inline std::vector<Uint32> ShownPixels(SDL_Renderer* r) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<Uint32> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const SDL_Rect all{0, 0, w, h};
  EXPECT_EQ(SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0) << SDL_GetError();
  return out;
}

}  // namespace fg::test
