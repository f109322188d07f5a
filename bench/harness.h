#pragma once
// What the benchmarks share: a level opened headless as a player meets it (the audio
// object that start-up makes, then the level scene), taps on the start button and on
// glasses and a sorted way through the board.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/solver.h"
#include "app/game.h"
#include "engine/ads.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/boards.h"
#include "play/glass_trigger.h"
#include "play/music_class.h"
#include "play/navigation.h"

namespace fg::bench {

// Seconds of CPU time this thread has used.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// Seconds of CPU time the whole process has used: with a GL driver that draws on threads of
// its own (Mesa's llvmpipe), what a frame costs the machine.
inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Level {
 public:
  explicit Level(int level, std::uint32_t seed = 1) {
    SetLogQuiet(true);
    RuntimeOptions options;
    options.headless = true;
    options.seed = seed;
    rt_ = std::make_unique<Runtime>(options);
    SetUpGame(*rt_);
    rt_->SetAdService(std::make_unique<ScriptedAdService>());
    Open(level);
  }

  Runtime& rt() { return *rt_; }

  // Opens a level scene and runs its first frame.
  void Open(int level) {
    EnsureMusic(*rt_);
    rt_->OpenScene("Level" + std::to_string(level));
    rt_->RunFrames(1);
  }

  bool TapElement(Object* o) {
    if (!o || !o->activeInScene()) return false;
    const Rect r = o->ScreenRect();
    rt_->Tap(r.x + r.w / 2, r.y + r.h / 2);
    return true;
  }
  // Answers a rate-the-app prompt with its later button, when the level shows one.
  void DismissPrompt() {
    Object* prompt = rt_->FindByName("Rate Prompt");
    if (!prompt || !prompt->activeInScene() || prompt->destroyPending()) return;
    Object* inner = prompt->child(0) ? prompt->child(0)->child(0) : nullptr;
    if (inner && TapElement(inner->child(2))) rt_->RunFrames(1);
  }
  // The start button: gravity comes on and the fruits fall into their glasses.
  bool TapStart() {
    DismissPrompt();
    NavigationController* nav = FindNavigation(*rt_);
    return nav && TapElement(nav->startScreen() ? nav->startScreen()->child(4) : nullptr);
  }

  // The glasses in creation order.
  std::vector<Object*> Glasses() const {
    std::vector<Object*> out;
    rt_->ForEachObject([&](Object& o) {
      if (o.Get<glasstrigger>()) out.push_back(&o);
    });
    return out;
  }
  void TapGlass(Object* glass) { rt_->TapWorld({glass->position().x, glass->position().y}); }

  // True while a fruit that gravity pulls still moves.
  bool Moving() const {
    bool moving = false;
    rt_->ForEachObject([&](Object& o) {
      if (Body* b = o.Get<Body>(); b && b->kind == Body::Kind::Dynamic && o.activeInScene() && b->GravityScale() != 0) {
        const Vec2 v = b->Velocity();
        moving = moving || std::abs(v.x) + std::abs(v.y) > 0.05f;
      }
    });
    return moving;
  }
  // Runs frames until nothing moves, at most `seconds`; returns the frames run.
  int Settle(double seconds = 6) {
    int frames = 3;
    rt_->RunFrames(3);  // a moved body reports its new place only after a step
    while (Moving() && frames < seconds * 60) {
      rt_->RunFrames(1);
      ++frames;
    }
    return frames;
  }

  // What the glasses hold, bottom first, as kind numbers.
  test::SortState Observe() const {
    std::vector<std::vector<std::string>> names;
    for (Object* g : Glasses()) {
      std::vector<std::string> kinds;
      for (Object* f : g->Get<glasstrigger>()->Fruits()) kinds.push_back(f ? f->tag() : "?");
      names.push_back(std::move(kinds));
    }
    return test::StateFromNames(names);
  }

  // Lifts the top fruit of glass `from`, then drops it on glass `to` and lets it settle.
  void Move(const test::SortMove& m) {
    const auto glasses = Glasses();
    TapGlass(glasses[static_cast<std::size_t>(m.from)]);
    rt_->RunFrames(3);
    TapGlass(glasses[static_cast<std::size_t>(m.to)]);
    Settle();
  }

 private:
  std::unique_ptr<Runtime> rt_;
};

}  // namespace fg::bench
