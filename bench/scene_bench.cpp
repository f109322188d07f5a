// Loading the scene of level 101: from the catalog look-up to the end of its first frame
// (Runtime::OpenScene and one frame), the way a level is entered from another level.
#include <chrono>

#include "bench_main.h"
#include "harness.h"

namespace fg::bench {
namespace {

void LoadLevelScene(benchmark::State& state, int number) {
  Level level(number);  // the audio object made, the scene's files read once
  Runtime& rt = level.rt();
  const std::string scene = "Level" + std::to_string(number);
  double wall = 0, cpu = 0;
  long loads = 0;
  std::size_t objects = 0;
  for (auto _ : state) {
    const double cpu0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    rt.OpenScene(scene);
    rt.RunFrames(1);
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += ThreadSeconds() - cpu0;
    wall += w;
    ++loads;
    state.SetIterationTime(w);
    state.PauseTiming();
    objects = 0;
    rt.ForEachObject([&](Object&) { ++objects; });
    state.ResumeTiming();
  }
  state.counters["load_us"] = wall * 1e6 / static_cast<double>(loads);
  state.counters["load_cpu_us"] = cpu * 1e6 / static_cast<double>(loads);
  state.counters["objects"] = static_cast<double>(objects);
}

void LoadLevel101(benchmark::State& state) { LoadLevelScene(state, 101); }

BENCHMARK(LoadLevel101)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
