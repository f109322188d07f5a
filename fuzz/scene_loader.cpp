// Fuzz target: the scene-file loader. Each input is the text of a scene file, read as the
// game reads one and built into a scene of the full game (its components, templates,
// pictures and sounds), then run for a few frames. A fault must come out as a SceneError;
// anything else that escapes, and every crash or sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/ads.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "play/music_class.h"
#include "sdl/sdl_platform.h"

namespace {

fg::Runtime& Game() {
  static fg::Runtime* runtime = [] {
    fg::SetLogQuiet(true);
    fg::UsePlatform(fg::SdlPlatform());
    fg::RuntimeOptions options;
    options.headless = true;
    auto* r = new fg::Runtime(options);
    fg::SetUpGame(*r);
    r->SetAdService(std::make_unique<fg::ScriptedAdService>());
    fg::EnsureMusic(*r);
    return r;
  }();
  return *runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fg::Runtime& runtime = Game();
  const std::string text(reinterpret_cast<const char*>(data), size);
  runtime.catalog().AddScene("Fuzzed", [text] { return fg::SceneSource{"fuzzed.json", fg::ParseJsonText(text, "fuzzed.json")}; });
  try {
    runtime.OpenScene("Fuzzed");
    runtime.RunFrames(3);
  } catch (const fg::SceneError&) {
    // Refused with the file and the path: what damaged data must come to.
  }
  fg::ClearRecentLogLines();
  return 0;
}
