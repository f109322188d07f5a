// The tutorial (Level1) and the first launch.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "play/tutorial.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;

// Source glass (0): apple1 orange1 apple2 orange2 (bottom first); 1 empty;
// 2: orange3 apple3 (top apple); 3: apple4 orange4 (top orange).
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    p.MakeMusic();
    p.rt().OpenScene("Level1");
    p.Frames(1);
    EXPECT_EQ(p.rt().physics().gravity(), (Vec2{0, -15})) << "play begins at once";
    p.Seconds(1);
    ASSERT_TRUE(p.Settle());
    for (const char* n : {"Source Glass", "Empty Glass", "Other Glass", "Match Glass"}) glasses.push_back(p.Named(n));
    ASSERT_EQ(Contents(0), (Names{"apple1", "orange1", "apple2", "orange2"}));
  }
  TutorialGlass& G(int i) {
    if (auto* s = glasses[i]->Get<glasstriggerfirst>()) return s->glass;
    return glasses[i]->Get<glasstriggerfirst1>()->glass;
  }
  Names Contents(int i) {
    Names out;
    for (auto& c : G(i).listCollider) out.push_back(c.object()->name());
    return out;
  }
  void Tap(int i) {
    const Vec3 g = glasses[i]->position();
    p.rt().TapWorld({g.x, g.y});
    p.Frames(2);
  }
  std::string Hint() { return p.Named("Hint")->Get<Text>()->text; }
  Object* Success() { return p.Named("Tutorial Success"); }
  test::LevelPlay p;
  std::vector<Object*> glasses;
};

TEST_F(Tutorial, WaitsForTheSourceGlassThenLiftsOnce) {
  EXPECT_FALSE(Success()->activeSelf());
  EXPECT_FALSE(p.Named("Confetti")->activeSelf());
  Tap(3);  // a target before the first lift: nothing
  EXPECT_EQ(p.settings().GetInt("onMove"), 0);
  Tap(0);
  Object* f = p.Named("orange2");
  const Vec3 g = glasses[0]->position();
  EXPECT_EQ(f->position(), (Vec3{g.x, g.y + 11.5f, g.z + 1}));
  EXPECT_EQ(p.settings().GetString("clicked"), "clicked");
  EXPECT_EQ(p.settings().GetInt("onMove"), 1);
  EXPECT_EQ(Hint(), "Click to Move Fruit");
  EXPECT_EQ(p.Named("Hand")->position(), kHandAfterLift);
  Tap(0);  // a second tap on the source glass does nothing
  EXPECT_EQ(f->position(), (Vec3{g.x, g.y + 11.5f, g.z + 1}));
  EXPECT_EQ(p.settings().GetInt("onMove"), 1);
}

TEST_F(Tutorial, ADropOnTheMatchingFruitIsTheSuccess) {
  p.settings().SetString("repeat", "repeat");
  Tap(0);
  const int fruitUps = FindMusic(p.rt())->channel(3)->plays();
  ASSERT_EQ(fruitUps, 1) << "the lift";
  Tap(3);
  EXPECT_TRUE(Success()->activeSelf());
  EXPECT_EQ(p.settings().GetString("repeat", "unset"), "") << "the retry flag is cleared";
  EXPECT_EQ(FindMusic(p.rt())->channel(3)->plays(), fruitUps) << "the win sound alone";
  EXPECT_TRUE(p.Named("Confetti")->activeSelf());
  EXPECT_FALSE(p.Named("Button Bar")->activeSelf());
  EXPECT_FALSE(p.Named("Hand")->activeSelf());
  EXPECT_EQ(Hint(), "");
  EXPECT_EQ(FindMusic(p.rt())->channel(6)->plays(), 1);
  EXPECT_EQ(p.settings().GetInt("onMove"), 0);
  p.Settle();
  EXPECT_EQ(Contents(3), (Names{"apple4", "orange4", "orange2"}));
  // Lifting again sets the hint again; the hand stays hidden.
  Tap(3);
  EXPECT_EQ(Hint(), "Click to Move Fruit");
  EXPECT_FALSE(p.Named("Hand")->activeSelf());
  // The success screen's button opens level 2 (scene names match without regard to case).
  ASSERT_TRUE(p.TapElement(Success()->child(3)));
  p.Frames(1);
  EXPECT_EQ(p.rt().activeScene(), "Level2");
}

TEST_F(Tutorial, AWrongDropFallsBackAndAnEmptyGlassTakesTheFruitWithoutSuccess) {
  Tap(0);
  Tap(2);  // top apple: refused
  p.Settle();
  EXPECT_EQ(Contents(0), (Names{"apple1", "orange1", "apple2", "orange2"}));
  EXPECT_FALSE(Success()->activeSelf());
  // Free moves among the targets; the source glass is out of play.
  Tap(0);
  EXPECT_EQ(p.settings().GetInt("onMove"), 0);
  Tap(2);  // lift apple3
  Tap(1);  // into the empty glass
  p.Settle();
  EXPECT_EQ(Contents(1), Names{"apple3"});
  EXPECT_FALSE(Success()->activeSelf());
  EXPECT_EQ(Hint(), "Click to Move Fruit");
  EXPECT_TRUE(p.Named("Hand")->activeSelf());
}

TEST_F(Tutorial, ACompleteGlassSparklesWithoutAKindKeyOrSound) {
  p.settings().SetInt("apple", 0);
  // Put the four apples into the empty glass by code.
  const Vec3 g = glasses[1]->position();
  for (const char* n : {"apple1", "apple2", "apple3", "apple4"}) {
    p.Named(n)->SetPosition({g.x, g.y + 8, 0});
    p.Seconds(0.4);
  }
  p.Seconds(2.5);
  EXPECT_EQ(Contents(1).size(), 4u);
  EXPECT_TRUE(G(1).particle->activeSelf());
  EXPECT_EQ(p.settings().GetInt("apple"), 0);
  EXPECT_EQ(FindMusic(p.rt())->channel(4)->plays(), 0);
}

// A first-time player taps the source glass while its fruits still fall in: the glass
// waits, and once they lie the guided move still ends in the success.
TEST(TutorialStart, TheSourceGlassWaitsWhileItsFruitsFallIn) {
  for (std::size_t in : {1u, 2u, 3u}) {
    SCOPED_TRACE(std::to_string(in) + " fruits in the source glass");
    test::LevelPlay p;
    p.MakeMusic();
    p.rt().OpenScene("Level1");
    Object* source = p.Named("Source Glass");
    const auto& listed = source->Get<glasstriggerfirst>()->glass.listCollider;
    ASSERT_TRUE(p.RunUntil([&] { return listed.size() >= in; }, 2));
    ASSERT_EQ(listed.size(), in);
    const Vec3 g = source->position();
    p.rt().TapWorld({g.x, g.y});
    EXPECT_EQ(p.settings().GetInt("onMove"), 0);
    EXPECT_EQ(p.settings().GetString("clicked"), "");
    ASSERT_TRUE(p.Settle());
    p.rt().TapWorld({g.x, g.y});
    EXPECT_EQ(p.settings().GetString("collidername"), "orange2");
    p.Frames(2);
    const Vec3 m = p.Named("Match Glass")->position();
    p.rt().TapWorld({m.x, m.y});
    EXPECT_TRUE(p.Named("Tutorial Success")->activeSelf());
  }
}

TEST(FirstLaunch, AnEmptyStoreOpensTheTutorialAfterFiveSeconds) {
  test::LevelPlay p;
  p.rt().OpenScene("Startup");
  p.Seconds(5.1);
  EXPECT_EQ(p.rt().activeScene(), "Level1");
  p.Frames(1);
  EXPECT_NE(p.rt().FindWithTag("music"), nullptr);
}

}  // namespace
}  // namespace fg
