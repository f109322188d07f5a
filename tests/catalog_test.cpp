// Every scene and template of the catalog loads, and every file the catalog names exists:
// a typo in scene data fails here rather than in a player's level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>



#include "engine/pictures.h"
#include "engine/scene_file.h"
#include "level_fixture.h"
#include "sdl/picture_decoder.h"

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
    if (c.SmallerPictureFile(name).empty()) continue;
    read = DecodePicture(c.SmallerPictureFile(name), need, false);
    EXPECT_NE(read.surface, nullptr) << read.error;
    SDL_FreeSurface(read.surface);
  }
}

// A picture shipped at a smaller size too is read from the smaller file where that covers
// the size it is drawn at, and from its own file (scaled down) where it does not; either
// way the size told as its file's is its own file's, the largest it can be read at.
TEST(Catalog, ASmallerFileIsReadWhereItCoversTheNeed) {
  test::LevelPlay p;
  const Catalog& c = p.rt().catalog();
  int checked = 0;
  for (const std::string& name : c.PictureNames()) {
    const std::filesystem::path smaller = c.SmallerPictureFile(name);
    if (smaller.empty()) continue;
    SCOPED_TRACE(name);
    ++checked;
    DecodedPicture whole = DecodePicture(c.PictureFile(name), PictureNeed{name, 1, 1}, false);
    DecodedPicture small = DecodePicture(smaller, PictureNeed{name, 1, 1}, false);
    ASSERT_NE(whole.surface, nullptr) << whole.error;
    ASSERT_NE(small.surface, nullptr) << small.error;
    const int w = small.fileWidth, h = small.fileHeight;
    // Half the size, rounded up.
    EXPECT_EQ(w, (whole.fileWidth + 1) / 2);
    EXPECT_EQ(h, (whole.fileHeight + 1) / 2);
    SDL_FreeSurface(whole.surface);
    SDL_FreeSurface(small.surface);
    struct Case {
      PictureNeed need;
      int heldW, heldH;
    };
    const Case cases[] = {
        {{name, w, h}, w, h},                             // the smaller file as it is
        {{name, w / 2, h / 2}, w / 2, h / 2},             // smaller still: scaled down from it
        {{name, w + 1, h}, w + 1, h},                     // wider than it: from the picture's own file
        {{name, w, h + 1}, w, h + 1},                     // taller than it
        {{name, whole.fileWidth, whole.fileHeight}, whole.fileWidth, whole.fileHeight},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(k.need.width) + "x" + std::to_string(k.need.height));
      DecodedPicture d = DecodePicture(c.PictureFile(name), k.need, false, smaller);
      ASSERT_NE(d.surface, nullptr) << d.error;
      EXPECT_EQ(d.surface->w, k.heldW);
      EXPECT_EQ(d.surface->h, k.heldH);
      EXPECT_EQ(d.fileWidth, whole.fileWidth);
      EXPECT_EQ(d.fileHeight, whole.fileHeight);
      SDL_FreeSurface(d.surface);
    }
  }
  EXPECT_GT(checked, 0);
}

// A smaller file that is not a picture the game reads is told as the picture's fault, not
// passed over for its own file.
TEST(Catalog, ADamagedSmallerFileIsTold) {
  test::LevelPlay p;
  const Catalog& c = p.rt().catalog();
  const test::TempFolder folder;
  const std::filesystem::path& dir = folder.path;
  const std::string jpeg = test::ReadFileText(c.PictureFile("background/default"));
  ASSERT_FALSE(jpeg.empty());
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    const char* told;
  };
  const Case cases[] = {
      {"cut short", "cut.png", "\x89PNG\r\n\x1a\n", "damaged PNG header"},
      {"of another kind than its name", "other.png", jpeg, "its bytes say otherwise"},
      {"an SVG", "board.svg", "<svg/>", "not a PNG or JPEG file by its name"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::filesystem::path file = dir / k.file;
    {
      std::ofstream out(file, std::ios::binary);
      out << k.bytes;
    }
    DecodedPicture d = DecodePicture(c.PictureFile("panel/board"), PictureNeed{"panel/board", 450, 585}, false, file);
    EXPECT_EQ(d.surface, nullptr);
    EXPECT_NE(d.error.find(k.told), std::string::npos) << d.error;
    EXPECT_NE(d.error.find(k.file), std::string::npos) << d.error;
    SDL_FreeSurface(d.surface);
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
