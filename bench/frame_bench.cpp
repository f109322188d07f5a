// Frames of level 101 with its 48 fruits: while they settle after the start button, while a
// lifted fruit drops into another glass, and drawing a play frame to the offscreen
// 1080 x 1920 target. (The engine against bare Box2D is pair_bench.cpp.)
//
// Each timed window starts from the same state (a fresh runtime, fixed seed); the set-up
// is not timed. Counters are per frame of 1/60 s.
#include <chrono>

#include "bench_main.h"
#include "harness.h"
#include "sdl/sdl_renderer.h"

namespace fg::bench {
namespace {

constexpr int kLevel = 101;
// The start button's window: the fruits fall from their slots and come to rest.
constexpr int kSettleFrames = 120;
// A move's window: the drop tap and the frames while the fruit falls into its glass.
constexpr int kDropFrames = 36;

using Clock = std::chrono::steady_clock;

// Opens the level and waits for its reveal, so that every fruit is in play.
void OpenRevealed(Level& level) {
  Runtime& rt = level.rt();
  for (int i = 0; i < 120; ++i) {
    bool hidden = false;
    for (b2Body* b = rt.physics().world().GetBodyList(); b; b = b->GetNext())
      hidden = hidden || (b->GetType() == b2_dynamicBody && !b->IsEnabled());
    if (!hidden) return;
    rt.RunFrames(1);
  }
}

int DynamicBodies(b2World& world) {
  int n = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && b->IsEnabled()) ++n;
  return n;
}

// The level right after the start button.
std::unique_ptr<Level> Started() {
  auto level = std::make_unique<Level>(kLevel);
  OpenRevealed(*level);
  if (!level->TapStart()) return nullptr;
  return level;
}

// The level settled, the top fruit of the first move's glass lifted; `move` is that move.
std::unique_ptr<Level> Lifted(test::SortMove& move) {
  auto level = Started();
  if (!level) return nullptr;
  level->rt().RunFrames(60);
  level->Settle(10);
  const auto solution = test::Solve(level->Observe());
  if (!solution || solution->empty()) return nullptr;
  move = solution->front();
  level->TapGlass(level->Glasses()[static_cast<std::size_t>(move.from)]);
  level->rt().RunFrames(6);
  return level;
}

struct Totals {
  double wall = 0, cpu = 0, physics = 0;
  long frames = 0, steps = 0;
  void Report(benchmark::State& state) const {
    if (!frames) return;
    const double perFrame = 1e6 / static_cast<double>(frames);
    state.counters["frame_us"] = wall * perFrame;
    state.counters["frame_cpu_us"] = cpu * perFrame;
    state.counters["physics_us"] = physics * perFrame;
    state.counters["rest_us"] = (wall - physics) * perFrame;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(frames);
  }
};

// Runs `frames` frames (after `before`, which is timed with them) and adds them up.
template <class Before>
void TimedFrames(benchmark::State& state, Level& level, int frames, Totals& totals, Before before) {
  Physics& physics = level.rt().physics();
  const double step0 = physics.stepSeconds();
  const int steps0 = physics.stepCount();
  const double cpu0 = ThreadSeconds();
  const auto t0 = Clock::now();
  before();
  level.rt().RunFrames(frames);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  totals.cpu += ThreadSeconds() - cpu0;
  totals.wall += wall;
  totals.physics += physics.stepSeconds() - step0;
  totals.frames += frames;
  totals.steps += physics.stepCount() - steps0;
  state.SetIterationTime(wall);
}

void PlayFrameSettle(benchmark::State& state) {
  Totals totals;
  int fruits = 0;
  for (auto _ : state) {
    auto level = Started();
    if (!level) {
      state.SkipWithError("level 101 has no start button");
      return;
    }
    fruits = DynamicBodies(level->rt().physics().world());
    TimedFrames(state, *level, kSettleFrames, totals, [] {});
  }
  totals.Report(state);
  state.counters["fruits"] = fruits;
}

void PlayFrameMove(benchmark::State& state) {
  Totals totals;
  for (auto _ : state) {
    test::SortMove move{};
    auto level = Lifted(move);
    if (!level) {
      state.SkipWithError("no move to make on level 101");
      return;
    }
    Object* to = level->Glasses()[static_cast<std::size_t>(move.to)];
    TimedFrames(state, *level, kDropFrames, totals, [&] { level->TapGlass(to); });
  }
  totals.Report(state);
}

// Drawing one play frame of the level (settled, a fruit lifted) to the offscreen target.
void OffscreenDraw(benchmark::State& state) {
  test::SortMove move{};
  auto level = Lifted(move);
  if (!level) {
    state.SkipWithError("no move to make on level 101");
    return;
  }
  SdlRenderer offscreen(SdlRenderer::Target::Offscreen);
  offscreen.Draw(level->rt());  // pictures read once, as in play
  double wall = 0, cpu = 0;
  long frames = 0;
  for (auto _ : state) {
    offscreen.Invalidate();  // drawn, although it shows what the frame before showed
    const double cpu0 = ThreadSeconds();
    const auto t0 = Clock::now();
    offscreen.Draw(level->rt());
    const double w = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += ThreadSeconds() - cpu0;
    wall += w;
    ++frames;
    state.SetIterationTime(w);
  }
  state.counters["frame_us"] = wall * 1e6 / static_cast<double>(frames);
  state.counters["frame_cpu_us"] = cpu * 1e6 / static_cast<double>(frames);
  state.counters["sprites"] = offscreen.stats().sprites;
  state.counters["images"] = offscreen.stats().images;
  state.counters["texts"] = offscreen.stats().texts;
}

// Drawing one play frame of the level (settled, a fruit lifted) into a player's 540 x 960
// window, with the renderer the game gets there (SDL's default one, or the one
// SDL_RENDER_DRIVER names). `still`: the frame shows what the frame before showed, and is
// left as it is; otherwise it is drawn all the same. frame_cpu_us is this thread's CPU time
// a frame, frame_process_us the whole process's, with the threads a GL driver draws on.
void WindowDraw(benchmark::State& state, bool still) {
  test::SortMove move{};
  auto level = Lifted(move);
  if (!level) return state.SkipWithError("no move to make on level 101");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  double cpu = 0, process = 0;
  long frames = 0;
  {
    SdlRenderer window(SdlRenderer::Target::Window);
    window.Draw(level->rt());  // pictures read once, as in play
    const std::uint64_t drawn = window.framesDrawn();
    for (auto _ : state) {
      if (!still) window.Invalidate();
      const auto t0 = Clock::now();
      const double cpu0 = ThreadSeconds();
      const double process0 = ProcessSeconds();
      window.Draw(level->rt());
      cpu += ThreadSeconds() - cpu0;
      process += ProcessSeconds() - process0;
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
      ++frames;
    }
    state.counters["frames_drawn"] = static_cast<double>(window.framesDrawn() - drawn);
    // Pictures drawn from a copy of the size they are drawn at.
    state.counters["scaled_copies"] = static_cast<double>(window.cachedSizes());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state.counters["frame_cpu_us"] = cpu * 1e6 / static_cast<double>(frames);
  state.counters["frame_process_us"] = process * 1e6 / static_cast<double>(frames);
}
void WindowDrawn(benchmark::State& state) { WindowDraw(state, false); }
void WindowStill(benchmark::State& state) { WindowDraw(state, true); }

// The windows' set-up (a fresh level, played to its state) takes far longer than the
// window itself: a shorter least time keeps the run short.
BENCHMARK(PlayFrameSettle)->UseManualTime()->MinTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFrameMove)->UseManualTime()->MinTime(0.1)->Unit(benchmark::kMillisecond);
BENCHMARK(OffscreenDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowStill)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
