// Peak resident memory of a process that plays level 101 as a player would: the level
// opened, the start button, then the moves of a sorted way through the board until it is
// solved; every frame drawn to the offscreen 1080 x 1920 target, or headless. Run each in
// a process of its own (--benchmark_filter): the peak is the process's.
#include <sys/resource.h>

#include <optional>

#include "harness.h"
#include "platform/sdl_renderer.h"

namespace fg::bench {
namespace {

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void PlayLevel101(benchmark::State& state, bool drawn) {
  const double atStart = PeakResidentMegabytes();
  int moves = 0;
  bool solved = false;
  for (auto _ : state) {
    Level level(101);
    std::optional<SdlRenderer> offscreen;
    if (drawn) level.rt().SetRenderer(&offscreen.emplace(SdlRenderer::Target::Offscreen));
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
    level.rt().SetRenderer(nullptr);
  }
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  state.counters["rss_before_mb"] = atStart;
  state.counters["moves"] = moves;
  state.counters["solved"] = solved ? 1 : 0;
}

void PlayLevel101Drawn(benchmark::State& state) { PlayLevel101(state, true); }
void PlayLevel101Headless(benchmark::State& state) { PlayLevel101(state, false); }

BENCHMARK(PlayLevel101Drawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayLevel101Headless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg::bench

BENCHMARK_MAIN();
