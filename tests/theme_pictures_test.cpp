// The chosen skins applied at level start.
#include <gtest/gtest.h>

#include <utility>

#include "engine/pictures.h"
#include "level_fixture.h"

namespace fg {
namespace {

// Both results are dereferenced unchecked, so the name must belong to an object of the open level
// that carries a Sprite.
std::string PictureOf(test::LevelPlay& p, const std::string& name) { return p.Named(name)->Get<Sprite>()->picture.name; }

// An empty tag means the setting is left unstored. The last three fields are picture names: the
// background is compared right after the level opens, the two fruits once 0.62 s have run.
struct SkinCase {
  const char* fruitTag;
  const char* bgTag;
  const char* orange;
  const char* cherry;
  const char* background;
};

class Skins : public ::testing::TestWithParam<SkinCase> {};

TEST_P(Skins, ApplyTheSetInItsStoredOrderAndNeverBecomeAPath) {
  const SkinCase& c = GetParam();
  test::LevelPlay p;
  // Stored before the level opens, since the background is compared with no time run in between.
  if (*c.fruitTag) p.settings().SetString("fruitTag", c.fruitTag);
  if (*c.bgTag) p.settings().SetString("bgTag", c.bgTag);
  p.Open(2);
  EXPECT_EQ(PictureOf(p, "Background"), c.background);
  EXPECT_EQ(PictureOf(p, "orange1"), "Fruit/fruit1/orange") << "the template's until 0.6 s";
  // Just past the 0.6 s at which the fruits change from the template's picture to the chosen
  // set's.
  p.Seconds(0.62);
  EXPECT_EQ(PictureOf(p, "orange1"), c.orange);
  EXPECT_EQ(PictureOf(p, "cherry4"), c.cherry);
}

// An unknown tag ends differently for the two settings: "fruit99" leaves the orange on
// Fruit/fruit1/orange, while "background9" gives a background with an empty picture name. The tags
// with "../" come out the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, Skins,
    ::testing::Values(SkinCase{"", "", "Fruit/fruit1/orange", "Fruit/fruit1/cherry", "background/default"},
                      SkinCase{"fruit7", "background3", "Fruit/fruit7/orange", "Fruit/fruit7/cherry", "background/background3"},
                      SkinCase{"../../fruit2", "../../../etc/passwd", "Fruit/fruit1/orange", "Fruit/fruit1/cherry", ""},
                      SkinCase{"fruit99", "background9", "Fruit/fruit1/orange", "Fruit/fruit1/cherry", ""}));

// A plain TEST may share the name Skins, because the parameterised cases are registered as
// Cases/Skins.
TEST(Skins, ApplesAndMelonsTakeTheirOwnPictures) {
  test::LevelPlay p;
  p.settings().SetString("fruitTag", "fruit4");
  p.Open(5);
  p.Seconds(0.62);
  // The set's stored order puts the apple (3) before the melon (4).
  const auto set = p.rt().pictures().LoadAll("Fruit/fruit4");
  // Fatal on a mismatch, so that the indexing below stays within the set.
  ASSERT_EQ(set.size(), 12u);
  EXPECT_EQ(set[3].name, "Fruit/fruit4/apple");
  EXPECT_EQ(set[4].name, "Fruit/fruit4/melon");
  const std::pair<const char*, const char*> pictures[] = {{"orange2", "Fruit/fruit4/orange"},
                                                          {"cherry2", "Fruit/fruit4/cherry"},
                                                          {"banana1", "Fruit/fruit4/banana"},
                                                          {"apple1", "Fruit/fruit4/apple"},
                                                          {"apple4", "Fruit/fruit4/apple"},
                                                          {"melon1", "Fruit/fruit4/melon"},
                                                          {"melon4", "Fruit/fruit4/melon"}};
  for (auto [fruit, picture] : pictures) EXPECT_EQ(PictureOf(p, fruit), picture) << fruit;
}

TEST(Skins, AFruitHiddenAtTheMomentKeepsItsTemplatePicture) {
  test::LevelPlay p;
  p.settings().SetString("fruitTag", "fruit3");
  p.Open(10);
  // Hidden after the opening but before the 0.6 s change, which therefore passes it by; banana1,
  // left visible, shows that the change did happen.
  p.Named("banana4")->SetActive(false);  // over the lower row: the reveal does not show it again
  p.Seconds(0.62);
  EXPECT_EQ(PictureOf(p, "banana4"), "Fruit/fruit1/banana");
  EXPECT_EQ(PictureOf(p, "banana1"), "Fruit/fruit3/banana");
}

}  // namespace
}  // namespace fg
