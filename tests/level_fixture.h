#pragma once
// Plays level scenes headless: the audio object as start-up makes it, then a level scene,
// taps on glasses and buttons, and reads of what the glasses hold.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "fixture.h"
#include "play/glass_trigger.h"
#include "play/level_setup.h"
#include "play/music_class.h"
#include "play/navigation.h"

namespace fg::test {

class LevelPlay : public Headless {
 public:
  using Headless::Headless;

  // The audio object, created as the start-up scene does; it survives the loads.
  void MakeMusic() {
    EnsureMusic(rt());
  }

  void Open(int level) {
    MakeMusic();
    rt().OpenScene("Level" + std::to_string(level));
    Frames(1);
  }

  // The glasses in creation order.
  std::vector<Object*> Glasses() {
    std::vector<Object*> out;
    rt().ForEachObject([&](Object& o) {
      if (o.Get<glasstrigger>()) out.push_back(&o);
    });
    return out;
  }
  // Tag names of what glass i holds, bottom first.
  std::vector<std::string> Contents(int i) {
    std::vector<std::string> out;
    for (Object* f : Glasses()[i]->Get<glasstrigger>()->Fruits()) out.push_back(f ? f->name() : "?");
    return out;
  }
  std::vector<std::string> Kinds(int i) {
    std::vector<std::string> out;
    for (Object* f : Glasses()[i]->Get<glasstrigger>()->Fruits()) out.push_back(f ? f->tag() : "?");
    return out;
  }

  // Taps the middle of a screen element.
  bool TapElement(Object* o) {
    if (!o || !o->activeInScene()) return false;
    Rect r = o->ScreenRect();
    rt().Tap(r.x + r.w / 2, r.y + r.h / 2);
    return true;
  }
  // Answers the rate-the-app prompt with its later button, as a player would, when the
  // level shows one.
  void DismissPrompt() {
    Object* prompt = rt().FindByName("Rate Prompt");
    if (!prompt || !prompt->activeInScene() || prompt->destroyPending()) return;
    Object* inner = prompt->child(0) ? prompt->child(0)->child(0) : nullptr;
    if (inner && TapElement(inner->child(2))) Frames(1);
  }
  bool TapStart() {
    DismissPrompt();
    NavigationController* nav = FindNavigation(rt());
    return nav && TapElement(nav->startScreen() ? nav->startScreen()->child(4) : nullptr);
  }
  void TapGlass(int i) {
    Vec3 p = Glasses()[i]->position();
    rt().TapWorld({p.x, p.y});
  }
  // Waits until nothing moves (fruits settled), at most `seconds`.
  bool Settle(double seconds = 6) {
    Frames(3);  // a moved body reports its new place only after a step
    return RunUntil(
        [&] {
          bool moving = false;
          rt().ForEachObject([&](Object& o) {
            if (Body* b = o.Get<Body>(); b && b->kind == Body::Kind::Dynamic && o.activeInScene() && b->GravityScale() != 0) {
              Vec2 v = b->Velocity();
              moving = moving || std::abs(v.x) + std::abs(v.y) > 0.05f;
            }
          });
          return !moving;
        },
        seconds);
  }
  // Lifts the top fruit of `from` and drops it on `to`, waiting for the fruits to settle.
  void Move(int from, int to) {
    TapGlass(from);
    Frames(3);
    TapGlass(to);
    Frames(3);
    Settle();
  }
};

// Level 2 in play, its fruits settled: the first glass holds, bottom first, orange4,
// cherry2, orange3 and cherry1.
class Level2InPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Open(2);
    ASSERT_TRUE(p.TapStart());
    p.Seconds(1);
    ASSERT_TRUE(p.Settle());
    ASSERT_EQ(p.Contents(0), (std::vector<std::string>{"orange4", "cherry2", "orange3", "cherry1"}));
  }
  SettingsStore& S() { return p.settings(); }
  LevelPlay p;
};

}  // namespace fg::test
