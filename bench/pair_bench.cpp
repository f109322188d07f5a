// The engine against bare Box2D, paired: two twins of a level made alike (fixed seed), one
// played through the engine's frames, the other's world stepped by Box2D alone with the
// engine's own bullet rule (fast fruits and the fruits near them), so that both simulate
// the same world; the two are stepped alternately frame by frame in one loop, so that the
// machine's load falls on both alike.
//
// Windows: the 48 fruits of level 101 settling after the start button; a drop on the board
// at rest; whole plays of levels 101 and 400 (the start and every move of a sorted way
// through the board, each move's twin made by replaying the moves before it).
//
// What the rule itself costs: BulletRule sets it against bullets for fast fruits only, the
// simplest rule that keeps a falling fruit out of the glass walls, on two bare twins over
// the drop and the settling.
//
// Counters: engine_us and bare_us per frame of 1/60 s (CPU time of the thread), ratio their
// quotient (BulletRule: rule_us and fast_only_us); steps, the 0.02 s steps in the windows.
#include <functional>

#include "bench_main.h"
#include "harness.h"

namespace fg::bench {
namespace {

constexpr int kSettleFrames = 120;
constexpr int kDropFrames = 36;

// Bullets for the marked fruits that move fast in the coming step, and for no other.
void FastBulletsOnly(b2World& world) {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const Body* body = reinterpret_cast<const Body*>(b->GetUserData().pointer);
    if (b->GetType() != b2_dynamicBody || !body || !body->bullet) continue;
    b->SetBullet(b->IsAwake() && b->GetLinearVelocity().Length() * Physics::kFixedStep > Physics::kBulletTravel);
  }
}

void BareStep(b2World& world) {
  FastBulletsOnly(world);
  world.Step(Physics::kFixedStep, 8, 3);
}

void PolicyStep(Physics& physics) {
  physics.ChooseBullets();
  physics.world().Step(Physics::kFixedStep, 8, 3);
}

struct Pair {
  double a = 0, b = 0;  // CPU seconds of the two sides
  long frames = 0, steps = 0;
  void Add(const Pair& o) {
    a += o.a;
    b += o.b;
    frames += o.frames;
    steps += o.steps;
  }
  void Report(benchmark::State& state, const char* aName, const char* bName) const {
    if (!frames) return;
    const double perFrame = 1e6 / static_cast<double>(frames);
    state.counters[aName] = a * perFrame;
    state.counters[bName] = b * perFrame;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["steps"] = static_cast<double>(steps);
  }
};

// A window from the twins' common state: `frames` engine frames of `engine` (or, with
// `more`, frames while it says so), each followed by as many Box2D steps of `bare`'s world,
// with the engine's bullet rule, as the engine took in it.
Pair EngineAgainstBare(Level& engine, Level& bare, int frames, const std::function<bool()>& more = {}) {
  Physics& physics = engine.rt().physics();
  Physics& barePhysics = bare.rt().physics();
  barePhysics.world().SetContactListener(nullptr);
  Pair p;
  for (int f = 0; f < frames && (!more || more()); ++f) {
    const int before = physics.stepCount();
    const double t0 = ThreadSeconds();
    engine.rt().RunFrames(1);
    const double t1 = ThreadSeconds();
    p.a += t1 - t0;
    const int steps = physics.stepCount() - before;
    for (int i = 0; i < steps; ++i) PolicyStep(barePhysics);
    p.b += ThreadSeconds() - t1;
    p.steps += steps;
    ++p.frames;
  }
  return p;
}

// The engine's bullet rule against bullets for fast fruits only, both on bare twins.
Pair PolicyAgainstFastOnly(Level& policy, Level& fastOnly, int steps) {
  Physics& physics = policy.rt().physics();
  physics.world().SetContactListener(nullptr);
  b2World& world = fastOnly.rt().physics().world();
  world.SetContactListener(nullptr);
  Pair p;
  for (int s = 0; s < steps; ++s) {
    auto runPolicy = [&] {
      const double t = ThreadSeconds();
      PolicyStep(physics);
      p.a += ThreadSeconds() - t;
    };
    if (s % 2 == 0) runPolicy();
    const double t = ThreadSeconds();
    BareStep(world);
    p.b += ThreadSeconds() - t;
    if (s % 2 == 1) runPolicy();
    ++p.steps;
  }
  // Per frame of 1/60 s, as the other figures.
  p.frames = static_cast<long>(static_cast<double>(steps) * Physics::kFixedStep * 60);
  return p;
}

std::unique_ptr<Level> Started(int number) {
  auto level = std::make_unique<Level>(number);
  // The reveal: every fruit in play before the start button.
  for (int i = 0; i < 120; ++i) {
    bool hidden = false;
    for (b2Body* b = level->rt().physics().world().GetBodyList(); b; b = b->GetNext())
      hidden = hidden || (b->GetType() == b2_dynamicBody && !b->IsEnabled());
    if (!hidden) break;
    level->rt().RunFrames(1);
  }
  if (!level->TapStart()) return nullptr;
  return level;
}

bool Asleep(Level& level) {
  for (b2Body* b = level.rt().physics().world().GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake()) return false;
  return true;
}

// Level 101 at rest with its first move's fruit lifted and the drop tapped.
std::unique_ptr<Level> Dropped() {
  auto level = Started(101);
  if (!level) return nullptr;
  for (int i = 0; i < 1200 && !Asleep(*level); ++i) level->rt().RunFrames(1);
  const auto solution = test::Solve(level->Observe());
  if (!solution || solution->empty()) return nullptr;
  const auto glasses = level->Glasses();
  level->TapGlass(glasses[static_cast<std::size_t>(solution->front().from)]);
  level->rt().RunFrames(6);
  level->TapGlass(glasses[static_cast<std::size_t>(solution->front().to)]);
  return level;
}

void Settling(benchmark::State& state) {
  Pair total;
  for (auto _ : state) {
    auto a = Started(101), b = Started(101);
    if (!a || !b) return state.SkipWithError("level 101 has no start button");
    total.Add(EngineAgainstBare(*a, *b, kSettleFrames));
  }
  total.Report(state, "engine_us", "bare_us");
}

void DropAtRest(benchmark::State& state) {
  Pair total;
  for (auto _ : state) {
    auto a = Dropped(), b = Dropped();
    if (!a || !b) return state.SkipWithError("no move to make on level 101");
    total.Add(EngineAgainstBare(*a, *b, kDropFrames));
  }
  total.Report(state, "engine_us", "bare_us");
}

// A whole play: the settling after the start, then each move of a sorted way through the
// board from the lift to its fruit's rest. Each window's bare twin replays the play to it.
void WholePlay(benchmark::State& state) {
  const int number = static_cast<int>(state.range(0));
  Pair total;
  for (auto _ : state) {
    auto a = Started(number), b = Started(number);
    if (!a || !b) return state.SkipWithError("the level has no start button");
    // As Level::Settle: three frames at least (a moved body reports its new place only
    // after a step), then while a fruit moves.
    int f = 0;
    total.Add(EngineAgainstBare(*a, *b, 600, [&] { return f++ < 3 || a->Moving(); }));
    const auto solution = test::Solve(a->Observe());
    if (!solution) return state.SkipWithError("no way through the board");
    for (std::size_t k = 0; k < solution->size(); ++k) {
      // The twins: the same start and moves, then this move's lift and drop taps.
      auto twin = Started(number);
      twin->Settle(10);
      for (std::size_t i = 0; i < k; ++i) twin->Move((*solution)[i]);
      const test::SortMove& m = (*solution)[k];
      for (Level* l : {a.get(), twin.get()}) {
        const auto glasses = l->Glasses();
        l->TapGlass(glasses[static_cast<std::size_t>(m.from)]);
        l->rt().RunFrames(3);
        l->TapGlass(glasses[static_cast<std::size_t>(m.to)]);
      }
      f = 0;
      total.Add(EngineAgainstBare(*a, *twin, 360, [&] { return f++ < 3 || a->Moving(); }));
    }
  }
  total.Report(state, "engine_us", "bare_us");
}

void BulletRule(benchmark::State& state) {
  // The 0.02 s steps in so many frames of 1/60 s.
  auto stepsIn = [](int frames) { return static_cast<int>(std::lround(frames / (60 * Physics::kFixedStep))); };
  Pair total;
  for (auto _ : state) {
    auto a = Dropped(), b = Dropped();
    if (!a || !b) return state.SkipWithError("no move to make on level 101");
    total.Add(PolicyAgainstFastOnly(*a, *b, stepsIn(kDropFrames)));
    auto c = Started(101), d = Started(101);
    if (!c || !d) return state.SkipWithError("level 101 has no start button");
    total.Add(PolicyAgainstFastOnly(*c, *d, stepsIn(kSettleFrames)));
  }
  total.Report(state, "rule_us", "fast_only_us");
}

BENCHMARK(Settling)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(DropAtRest)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(WholePlay)->Arg(101)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BulletRule)->Unit(benchmark::kMillisecond)->MinTime(0.2);

}  // namespace
}  // namespace fg::bench

FG_BENCHMARK_MAIN();
