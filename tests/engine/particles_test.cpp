// Particle effects: how many particles a run throws out, replays (an effect that still
// plays goes on), stopping, motion in the world and on a screen, and repeatable runs.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/particles.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

using nlohmann::json;

// A scene with one world effect "Fx" whose fields come from the test.
ParticleEffect* OpenEffect(Engine& h, json fields) {
  // The type is put in here, so a test's JSON lists just the fields it cares about; a "type" of
  // its own would be overwritten.
  fields["type"] = "ParticleEffect";
  json doc = {{"objects", json::array({{{"name", "Fx"}, {"position", {2, 3, 0}}, {"components", json::array({fields})}}})}};
  h.OpenInline("Fx", doc.dump());
  return h.Named("Fx")->Get<ParticleEffect>();
}

// One run: fields is the effect's JSON, and emitted counts every particle sent out since creation,
// dead ones included.
struct EmissionCase {
  const char* what;
  const char* fields;
  int frames;
  std::uint64_t emitted;
  bool emitting;  // still emitting after the frames
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.what; }


class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

// Play comes before any frame, so the burst is in the count from the start and the rate adds to
// it. The whole run gives 4 + 30 * 1 = 34: its 120 frames last two seconds, but emission ends
// after one.
TEST_P(ParticleEmission, CountsFollowBurstRateDurationAndLoop) {
  const EmissionCase& c = GetParam();
  Engine h;
  ParticleEffect* fx = OpenEffect(h, json::parse(c.fields));
  fx->Play();
  h.Frames(c.frames);
  EXPECT_EQ(fx->emittedCount(), c.emitted);
  EXPECT_EQ(fx->isEmitting(), c.emitting);
}

// Frames are 1/60 s; counts are taken away from cycle ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmission,
    ::testing::Values(
        EmissionCase{"burst only", R"({"burst": 12, "rate": 0, "duration": 1})", 30, 12, true},
        EmissionCase{"half way through a rate", R"({"burst": 0, "rate": 30, "duration": 1})", 30, 15, true},
        EmissionCase{"a whole run", R"({"burst": 4, "rate": 30, "duration": 1})", 120, 34, false},
        EmissionCase{"a burst with no duration", R"({"burst": 5, "rate": 50, "duration": 0})", 10, 5, false},
        // 3 + 10 (first half second) + 3 + 10 (second) + 3 + 3 (a sixth of a second at 20/s)
        EmissionCase{"looping cycles burst again", R"({"burst": 3, "rate": 20, "duration": 0.5, "loop": true})", 70,
                     32, true}),
    test::NameByWhat);

// Play has an effect only once isPlaying is false, which needs both emission to be over and the
// last particle dead. The test calls it during emission, twice while particles outlive emission,
// and after the end.
TEST(Particles, PlayWhileTheEffectPlaysGoesOnAndPlayAfterItFinishedStartsAgain) {
  Engine h;
  ParticleEffect* fx =
      OpenEffect(h, json::parse(R"({"burst": 4, "rate": 30, "duration": 1, "lifetime": 2})"));
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), 4u) << "the burst leaves at once";
  h.Frames(30);
  // Half a second at 30 per second adds 15 to the burst of 4.
  EXPECT_EQ(fx->emittedCount(), 19u);
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), 19u) << "no second burst";
  h.Frames(40);
  EXPECT_EQ(fx->emittedCount(), 34u) << "the run ended at its own time, one second after the first Play";
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying()) << "its particles still live";
  // At 70 frames, about 1.17 s, no particle has reached its two seconds, so live and emitted
  // counts agree.
  EXPECT_EQ(fx->liveCount(), 34);
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), 34u) << "an effect whose particles still live goes on: no burst";
  EXPECT_FALSE(fx->isEmitting()) << "and no fresh emission";
  h.Frames(70);  // 2.3 s: the first particles are gone, the last ones still live
  EXPECT_GT(fx->liveCount(), 0);
  EXPECT_LT(fx->liveCount(), 34);
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), 34u);
  h.Frames(50);  // 3.2 s: the last particles, out at one second, lived their two
  EXPECT_EQ(fx->liveCount(), 0);
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  // The count runs on across runs rather than starting from zero: 34 + 4 = 38, and half a second
  // later 38 + 15 = 53.
  EXPECT_EQ(fx->emittedCount(), 38u) << "a finished effect starts again, with its burst";
  EXPECT_TRUE(fx->isEmitting());
  h.Frames(30);
  EXPECT_EQ(fx->emittedCount(), 53u) << "and a whole new emission time";
}

TEST(Particles, StopEndsEmissionAndLiveParticlesDieOut) {
  Engine h;
  ParticleEffect* fx = OpenEffect(h, json::parse(R"({"burst": 10, "rate": 60, "duration": 5, "lifetime": 1})"));
  fx->Play();
  h.Frames(30);
  fx->Stop();
  // Read after Stop, these are the baseline for the checks below: a burst of 10 plus about 30 from
  // half a second at 60 per second.
  const std::uint64_t emitted = fx->emittedCount();
  const int live = fx->liveCount();
  EXPECT_EQ(live, static_cast<int>(emitted)) << "none has reached its lifetime yet";
  EXPECT_TRUE(fx->isPlaying());
  h.Frames(45);  // the burst has died, the latest ones still live
  EXPECT_EQ(fx->emittedCount(), emitted);
  EXPECT_GT(fx->liveCount(), 0);
  // At 1.25 s the burst and whatever came out in the first quarter second are dead, so the drop
  // must be larger than the burst's 10.
  EXPECT_LT(fx->liveCount(), live - 10);
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), emitted) << "while its last particles live, the stopped effect still plays";
  EXPECT_FALSE(fx->isEmitting());
  // This reaches about 1.58 s; the last particles left by 0.5 s and live one second, so all are
  // gone.
  h.Frames(20);
  EXPECT_EQ(fx->liveCount(), 0);
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_EQ(fx->emittedCount(), emitted + 10);
}

TEST(Particles, PlayOnShowPlaysWhenCreatedAndWhenShownAgain) {
  Engine h;
  ParticleEffect* fx = OpenEffect(h, json::parse(R"({"burst": 2, "rate": 0, "duration": 0.1, "playOnShow": true})"));
  // No Play call and no frame has run yet: creating the object has already set off the burst.
  EXPECT_EQ(fx->emittedCount(), 2u);
  h.Frames(70);  // past the particles' one second
  // The effect must have finished first, because showing it while particles live would go on with
  // the old run and add no burst.
  ASSERT_FALSE(fx->isPlaying());
  h.Named("Fx")->SetActive(false);
  h.Frames(5);
  EXPECT_EQ(fx->emittedCount(), 2u);
  h.Named("Fx")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(fx->emittedCount(), 4u);
  // Hidden and shown again while its particles live: the effect goes on with them.
  h.Frames(30);
  h.Named("Fx")->SetActive(false);
  h.Frames(5);
  h.Named("Fx")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(fx->emittedCount(), 4u);
  EXPECT_EQ(fx->liveCount(), 2);
}

// The expected offset uses the axes of its own space: y grows upwards in the world and downwards
// on a screen, so "up" is positive in one and negative in the other.
struct MotionCase {
  const char* what;
  bool onScreen;
  const char* fields;
  Vec2 expected;  // the particle's offset from its origin after half a second
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.what; }


class ParticleMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ParticleMotion, UpIsUpInTheWorldAndOnAScreen) {
  const MotionCase& c = GetParam();
  Engine h;
  json fields = json::parse(c.fields);
  fields["type"] = "ParticleEffect";
  // One particle with no spread makes the path predictable, and a lifetime of 5 keeps it alive at
  // the check.
  fields.update(json::parse(R"({"burst": 1, "rate": 0, "duration": 5, "spread": 0, "lifetime": 5})"));
  // The object carries both a rect and a position; being under a Screen decides which of them sets
  // the origin.
  json fx = {{"name", "Fx"}, {"rect", {100, 200, 300, 400}}, {"position", {2, 3, 0}}, {"components", {fields}}};
  json doc = c.onScreen ? json{{"objects", {{{"name", "Ui"}, {"rect", {10, 20, 1000, 1000}},
                                             {"components", {{{"type", "Screen"}}}}, {"children", {fx}}}}}}
                        : json{{"objects", {fx}}};
  h.OpenInline("Motion", doc.dump());
  ParticleEffect* effect = h.Named("Fx")->Get<ParticleEffect>();
  EXPECT_EQ(effect->onScreen(), c.onScreen);
  // On a screen the origin is the rect's centre, parent offset included: x is 10 + 100 + 300 / 2 =
  // 260.
  EXPECT_EQ(effect->origin(), c.onScreen ? (Vec2{10 + 100 + 150, 20 + 200 + 200}) : (Vec2{2, 3}));
  effect->Play();
  h.Frames(30);
  ASSERT_EQ(effect->liveCount(), 1);
  // The position is relative to the effect's origin, so it is compared with the offset directly.
  const Vec2 p = effect->particles().front().position;
  // Gravity is integrated once per frame, so allow the difference to the exact curve.
  EXPECT_NEAR(p.x, c.expected.x, 0.05f * (1 + std::abs(c.expected.x)));
  // The tolerance grows with the distance. For screen gravity, 30 steps give about 97 or 103,
  // depending on whether position or velocity moves first, against an exact 100; the allowance is
  // 5.05.
  EXPECT_NEAR(p.y, c.expected.y, 0.05f * (1 + std::abs(c.expected.y)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleMotion,
    ::testing::Values(MotionCase{"world up", false, R"({"direction": 90, "speed": 6})", {0, 3}},
                      MotionCase{"screen up", true, R"({"direction": 90, "speed": 600})", {0, -300}},
                      MotionCase{"world right", false, R"({"direction": 0, "speed": 4})", {2, 0}},
                      MotionCase{"screen right", true, R"({"direction": 0, "speed": 400})", {200, 0}},
                      MotionCase{"world gravity", false, R"({"speed": 0, "gravity": 8})", {0, -1}},
                      MotionCase{"screen gravity", true, R"({"speed": 0, "gravity": 800})", {0, 100}}),
    test::NameByWhat);

TEST(Particles, TheSameSeedGivesTheSameParticles) {
  const char* fields = R"({"burst": 20, "rate": 10, "duration": 2, "spread": 180, "speedVariation": 0.5,
                          "pictures": ["balls/red", "balls/green", "panel"]})";
  // A new engine for every run leaves the seed as the one thing that can differ between them.
  auto run = [&](std::uint32_t seed) {
    Engine h({}, seed);
    ParticleEffect* fx = OpenEffect(h, json::parse(fields));
    fx->Play();
    h.Frames(20);
    std::vector<std::tuple<float, float, int>> out;
    for (auto& p : fx->particles()) out.emplace_back(p.position.x, p.position.y, p.picture);
    return out;
  };
  const auto first = run(7);
  // 20 from the burst plus 10 per second over a third of a second, 3.33, of which three are whole.
  EXPECT_EQ(first.size(), 23u);
  EXPECT_EQ(run(7), first);
  // The tuples are compared exactly, floats included, so one random draw more or in another order
  // shows up here.
  EXPECT_NE(run(8), first);
  std::set<int> pictures;
  for (auto& [x, y, picture] : first) pictures.insert(picture);
  // Picture is an index into the three names; that all of them turn up among 23 particles depends
  // on the seed.
  EXPECT_EQ(pictures, (std::set<int>{0, 1, 2}));
}

TEST(Particles, SizeAndColourMoveFromStartToEndOverALifetime) {
  Engine h;
  ParticleEffect* fx = OpenEffect(h, json::parse(R"({"burst": 1, "rate": 0, "duration": 5, "lifetime": 2,
      "size": 1, "endSize": 3, "startColor": [200, 0, 100, 255], "endColor": [0, 200, 100, 0]})"));
  fx->Play();
  // 60 frames are one second, half of the two-second lifetime, so size and colour should be midway
  // between their ends.
  h.Frames(60);
  ASSERT_EQ(fx->liveCount(), 1);
  const auto& p = fx->particles().front();
  EXPECT_NEAR(fx->SizeOf(p), 2.0f, 0.01f);
  const Color c = fx->ColorOf(p);
  EXPECT_NEAR(c.r, 100, 1);
  EXPECT_NEAR(c.g, 100, 1);
  EXPECT_EQ(c.b, 100);
  // Midway from 255 to 0 is 127.5, so the margin accepts rounding either way.
  EXPECT_NEAR(c.a, 128, 1);
}

}  // namespace
}  // namespace fg::engine_test
