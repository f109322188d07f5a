// Fruits at rest in a glass, with the game's own glass and fruit templates, the glass and
// spawn column of the base board: a stack that fell in settles without sinking into
// itself and goes to sleep, and fruits dropped onto it, also onto a stack still settling,
// leave every fruit in the glass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "fixture.h"

namespace fg {
namespace {

using nlohmann::json;

constexpr float kRadius = 0.9f;  // the fruit templates' circle
// Resting bodies may sink into each other by Box2D's slop; three times that is where it
// stops treating them as resting and keeps them awake.
constexpr float kAllowedSink = 3 * Physics::kLinearSlop;
const Vec3 kGlass{-0.11f, -6.11f, -1};
constexpr float kColumnX = -0.08f;
constexpr float kSpawnY[] = {6.49f, 10.45f, 14.56f, 18.47f};  // lowest first
const Vec3 kLiftPoint{kGlass.x, kGlass.y + 8, kGlass.z + 1};

enum class Then {
  Nothing,
  DropOneFromTheLiftPoint,  // one more fruit falls from the lift point with gravity scale 20
  DropOneFromHighAbove,     // the same from 24 above the glass
  LiftUndoLiftDrop,         // the top fruit is lifted, put back, lifted and dropped back
};

struct Case {
  const char* what;
  int fallen;             // fruits that fell in from the spawn column first
  double settleSeconds;   // how long they had
  Then then;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class FruitsInAGlass : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    h.OpenInline("S", json::parse(R"({"objects": []})"));
    h.rt().physics().SetGravity({0, -15});
    glass = h.rt().Instantiate(h.rt().catalog().Template("GlassBody"), kGlass);
  }
  Object* Fruit(Vec3 at) {
    Object* f = h.rt().Instantiate(h.rt().catalog().Template("FruitOrange"), at);
    f->SetName("orange" + std::to_string(fruits.size() + 1));
    fruits.push_back(f);
    return f;
  }
  // What a lift does to a fruit, and a drop onto its own glass.
  static void Lift(Object* f) {
    f->SetPosition(kLiftPoint);
    f->Get<Body>()->SetGravityScale(0);
  }
  static void Drop(Object* f) {
    f->SetPosition(kLiftPoint);
    f->Get<Body>()->SetGravityScale(20);
  }
  test::Headless h;
  Object* glass = nullptr;
  std::vector<Object*> fruits;
};

TEST_P(FruitsInAGlass, StayInsideWithoutSinkingIntoEachOtherAndSleep) {
  const Case& c = GetParam();
  for (int i = 0; i < c.fallen; ++i) Fruit({kColumnX, kSpawnY[i], 0});
  h.Seconds(c.settleSeconds);
  switch (c.then) {
    case Then::Nothing: break;
    case Then::DropOneFromTheLiftPoint: Drop(Fruit({kColumnX, kSpawnY[0], 0})); break;
    case Then::DropOneFromHighAbove: {
      Object* f = Fruit({kGlass.x, kGlass.y + 24, 0});
      f->Get<Body>()->SetGravityScale(20);
      break;
    }
    case Then::LiftUndoLiftDrop: {
      Object* top = fruits.back();
      const Vec3 was = top->position();
      Lift(top);
      h.Frames(5);
      top->SetPosition(was);
      top->Get<Body>()->SetGravityScale(2);
      h.Frames(12);
      Lift(top);
      h.Frames(18);
      Drop(top);
      break;
    }
  }
  h.Seconds(3);

  for (Object* f : fruits) {
    const Vec3 p = f->position();
    EXPECT_LE(std::abs(p.x - kGlass.x), 1.2f) << c.what << ": " << f->name() << " at x " << p.x;
    EXPECT_LE(std::abs(p.y - kGlass.y), 4.3f) << c.what << ": " << f->name() << " at y " << p.y;
    EXPECT_FALSE(f->Get<Body>()->Awake()) << c.what << ": " << f->name() << " stays awake";
  }
  for (std::size_t i = 0; i < fruits.size(); ++i)
    for (std::size_t j = i + 1; j < fruits.size(); ++j) {
      const Vec3 a = fruits[i]->position(), b = fruits[j]->position();
      EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 2 * kRadius - kAllowedSink)
          << c.what << ": " << fruits[i]->name() << " and " << fruits[j]->name() << " sink into each other";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FruitsInAGlass,
    ::testing::Values(Case{"four fallen from the spawn column", 4, 3, Then::Nothing},
                      Case{"three fallen and one dropped from the lift point", 3, 3, Then::DropOneFromTheLiftPoint},
                      Case{"one fallen and one dropped from high above", 1, 3, Then::DropOneFromHighAbove},
                      Case{"four still settling and the top one lifted put back lifted and dropped", 4, 1.3,
                           Then::LiftUndoLiftDrop}),
    test::NameByWhat);

}  // namespace
}  // namespace fg
