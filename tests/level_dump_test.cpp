// The level dump: one line of JSON per level, read from what the level scene creates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/level_dump.h"
#include "fixture.h"
#include "level_data_of.h"
#include "level_fixture.h"
#include "program_run.h"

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
  EXPECT_EQ(DumpNumber(GetParam().value).dump(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpNumbers,
                         ::testing::Values(NumberCase{2.41f, "2.41"}, NumberCase{-0.08f, "-0.08"}, NumberCase{28, "28"},
                                           NumberCase{0.2f, "0.2"}, NumberCase{0.5, "0.5"}, NumberCase{-7.5f, "-7.5"},
                                           NumberCase{100, "100"}, NumberCase{1.23456, "1.2346"},
                                           NumberCase{-0.00004, "0"}, NumberCase{0, "0"}, NumberCase{18.47f, "18.47"},
                                           NumberCase{0.0001, "0.0001"}, NumberCase{-0.00006, "-0.0001"},
                                           NumberCase{123456.25, "123456.25"}, NumberCase{-3.00004, "-3"}));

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

// Where a dump differs from the expected one, as a path into the JSON ("copies.banana2[0]")
// and the two values; empty when the documents are equal.
std::string FirstDifference(const ordered_json& got, const ordered_json& want, const std::string& path) {
  const std::string at = path.empty() ? std::string("the line") : path;
  if (got.type() != want.type() || (!got.is_structured() && got != want))
    return at + " is " + got.dump() + ", expected " + want.dump();
  if (got.is_object()) {
    auto g = got.begin();
    auto w = want.begin();
    for (; g != got.end() && w != want.end(); ++g, ++w) {
      const std::string inner = path.empty() ? w.key() : path + "." + w.key();
      if (g.key() != w.key()) return at + " has " + g.key() + " where " + w.key() + " is expected";
      if (std::string d = FirstDifference(g.value(), w.value(), inner); !d.empty()) return d;
    }
    if (w != want.end()) return at + " lacks " + w.key();
    if (g != got.end()) return at + " has " + g.key() + " past the expected end";
  } else if (got.is_array()) {
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
      if (std::string d = FirstDifference(got[i], want[i], at + "[" + std::to_string(i) + "]"); !d.empty())
        return d;
    if (got.size() != want.size())
      return at + " has " + std::to_string(got.size()) + " entries, expected " + std::to_string(want.size());
  }
  return "";
}

// Levels 2 to 100 at their start, one expected dump line a level, written out from the
// level designs (each glass's column of kinds, the slot points, the reveal delays) and
// not from the level files in assets/levels: a mistyped kind or point in a row, or a scene
// that strays from its level's design, shows here. Level 70 lists "grape3" once in its
// fruits, like every other copy.
TEST(LevelDump, Levels2To100StartAsDesigned) {
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / "data" / "levels_002_100.jsonl";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 99u) << file;

  LevelPlay p;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int level = static_cast<int>(i) + 2;
    const ordered_json want = ordered_json::parse(lines[i]);
    ASSERT_EQ(want["level"], level) << file << " line " << i + 1;
    const std::string got = DumpLevel(p.rt(), level);
    if (got == lines[i]) continue;
    std::string d = FirstDifference(ordered_json::parse(got), want, "");
    if (d.empty()) {
      std::size_t c = 0;
      while (c < std::min(got.size(), lines[i].size()) && got[c] == lines[i][c]) ++c;
      d = "the text differs from column " + std::to_string(c + 1);
    }
    ADD_FAILURE() << "level " << level << ": " << d;
  }
}

// The command line, run as the built program.
test::ProgramRun RunGame(const std::string& arguments) { return test::RunProgramShell(arguments); }

TEST(DumpLevelCommand, PrintsTheLevelAsOneLine) {
  LevelPlay p;
  const std::string expected = DumpLevel(p.rt(), 10) + "\n";
  for (const char* arguments : {"--dump-level 10", "--dump-level 10 --seed 7", "--seed 7 --dump-level 10"}) {
    const test::ProgramRun run = RunGame(arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    EXPECT_EQ(run.out, expected) << arguments;
    EXPECT_EQ(run.err, "") << arguments;
  }
}

TEST(DumpLevelCommand, AllPrintsOneLinePerCatalogLevel) {
  const test::ProgramRun run = RunGame("--dump-level all");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), '\n');
  std::istringstream in(run.out);
  std::vector<int> levels;
  for (std::string line; std::getline(in, line);) levels.push_back(Parse(line)["level"].get<int>());
  LevelPlay p;
  std::vector<int> expected;
  for (int n = 2; n <= 400; ++n)
    if (p.rt().catalog().HasScene("Level" + std::to_string(n))) expected.push_back(n);
  EXPECT_EQ(levels, expected);
}

// A bad command line prints nothing on stdout, says why on stderr, naming the option, and
// exits with 2.
TEST(DumpLevelCommand, RefusesABadCommandLine) {
  struct Bad {
    const char* arguments;
    const char* named;  // the option the message names
  };
  const Bad cases[] = {{"--dump-level 401", "--dump-level"},          {"--dump-level 5x", "--dump-level"},
                       {"--dump-level 0", "--dump-level"},            {"--dump-level", "--dump-level"},
                       {"--dump-level ''", "--dump-level"},           {"--dump-level 10 --frames 3", "--frames"},
                       {"--headless --dump-level 10", "--headless"}, {"--dump-level 10 --seed x", "--seed"},
                       {"--dump-level 10 --dump-level 11", "--dump-level"},
                       {"--dump-level 10 --assets /nonexistent-fg", "/nonexistent-fg (--assets)"}};
  for (const Bad& c : cases) {
    const test::ProgramRun run = RunGame(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err.rfind("fruitglass: ", 0), 0u) << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
  }
}

}  // namespace
}  // namespace fg
