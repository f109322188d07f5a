// Bodies, colliders, trigger reports and taps on colliders.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics.h"
#include "engine/screen.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

// A view 50 units high, its centre at y 5: the cups and the balls dropped into them are on
// the screen.
constexpr ViewFraming kView{50.0f, 5.0f};

// Keeps the names of what is inside its trigger, in entry order, and counts taps.
class Inside : public Component {
 public:
  void TriggerEnter(const ColliderRef& other) override {
    list.push_back(other);
    log.push_back("+" + other.object()->name());
  }
  void TriggerLeave(const ColliderRef& other) override {
    std::erase(list, other);
    log.push_back("-" + (other.object() ? other.object()->name() : std::string("?")));
  }
  void Tapped() override { ++taps; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& c : list) out.push_back(c.object() ? c.object()->name() : "?");
    return out;
  }
  std::vector<ColliderRef> list;
  std::vector<std::string> log;
  int taps = 0;
};

class PhysicsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    h.rt().registry().Add<Inside>("Inside");
    h.rt().SetView(kView);
    // A cup: floor and walls around a trigger that covers its inside, and a tap region.
    h.AddTemplate("Cup", R"({"name": "Cup", "components": [
        {"type": "Body", "kind": "static"},
        {"type": "BoxCollider", "size": [2, 8], "offset": [0, 4], "trigger": true},
        {"type": "BoxCollider", "size": [2.4, 8.6], "offset": [0, 4], "tapOnly": true},
        {"type": "Inside"}],
      "children": [
        {"name": "Floor", "position": [0, -0.25, 0], "components": [{"type": "BoxCollider", "size": [2.4, 0.5]}]},
        {"name": "Left", "position": [-1.1, 4, 0], "components": [{"type": "BoxCollider", "size": [0.2, 8]}]},
        {"name": "Right", "position": [1.1, 4, 0], "components": [{"type": "BoxCollider", "size": [0.2, 8]}]}]})");
    h.AddTemplate("Ball", R"({"name": "Ball", "components": [
        {"type": "Body", "kind": "dynamic"}, {"type": "CircleCollider", "radius": 0.8}]})");
    h.OpenInline("S", R"({"objects": []})");
    h.rt().physics().SetGravity({0, -15});
  }
  Object* Ball(const std::string& name, Vec3 at) {
    Object* b = h.rt().Instantiate(h.rt().catalog().Template("Ball"), at);
    b->SetName(name);
    return b;
  }
  Object* Cup(Vec3 at) { return h.rt().Instantiate(h.rt().catalog().Template("Cup"), at); }
  Engine h;
};

TEST_F(PhysicsScene, FourBallsDroppedIntoACupAreReportedInTheOrderTheyEnter) {
  Inside* cup = Cup({0, 0, -1})->Get<Inside>();
  // The lowest enters first; they stack in the cup. They are made in another order, so
  // that reports sorted by object or collider (in either direction) would differ.
  Ball("b2", {0, 16, 0});
  Ball("b4", {0, 10, 0});
  Ball("b1", {0, 19, 0});
  Ball("b3", {0, 13, 0});
  h.Seconds(4);
  EXPECT_EQ(cup->Names(), (std::vector<std::string>{"b4", "b3", "b2", "b1"}));
  EXPECT_LT(h.Named("b4")->position().y, h.Named("b1")->position().y);
  EXPECT_NEAR(h.Named("b4")->position().x, 0, 0.2);
}

TEST_F(PhysicsScene, BodiesInABoxAndWhetherTheyAreInsideATrigger) {
  Cup({0, 0, -1});
  Object* in = Ball("in", {0, 2, 0});
  Object* above = Ball("above", {0, 20, 0});
  Object* aside = Ball("aside", {6, 20, 0});
  h.Frames(3);  // overlaps are known after a step
  EXPECT_TRUE(in->Get<Body>()->InsideTrigger());
  EXPECT_FALSE(above->Get<Body>()->InsideTrigger());
  EXPECT_FALSE(aside->Get<Body>()->InsideTrigger());
  std::vector<Body*> column = h.rt().physics().DynamicBodiesIn({-1, 0}, {1, 100});
  std::vector<std::string> names;
  for (Body* b : column) names.push_back(b->object().name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"above", "in"})) << "the cup's static body is no dynamic body";
  aside->SetActive(false);
  EXPECT_TRUE(h.rt().physics().DynamicBodiesIn({5, 0}, {7, 100}).empty()) << "a hidden body is out of the world";
}

TEST_F(PhysicsScene, ASleepingBodyMovedOutOfATriggerReportsItsLeaveAndStops) {
  Inside* cup = Cup({0, 0, -1})->Get<Inside>();
  Object* ball = Ball("ball", {0, 3, 0});
  h.Seconds(5);
  ASSERT_EQ(cup->Names(), std::vector<std::string>{"ball"});
  ASSERT_FALSE(ball->Get<Body>()->Awake()) << "the ball has gone to sleep";
  ball->Get<Body>()->SetGravityScale(0);
  ball->SetPosition({0, 12, 0});
  EXPECT_EQ(ball->Get<Body>()->Velocity(), (Vec2{0, 0}));
  h.Frames(2);
  EXPECT_TRUE(cup->Names().empty());
  EXPECT_NEAR(ball->position().y, 12, 1e-4) << "hovers with gravity scale 0";
  ball->Get<Body>()->SetGravityScale(20);
  h.Seconds(2);
  EXPECT_EQ(cup->Names(), std::vector<std::string>{"ball"});
}

// Box2D leaves the contacts of a sleeping body as they were: a move by code must wake the
// body, or the trigger would go on holding it.
TEST_F(PhysicsScene, AMoveAloneWakesASleepingBodyAndStopsAMovingOne) {
  Inside* cup = Cup({0, 0, -1})->Get<Inside>();
  Object* ball = Ball("ball", {0, 3, 0});
  h.Seconds(5);
  ASSERT_EQ(cup->Names(), std::vector<std::string>{"ball"});
  ASSERT_FALSE(ball->Get<Body>()->Awake());
  ball->SetPosition({6, 12, 0});  // beside the cup, with its gravity as it was
  EXPECT_TRUE(ball->Get<Body>()->Awake());
  h.Frames(2);
  EXPECT_EQ(cup->log, (std::vector<std::string>{"+ball", "-ball"}));
  EXPECT_LT(ball->position().y, 12) << "falls again";

  // Falling fast when moved: the move leaves it at rest where it is put.
  h.Seconds(1);
  ASSERT_LT(ball->Get<Body>()->Velocity().y, -5);
  ball->SetPosition({6, 20, 0});
  EXPECT_EQ(ball->Get<Body>()->Velocity(), (Vec2{0, 0}));
  h.Frames(1);
  EXPECT_GT(ball->Get<Body>()->Velocity().y, -1) << "one frame's fall from rest, not the old speed";
}

TEST_F(PhysicsScene, AGravityScaleChangeAloneWakesASleepingBody) {
  Object* ball = Ball("ball", {0, 10, 0});
  ball->Get<Body>()->SetGravityScale(0);
  h.Seconds(2);
  ASSERT_FALSE(ball->Get<Body>()->Awake()) << "hovering at rest, it has gone to sleep";
  ASSERT_NEAR(ball->position().y, 10, 1e-4);
  ball->Get<Body>()->SetGravityScale(1);
  h.Frames(10);
  EXPECT_LT(ball->position().y, 9.9f) << "falls";
}

TEST_F(PhysicsScene, HidingTakesBodiesOutAndReportsLeavesShowingPutsThemBack) {
  Object* cupObject = Cup({0, 0, -1});
  Inside* cup = cupObject->Get<Inside>();
  Object* ball = Ball("ball", {0, 3, 0});
  h.Seconds(2);
  ASSERT_EQ(cup->Names(), std::vector<std::string>{"ball"});
  ball->SetActive(false);
  h.Frames(1);
  EXPECT_TRUE(cup->Names().empty());
  const float y = ball->position().y;
  h.Seconds(1);
  EXPECT_EQ(ball->position().y, y) << "a hidden body is not simulated";
  ball->SetActive(true);
  h.Frames(2);
  EXPECT_EQ(cup->Names(), std::vector<std::string>{"ball"});
  // A hidden trigger loses its contents too and gets them back when shown.
  cupObject->SetActive(false);
  h.Frames(1);
  EXPECT_TRUE(cup->Names().empty());
  cupObject->SetActive(true);
  h.Frames(2);
  EXPECT_EQ(cup->Names(), std::vector<std::string>{"ball"});
}

TEST_F(PhysicsScene, ADestroyedBallLeavesTheTrigger) {
  Inside* cup = Cup({0, 0, -1})->Get<Inside>();
  Object* ball = Ball("ball", {0, 3, 0});
  h.Seconds(1);
  ASSERT_EQ(cup->list.size(), 1u);
  h.rt().Destroy(ball);
  h.Frames(1);
  EXPECT_TRUE(cup->list.empty());
}

TEST_F(PhysicsScene, ABodyIgnoringALayerFallsThroughUntilItIsMoved) {
  Object* upper = Cup({0, 0, -1});
  SetCollisionLayer(*upper, 0x0002);
  Inside* lowerCup = Cup({0, -12, -1})->Get<Inside>();
  Object* ball = Ball("ball", {0, 6, 0});
  ball->Get<Body>()->IgnoreUntilMoved(0x0002);
  h.Seconds(3);
  EXPECT_TRUE(upper->Get<Inside>()->log.empty()) << "passed the upper cup without a report";
  EXPECT_EQ(lowerCup->Names(), std::vector<std::string>{"ball"});
  ball->SetPosition({0, 6, 0});  // a move by code ends the pass-through
  h.Seconds(2);
  EXPECT_EQ(upper->Get<Inside>()->Names(), std::vector<std::string>{"ball"});
}

TEST_F(PhysicsScene, ATapReachesTheFrontmostColliderUnderThePointer) {
  Object* cup = Cup({0, 0, -1});
  Object* ball = Ball("ball", {0, 4, 0});
  ball->Get<Body>()->SetGravityScale(0);
  ball->AttachComponent(std::make_shared<Inside>(), "Inside");
  h.rt().TapWorld({0, 4});
  EXPECT_EQ(cup->Get<Inside>()->taps, 1) << "the cup (z -1) is in front of the ball (z 0)";
  EXPECT_EQ(ball->Get<Inside>()->taps, 0);
  h.rt().TapWorld({0, 30});
  EXPECT_EQ(cup->Get<Inside>()->taps, 1);
}

TEST_F(PhysicsScene, ATapOverAScreenElementNeverReachesTheWorld) {
  Object* cup = Cup({0, 0, -1});
  const Vec2 s = h.rt().WorldToScreen({0, 4});
  h.OpenInline("UI", R"({"objects": [{"name": "Canvas", "rect": [0, 0, 1080, 1920],
      "components": [{"type": "Screen"}],
      "children": [{"name": "Panel", "rect": [0, 0, 1080, 1920], "active": false, "components": [{"type": "Image"}]}]}]})");
  // The earlier scene's cup is gone with the load; make a new one in this scene.
  cup = Cup({0, 0, -1});
  h.rt().Tap(s.x, s.y);
  EXPECT_EQ(cup->Get<Inside>()->taps, 1);
  h.Named("Panel")->SetActive(true);
  h.rt().SetPointer(s);
  EXPECT_TRUE(h.rt().PointerOverScreenElement());
  h.rt().Tap(s.x, s.y);
  EXPECT_EQ(cup->Get<Inside>()->taps, 1);
}

// Continuous collision goes to the marked bodies that move fast and to the marked bodies
// near them; an unmarked body, a far one and a slow board get none.
TEST_F(PhysicsScene, BulletsAreTheFastMarkedBodiesAndTheMarkedBodiesNearThem) {
  h.AddTemplate("Marked", R"({"name": "Marked", "components": [
      {"type": "Body", "kind": "dynamic", "bullet": true}, {"type": "CircleCollider", "radius": 0.8}]})");
  struct Other {
    const char* what;
    Vec3 at;
    bool marked;
    bool bullet;
    Vec2 velocity{};
  };
  struct Case {
    const char* what;
    Vec2 velocity;  // of the marked ball at the origin
    std::vector<Other> others;
    bool bullet;  // the ball itself
  };
  constexpr float kFast = 2 * Physics::kBulletTravel / Physics::kFixedStep;
  constexpr float kSlow = 0.5f * Physics::kBulletTravel / Physics::kFixedStep;
  const Case cases[] = {
      {"all slow", {0, -kSlow}, {{"touching", {1.6f, 0, 0}, true, false}}, false},
      {"fast with one touching, one a hand beside and one far off",
       {0, -kFast},
       {{"touching", {1.6f, 0, 0}, true, true}, {"a hand beside", {-2.8f, 0, 0}, true, true},
        {"far off", {8, 0, 0}, true, false}},
       true},
      {"fast beside an unmarked one", {kFast, 0}, {{"unmarked", {1.6f, 0, 0}, false, false}}, true},
      {"very fast towards one ahead of its sweep",
       {10 * kFast, 0},
       {{"ahead", {4.5f, 0, 0}, true, true}, {"behind", {-4.5f, 0, 0}, true, false}},
       true},
      {"two fast far apart, one between them near neither",
       {0, -kFast},
       {{"the other fast one", {12, 0, 0}, true, true, {0, -kFast}},
        {"between", {6, 0, 0}, true, false},
        {"beside the other", {13.6f, 0, 0}, true, true}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.OpenInline("S", R"({"objects": []})");
    h.rt().physics().SetGravity({0, 0});
    Object* ball = h.rt().Instantiate(h.rt().catalog().Template("Marked"), Vec3{0, 0, 0});
    ball->Get<Body>()->SetVelocity(c.velocity);
    std::vector<Object*> others;
    for (const Other& o : c.others) {
      others.push_back(h.rt().Instantiate(h.rt().catalog().Template(o.marked ? "Marked" : "Ball"), o.at));
      others.back()->Get<Body>()->SetVelocity(o.velocity);
    }
    for (int round = 0; round < 2; ++round) {  // chosen afresh each step: the same twice
      h.rt().physics().ChooseBullets();
      EXPECT_EQ(ball->Get<Body>()->MovesAsBullet(), c.bullet);
      for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(others[i]->Get<Body>()->MovesAsBullet(), c.others[i].bullet) << c.others[i].what;
    }
    // Once the balls have stopped, nothing is a bullet.
    ball->Get<Body>()->SetVelocity({0, 0});
    for (Object* o : others) o->Get<Body>()->SetVelocity({0, 0});
    h.rt().physics().ChooseBullets();
    EXPECT_FALSE(ball->Get<Body>()->MovesAsBullet());
    for (Object* o : others) EXPECT_FALSE(o->Get<Body>()->MovesAsBullet());
  }
}

TEST(Camera, WorldAndScreenPointsRoundTrip) {
  Engine engine;
  Runtime& runtime = engine.rt();
  runtime.SetView(kView);
  for (Vec2 w : {Vec2{0, 0}, Vec2{-7.8f, -9.5f}, Vec2{9.52f, -10.01f}, Vec2{7.8f, 14}}) {
    Vec2 s = runtime.WorldToScreen(w);
    EXPECT_GE(s.x, 0);
    EXPECT_LT(s.x, kReferenceWidth);
    EXPECT_GE(s.y, 0);
    EXPECT_LT(s.y, kReferenceHeight);
    Vec2 back = runtime.ScreenToWorld(s);
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.y, w.y, 1e-4);
  }
}

}  // namespace
}  // namespace fg::engine_test
