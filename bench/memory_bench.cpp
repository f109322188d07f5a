// Peak resident memory of a process that plays level 101 as a player would: the level
// opened, the start button, then the moves of a sorted way through the board until it is
// solved; every frame drawn to the offscreen 1080 x 1920 target, into a player's 540 x 960
// window, or headless. Run each in
// a process of its own (--benchmark_filter): the peak is the process's. The processor time
// of the play (user and system, every thread of the process: a GL driver draws on its own)
// comes with it.
#include <sys/resource.h>

#include <optional>

#include "bench_main.h"
#include "harness.h"
#include "sdl/sdl_renderer.h"

namespace fg::bench {
namespace {

rusage Usage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

double PeakResidentMegabytes() {
  return static_cast<double>(Usage().ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double ProcessCpuSeconds() {
  const rusage usage = Usage();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum class Drawn { No, Offscreen, InAWindow };

void PlayLevel101(benchmark::State& state, Drawn drawn) {
  const double atStart = PeakResidentMegabytes();
  const double cpuAtStart = ProcessCpuSeconds();
  int moves = 0;
  bool solved = false;
  for (auto _ : state) {
    Level level(101);
    std::optional<SdlRenderer> renderer;
    if (drawn == Drawn::Offscreen) renderer.emplace(SdlRenderer::Target::Offscreen);
    if (drawn == Drawn::InAWindow) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
      renderer.emplace(SdlRenderer::Target::Window);
    }
    const DrawingWith drawing(renderer ? &*renderer : nullptr);
    level.rt().RunSeconds(0.7);
    if (!level.TapStart()) {
      state.SkipWithError("level 101 has no start button");
      return;
    }
    level.rt().RunSeconds(1);
    level.Settle(10);
    const auto solution = test::Solve(level.Observe());
    if (!solution) {
      state.SkipWithError("no way through level 101");
      return;
    }
    for (const test::SortMove& m : *solution) {
      level.Move(m);
      ++moves;
    }
    level.rt().RunSeconds(2);  // the success screen and its confetti
    solved = test::IsSolved(level.Observe());
  }
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  state.counters["rss_before_mb"] = atStart;
  state.counters["process_cpu_s"] = ProcessCpuSeconds() - cpuAtStart;
  state.counters["moves"] = moves;
  state.counters["solved"] = solved ? 1 : 0;
}

void PlayLevel101Drawn(benchmark::State& state) { PlayLevel101(state, Drawn::Offscreen); }
void PlayLevel101Headless(benchmark::State& state) { PlayLevel101(state, Drawn::No); }
void PlayLevel101Window(benchmark::State& state) { PlayLevel101(state, Drawn::InAWindow); }

BENCHMARK(PlayLevel101Drawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayLevel101Headless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayLevel101Window)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
