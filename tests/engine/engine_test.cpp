// The engine on its own: its camera framing, its local rewarded videos drawn with the
// pictures it is given, and a scene of its own catalog, with none of the game set up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/local_ads.h"
#include "engine/pictures.h"
#include "engine/screen.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

// ---------------------------------------------------------------- the camera

struct FramingCase {
  const char* what;
  // The view's height in world units, then the world y at its centre: {20, 7} shows y from 17 at
  // the top edge down to -3 at the bottom.
  ViewFraming view;
  Vec2 world;
  Vec2 screen;  // where the world point shows on the 1080 x 1920 reference screen
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FramingCase; without it a failure prints the parameter as raw bytes.
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.what; }

class CameraFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(CameraFraming, PutsAWorldPointWhereItsFramingShowsItAndBack) {
  const FramingCase& c = GetParam();
  Engine e;
  e.rt().SetView(c.view);
  const Vec2 s = e.rt().WorldToScreen(c.world);
  EXPECT_NEAR(s.x, c.screen.x, 1e-3);
  EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  // Starts from the expected screen point, not from s, so an error in WorldToScreen cannot cancel
  // out against its mirror image here.
  const Vec2 back = e.rt().ScreenToWorld(c.screen);
  EXPECT_NEAR(back.x, c.world.x, 1e-4);
  EXPECT_NEAR(back.y, c.world.y, 1e-4);
  EXPECT_NEAR(e.rt().PixelsPerUnit(), kReferenceHeight / c.view.height, 1e-4);
}

// World y grows upwards and screen y downwards. For the view of height 40 there are 1920 / 40 = 48
// pixels to a unit, so (-5, -10) shows at 540 - 5 * 48 = 300 and 960 + 10 * 48 = 1440. With the
// centre raised to 7 at height 20, y -3 lies 10 units below it, 10 * 96 = 960 pixels, which is the
// bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFraming,
    ::testing::Values(FramingCase{"the_origin_at_the_centre", {10, 0}, {0, 0}, {540, 960}},
                      FramingCase{"the_top_edge", {10, 0}, {0, 5}, {540, 0}},
                      FramingCase{"a_taller_view_shows_more", {40, 0}, {-5, -10}, {300, 1440}},
                      FramingCase{"a_raised_centre", {20, 7}, {2, 7}, {732, 960}},
                      FramingCase{"below_a_raised_centre", {20, 7}, {0, -3}, {540, 1920}}),
    test::NameByWhat);

TEST(EngineCamera, StartsWithItsOwnFramingUntilTheGameSetsOne) {
  Engine e;
  // Compared with a default-made ViewFraming and not with written numbers, so the default can
  // change without touching this test.
  EXPECT_EQ(e.rt().view().height, ViewFraming{}.height);
  EXPECT_EQ(e.rt().view().centerY, ViewFraming{}.centerY);
  e.rt().SetView({50, 5});
  EXPECT_EQ(e.rt().view().height, 50);
  EXPECT_EQ(e.rt().view().centerY, 5);
}

// ---------------------------------------------------------------- its own catalog

TEST(EngineCatalog, OpensASceneOfItsOwnAssetFolder) {
  Engine e;
  ASSERT_TRUE(e.rt().catalog().HasScene("Court"));
  EXPECT_TRUE(e.rt().catalog().HasPictureSet("balls"));
  e.rt().OpenScene("Court");
  e.rt().RunFrames(2);
  Object* ball = e.rt().FindByName("Ball");
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(ball->Get<Sprite>(), nullptr);
  EXPECT_EQ(ball->Get<Sprite>()->picture.name, "balls/red");
}

// ---------------------------------------------------------------- local rewarded videos

struct LookCase {
  const char* what;
  // Names for the fruit, the panel and the skip button, in that order; the fruit's may be a
  // picture set or a single picture.
  LocalAdLook look;
  const char* firstFruit;  // the bouncing fruit's first picture ("" for a plain colour)
  const char* secondFruit; // its picture a bounce later
  const char* panel;
  const char* skip;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }

class LocalAdPictures : public ::testing::TestWithParam<LookCase> {};

// Follows the names down one child at a time. Once a name is missing, o stays null for the rest of
// the path instead of being dereferenced.
Object* Part(Object* overlay, std::initializer_list<const char*> path) {
  Object* o = overlay;
  for (const char* name : path) o = o ? o->FindChild(name) : nullptr;
  return o;
}

TEST_P(LocalAdPictures, TheOverlayShowsThePicturesItWasGivenAndColoursForTheRest) {
  const LookCase& c = GetParam();
  Engine e;
  e.rt().OpenScene("Court");
  auto service = std::make_unique<LocalAdService>(e.rt(), AdBehaviour::Normal, c.look);
  // Kept because the unique_ptr is moved into the runtime on the next line; the runtime owns the
  // service from then on.
  LocalAdService* ads = service.get();
  e.rt().SetAdService(std::move(service));
  ads->Initialize("engine", false);
  ads->Load("video");
  // Loading takes simulated time, so frames must run past kLoadSeconds before Show; the extra 0.1
  // s keeps rounding in the frame count from mattering.
  e.rt().RunSeconds(LocalAdService::kLoadSeconds + 0.1);
  ads->Show("video");
  e.rt().RunFrames(1);
  ASSERT_NE(ads->overlay(), nullptr);

  Image* fruit = Part(ads->overlay(), {"Panel", "Stage", "Fruit"})->Get<Image>();
  EXPECT_EQ(fruit->picture.name, c.firstFruit);
  EXPECT_EQ(Part(ads->overlay(), {"Panel"})->Get<Image>()->picture.name, c.panel);
  EXPECT_EQ(Part(ads->overlay(), {"Panel", "Skip"})->Get<Image>()->picture.name, c.skip);
  std::string later;
  // Waits at most 120 frames, two seconds at 1/60 s, for the first change of picture. A fruit with
  // one picture or a plain colour does not change, so later stays empty and matches a secondFruit
  // of "".
  for (int i = 0; i < 120 && later.empty(); ++i) {
    e.rt().RunFrames(1);
    if (fruit->picture.name != c.firstFruit) later = fruit->picture.name;
  }
  EXPECT_EQ(later, c.secondFruit) << "the fruit cycles through the set it was given";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAdPictures,
    ::testing::Values(LookCase{"a_picture_set_and_pictures", {"balls", "panel", "button"}, "balls/red", "balls/green",
                               "panel", "button"},
                      LookCase{"a_single_picture_as_the_fruit", {"panel", "", ""}, "panel", "", "", ""},
                      LookCase{"nothing_given", {}, "", "", "", ""},
                      LookCase{"names_the_catalog_lacks", {"Fruit/fruit1", "panel/board", "button/orange"}, "", "",
                               "", ""}),
    test::NameByWhat);

// ---------------------------------------------------------------- the behaviour variable

TEST(EngineAdBehaviour, IsReadFromTheVariableTheGameNames) {
  ::setenv("ENGINE_TEST_ADS", "skip", 1);
  EXPECT_EQ(AdBehaviourFromEnvironment("ENGINE_TEST_ADS"), AdBehaviour::Skip);
  EXPECT_EQ(AdBehaviourFromEnvironment(""), AdBehaviour::Normal) << "no variable named";
  EXPECT_EQ(AdBehaviourFromEnvironment("ENGINE_TEST_ADS_UNSET"), AdBehaviour::Normal);
  ::setenv("ENGINE_TEST_ADS", "sometimes", 1);
  // A value that is set but not known gives nullopt, which keeps a misspelt setting apart from an
  // unset one.
  EXPECT_EQ(AdBehaviourFromEnvironment("ENGINE_TEST_ADS"), std::nullopt);
  ::unsetenv("ENGINE_TEST_ADS");
}

}  // namespace
}  // namespace fg::engine_test
