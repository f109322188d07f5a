// The level dump: one line of JSON per level, read from what the level scene creates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "level_fixture.h"
#include "levels/level_rows.h"
#include "play/level_dump.h"

namespace fg {
namespace {

using nlohmann::ordered_json;
using test::LevelPlay;

struct NumberCase {
  double value;
  const char* text;
};

class DumpNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DumpNumbers, AreRoundedToFourDecimalsWithoutTrailingZeros) {
  EXPECT_EQ(DumpNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpNumbers,
                         ::testing::Values(NumberCase{2.41f, "2.41"}, NumberCase{-0.08f, "-0.08"}, NumberCase{28, "28"},
                                           NumberCase{0.2f, "0.2"}, NumberCase{0.5, "0.5"}, NumberCase{-7.5f, "-7.5"},
                                           NumberCase{100, "100"}, NumberCase{1.23456, "1.2346"},
                                           NumberCase{-0.00004, "0"}, NumberCase{0, "0"}, NumberCase{18.47f, "18.47"}));

ordered_json Parse(const std::string& line) {
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  return ordered_json::parse(line);
}

TEST(LevelDump, IsOneJsonLineWithItsFieldsInOrder) {
  LevelPlay p;
  const ordered_json d = Parse(DumpLevel(p.rt(), 10));
  std::vector<std::string> keys;
  for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"level", "board", "reveal", "copies", "fruits", "milestone"}));
  EXPECT_EQ(d["level"], 10);
  EXPECT_EQ(d["board"], "Lv10");
  EXPECT_EQ(d["reveal"], 0.5);
  EXPECT_EQ(d["copies"]["apple4"], ordered_json::parse("[-2,5,0]"));  // slot 3g, at y 5
  EXPECT_EQ(d["fruits"].size(), 20u);
  EXPECT_TRUE(d["milestone"].is_null());
  EXPECT_EQ(p.rt().activeScene(), "Level10") << "the level stays open";
}

TEST(LevelDump, RefusesALevelTheCatalogLacks) {
  LevelPlay p;
  for (int level : {0, 401, -3}) EXPECT_THROW(DumpLevel(p.rt(), level), std::invalid_argument) << level;
}

TEST(LevelDump, MakesTheAudioObjectOnce) {
  LevelPlay p;
  DumpLevel(p.rt(), 2);
  DumpLevel(p.rt(), 3);
  int music = 0;
  p.rt().ForEachObject([&](Object& o) { music += o.Get<MusicClass>() ? 1 : 0; });
  EXPECT_EQ(music, 1);
}

// A retry starts play in the first frame; the dump still gives the points where the
// set-up created the copies, not where one step of falling took them.
TEST(LevelDump, GivesStartPointsAlsoWhenPlayStartsAtOnce) {
  LevelPlay fresh;
  LevelPlay retry;
  retry.settings().SetString("repeat", "repeat");
  for (int level : {3, 10}) {
    const ordered_json a = Parse(DumpLevel(fresh.rt(), level));
    const ordered_json b = Parse(DumpLevel(retry.rt(), level));
    EXPECT_EQ(a["copies"], b["copies"]) << "level " << level;
  }
  // Play really started: the copies over the lower row fall in the next frames.
  const Vec3 before = retry.Named("apple4")->position();
  retry.Frames(2);
  EXPECT_LT(retry.Named("apple4")->position().y, before.y - 0.001f);
}

// Removes every component of that type from the scene document.
void RemoveComponent(nlohmann::json& objects, const std::string& type) {
  for (auto& o : objects) {
    if (o.contains("components")) {
      auto& cs = o["components"];
      for (std::size_t i = cs.size(); i-- > 0;)
        if (cs[i].value("type", "") == type) cs.erase(i);
    }
    if (o.contains("children")) RemoveComponent(o["children"], type);
  }
}

// Replaces a level scene of the catalog by an edited copy of itself.
template <class Edit>
void EditScene(Runtime& rt, int level, Edit edit) {
  const std::string name = "Level" + std::to_string(level);
  SceneSource source = rt.catalog().Scene(name);
  edit(source.document);
  rt.catalog().AddScene(name, [source] { return source; });
}

// The dump describes the scene as built, so a scene without its reveal or its board
// component shows that, whatever the level's row says.
TEST(LevelDump, ReadsTheSceneNotTheRow) {
  LevelPlay p;
  EditScene(p.rt(), 7, [](nlohmann::json& doc) { RemoveComponent(doc["objects"], "WaitActiveLv7"); });
  EditScene(p.rt(), 8, [](nlohmann::json& doc) { RemoveComponent(doc["objects"], "InitGlassLv5"); });
  EditScene(p.rt(), 9, [](nlohmann::json& doc) { RemoveComponent(doc["objects"], "InitFruitLv9"); });
  const ordered_json seven = Parse(DumpLevel(p.rt(), 7));
  EXPECT_TRUE(seven["reveal"].is_null());
  EXPECT_EQ(seven["copies"].size(), 20u);
  EXPECT_EQ(seven["fruits"].size(), 16u);
  const ordered_json eight = Parse(DumpLevel(p.rt(), 8));
  EXPECT_TRUE(eight["board"].is_null());
  const ordered_json nine = Parse(DumpLevel(p.rt(), 9));
  EXPECT_TRUE(nine["copies"].empty());
  EXPECT_TRUE(nine["fruits"].is_null());
  EXPECT_EQ(nine["board"], "Lv5");
}

// Stores "true" under a milestone key at the start of the scene it is put in.
class MilestoneWriter : public Component {
 public:
  void BeforeFirstFrame() override { runtime().settings().SetString("level100", "true"); }
};

struct MilestoneCase {
  const char* before;    // "level100" before the start ("" for unset)
  bool sceneWrites;      // the scene stores "true" under "level100"
  const char* expected;  // the dump's milestone, "" for null
};

class DumpMilestones : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(DumpMilestones, NameTheKeyTheStartWrote) {
  const MilestoneCase& c = GetParam();
  LevelPlay p;
  p.rt().registry().Add<MilestoneWriter>("TestMilestoneWriter");
  if (c.sceneWrites)
    EditScene(p.rt(), 6, [](nlohmann::json& doc) {
      doc["objects"].push_back({{"name", "Writer"}, {"components", {{{"type", "TestMilestoneWriter"}}}}});
    });
  if (*c.before) p.settings().SetString("level100", c.before);
  const ordered_json d = Parse(DumpLevel(p.rt(), 6));
  if (*c.expected) {
    EXPECT_EQ(d["milestone"], c.expected);
  } else {
    EXPECT_TRUE(d["milestone"].is_null()) << d["milestone"];
  }
  // The key keeps what the game leaves in it.
  const std::string after = c.sceneWrites ? "true" : c.before;
  EXPECT_EQ(p.settings().GetString("level100"), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpMilestones,
                         ::testing::Values(MilestoneCase{"", true, "level100"}, MilestoneCase{"true", true, "level100"},
                                           MilestoneCase{"true", false, ""}, MilestoneCase{"", false, ""},
                                           MilestoneCase{"false", false, ""}));

TEST(LevelDump, MilestoneOfLevel50) {
  LevelPlay p;
  if (!p.rt().catalog().HasScene("Level50")) GTEST_SKIP() << "no level 50 in the catalog";
  p.settings().SetString("level50", "true");
  EXPECT_EQ(Parse(DumpLevel(p.rt(), 50))["milestone"], "level50");
  EXPECT_TRUE(Parse(DumpLevel(p.rt(), 49))["milestone"].is_null());
}

// Every level of the catalog once, in order, each line as a dump of that level alone
// gives it: no level's start leaks into the next one's line.
TEST(LevelDump, AllLevelsGivesOneLinePerLevelInOrder) {
  LevelPlay p;
  std::istringstream in(DumpAllLevels(p.rt()));
  std::vector<int> levels;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    levels.push_back(Parse(line)["level"].get<int>());
  }
  std::vector<int> expected;
  for (int n = 2; n <= 400; ++n)
    if (p.rt().catalog().HasScene("Level" + std::to_string(n))) expected.push_back(n);
  ASSERT_EQ(levels, expected);
  ASSERT_GE(levels.size(), 30u);
  for (std::size_t i : {std::size_t{0}, std::size_t{4}, std::size_t{10}, levels.size() - 1}) {
    LevelPlay alone;
    EXPECT_EQ(lines[i], DumpLevel(alone.rt(), levels[i]));
  }
}

}  // namespace
}  // namespace fg
