// Entering each level drawn in a player's 540 x 960 window, the way a player goes through
// the game: from the tutorial to level 2, and from every level to the next one. Each entry
// is timed from the scene change (the settings handed to their writer, the new scene
// opened) to the end of its first frame, drawn; between two entries the level is shown for
// a second and its start button tapped, so that the renderer holds what a player's game
// holds by then.
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_main.h"
#include "harness.h"
#include "sdl/sdl_renderer.h"

namespace fg::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLastLevel = 400;

void EnterEveryLevel(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  std::vector<double> entries;
  int worstLevel = 0;
  double worst = 0;
  long undrawn = 0, missing = 0;
  for (auto _ : state) {
    Level level(1);
    Runtime& rt = level.rt();
    SdlRenderer window(SdlRenderer::Target::Window);
    const DrawingWith drawing(&window);
    rt.RunFrames(60);
    for (int n = 2; n <= kLastLevel; ++n) {
      const std::uint64_t drawnBefore = window.framesDrawn();
      const auto t0 = Clock::now();
      rt.settings().Save();
      rt.OpenScene("Level" + std::to_string(n));
      rt.RunFrames(1);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      entries.push_back(ms);
      if (ms > worst) {
        worst = ms;
        worstLevel = n;
      }
      if (window.framesDrawn() == drawnBefore) ++undrawn;
      missing += window.stats().missing;
      // The level as a player sees it before playing: its fruits shown, the start tapped.
      rt.RunFrames(45);
      level.TapStart();
      rt.RunFrames(15);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (entries.empty()) return;
  std::sort(entries.begin(), entries.end());
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["median_ms"] = entries[entries.size() / 2];
  state.counters["p90_ms"] = entries[entries.size() * 9 / 10];
  state.counters["worst_ms"] = worst;
  state.counters["worst_level"] = worstLevel;
  // Every entry's first frame must be drawn, with every picture it asks for.
  state.counters["undrawn"] = static_cast<double>(undrawn);
  state.counters["missing"] = static_cast<double>(missing);
}

BENCHMARK(EnterEveryLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
