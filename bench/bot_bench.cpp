// The bot of tests/bot.h over every level of the catalog but the tutorial, as the tests
// play them: run_s is the wall time of one run over all levels, cpu_s its CPU time.
#include <chrono>

#include "bench_main.h"
#include "../tests/bot.h"
#include "harness.h"

namespace fg::bench {
namespace {

void BotAllLevels(benchmark::State& state) {
  int levels = 0, moves = 0;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    levels = moves = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    for (const auto& row : test::GameLevels().all()) {
      if (row->level == 1) continue;  // the tutorial
      test::LevelBot bot(row->level);
      const test::BotRun run = bot.Play();
      if (!run.solved) {
        state.SkipWithError(run.failure.c_str());
        return;
      }
      ++levels;
      moves += run.moves;
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = ThreadSeconds() - cpuStart;
  }
  state.counters["run_s"] = wall;
  state.counters["cpu_s"] = cpu;
  state.counters["levels"] = levels;
  state.counters["moves"] = moves;
}

BENCHMARK(BotAllLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
