// The settings store: a save of a file of 1k and of 100k keys (the time per key shows
// whether a save grows with the file and nothing more), and what a frame that saves costs
// the game thread (the write itself is the store's writer thread's).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_main.h"
#include "engine/log.h"
#include "engine/settings_store.h"

namespace fg::bench {
namespace {

namespace fs = std::filesystem;

// Seconds of CPU time this thread has used.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A folder of the benchmark's own; in memory where there is one, so that a save's figure
// is the store's work and not the disk's.
class Folder {
 public:
  explicit Folder(bool inMemory) {
    const fs::path base = inMemory && fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("fruitglass_settings_bench_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Keys like the game's own, half texts and half numbers.
void Fill(SettingsStore& store, int keys) {
  for (int i = 0; i < keys; ++i) {
    const std::string key = "fruit" + std::to_string(i);
    if (i % 2) {
      store.SetInt(key, i);
    } else {
      store.SetString(key, "Level" + std::to_string(i % 400));
    }
  }
}

// One change, then a save that waits for the disk (Flush), in a file of `keys` keys.
void SavePerKey(benchmark::State& state) {
  SetLogQuiet(true);
  const int keys = static_cast<int>(state.range(0));
  Folder folder(true);
  const fs::path file = folder.path / "settings.json";
  {
    SettingsStore store(file);
    Fill(store, keys);
    store.Flush();
  }
  SettingsStore store(file);  // as the game starts: every key loaded from the file
  double wall = 0;
  long saves = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    store.SetInt("onMove", static_cast<int>(saves));
    if (!store.Flush()) state.SkipWithError("the save failed");
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(w);
    wall += w;
    ++saves;
  }
  state.counters["save_ms"] = wall * 1e3 / static_cast<double>(saves);
  state.counters["us_per_key"] = wall * 1e6 / static_cast<double>(saves) / keys;
  state.counters["file_kb"] = static_cast<double>(fs::file_size(file)) / 1024.0;
}

// The game thread's side of a frame in which a change is a second old: the store hands the
// values to its writer (and takes in how the last save went). The file is on the real temp
// folder, its fsyncs and all; between frames the writer finishes, as it does within a
// second of play. Also the worst such frame of the run.
void FrameThatSaves(benchmark::State& state) {
  SetLogQuiet(true);
  Folder folder(false);
  const fs::path file = folder.path / "settings.json";
  SettingsStore store(file);
  // What a player's file holds after some play: the level, the fruit counters, the theme.
  Fill(store, 40);
  store.Flush();
  double now = 0;
  store.Tick(now);
  std::vector<double> frames, cpu;
  for (auto _ : state) {
    store.SetInt("onMove", static_cast<int>(frames.size()));
    now += 1.01;
    const double c0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    store.Tick(now);
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu.push_back(ThreadSeconds() - c0);
    state.SetIterationTime(w);
    frames.push_back(w);
    if (store.dirty()) state.SkipWithError("the change was not handed over");
    state.PauseTiming();
    store.WaitForSaves();
    state.ResumeTiming();
  }
  if (store.writes() < static_cast<int>(frames.size())) state.SkipWithError("saves did not reach the disk");
  std::sort(frames.begin(), frames.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["frame_us"] = frames[frames.size() / 2] * 1e6;
  state.counters["worst_us"] = frames.back() * 1e6;
  state.counters["worst_cpu_us"] = cpu.back() * 1e6;
}

BENCHMARK(SavePerKey)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameThatSaves)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
