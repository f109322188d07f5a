// Every scene and template of the catalog loads, and every file the catalog names exists:
// a typo in scene data fails here rather than in a player's level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>



#include "engine/pictures.h"
#include "engine/scene_file.h"
#include "level_fixture.h"
#include "sdl/picture_decoder.h"
#include "sdl/sdl_audio.h"

namespace fg {
namespace {

TEST(Catalog, EverySceneLoadsAndRunsItsFirstFrames) {
  test::LevelPlay p;
  const auto names = p.rt().catalog().SceneNames();
  ASSERT_GT(names.size(), 5u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      p.MakeMusic();
      p.rt().OpenScene(name);
      p.Frames(2);
    } catch (const SceneError& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(p.rt().activeScene(), name);
  }
}

// The game's catalog holds the game's scenes only; the tests bring their own.
TEST(Catalog, TheGameShipsNoTestScene) {
  RuntimeOptions options;
  options.headless = true;
  options.audio = OpenSdlAudio;
  Runtime runtime(options);
  SetUpGame(runtime);
  EXPECT_FALSE(runtime.catalog().HasScene("Showcase"));
  EXPECT_FALSE(std::filesystem::exists(runtime.options().assetDir / "scenes" / "Showcase.json"));
  test::AddTestScenes(runtime);
  EXPECT_TRUE(runtime.catalog().HasScene("Showcase"));
}

TEST(Catalog, EveryTemplateBuilds) {
  test::LevelPlay p;
  p.OpenInline("Empty", nlohmann::json::parse(R"({"objects": []})"));
  const auto names = p.rt().catalog().TemplateNames();
  ASSERT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      Object* o = p.rt().Instantiate(p.rt().catalog().Template(name), {0, 40, 0});
      ASSERT_NE(o, nullptr);
      p.rt().Destroy(o);
      p.Frames(1);
    } catch (const SceneError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(Catalog, EveryPictureAndSoundFileExists) {
  test::LevelPlay p;
  const Catalog& c = p.rt().catalog();
  for (const std::string& name : c.PictureNames()) EXPECT_TRUE(std::filesystem::is_regular_file(c.PictureFile(name))) << name;
  for (const char* sound : {"before_lost", "button", "countdown", "fruit_up", "glass_full", "lost", "win"})
    EXPECT_TRUE(std::filesystem::is_regular_file(c.SoundFile(sound))) << sound;
  for (const char* bg : {"default", "background1", "background2", "background3", "background4", "background5"})
    EXPECT_TRUE(c.HasPicture(std::string("background/") + bg)) << bg;
  EXPECT_FALSE(c.HasPicture("background/../../etc/passwd"));
  EXPECT_TRUE(c.PictureFile("Fruit/../fruit1").empty());
}

// Each picture of the catalog is a raster the game reads (a name of another kind, an SVG
// among them, is refused).
TEST(Catalog, EveryPictureIsARasterTheGameReads) {
  test::LevelPlay p;
  const Catalog& c = p.rt().catalog();
  for (const std::string& name : c.PictureNames()) {
    PictureNeed need;
    need.name = name;
    DecodedPicture read = DecodePicture(c.PictureFile(name), need, false);
    EXPECT_NE(read.surface, nullptr) << read.error;
    SDL_FreeSurface(read.surface);
  }
}

// The order the fruit skins of every fruit picture set are stored in: the fruits take a set's
// pictures by index, so a set out of order dresses one kind in another's skin.
constexpr const char* kFruitSkinOrder[] = {
    "orange", "cherry", "banana", "apple", "melon", "strawberry",
    "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};

TEST(Catalog, EveryFruitPictureSetListsItsSkinsInTheFruitSkinOrder) {
  test::LevelPlay p;
  const Catalog& c = p.rt().catalog();
  for (int n = 1; n <= 9; ++n) {
    const std::string set = "Fruit/fruit" + std::to_string(n);
    SCOPED_TRACE(set);
    std::vector<std::string> expected;
    for (const char* kind : kFruitSkinOrder) expected.push_back(set + "/" + kind);
    ASSERT_TRUE(c.HasPictureSet(set));
    EXPECT_EQ(c.PictureSet(set), expected);
    std::vector<std::string> loaded;
    for (const PictureRef& picture : p.rt().pictures().LoadAll(set)) loaded.push_back(picture.name);
    EXPECT_EQ(loaded, expected) << "loading the set keeps its order";
    for (const std::string& name : expected) EXPECT_TRUE(p.rt().pictures().Load(name).has_value()) << name;
  }
  EXPECT_TRUE(p.rt().pictures().LoadAll("Fruit/fruit10").empty());
}

}  // namespace
}  // namespace fg
