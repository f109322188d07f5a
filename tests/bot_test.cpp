// Every level of the catalog played to its success screen by the bot, block by block, with
// each level's time limit checked against the bot's moves; the raise of the limits in a
// level file's text; and the calibration run that rewrites them (tools/calibrate_limits).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bot.h"
#include "level_data_of.h"
#include "time_limit_table.h"

namespace fg {
namespace {

using nlohmann::ordered_json;

// Levels are played in blocks of ten by number (2-10, 11-20, ...), one test each, so that
// the blocks run side by side; the tutorial, level 1, has a play of its own.
constexpr int kBlockSize = 10;
constexpr int kTutorial = 1;

struct LevelBlock {
  int first, last;
  std::vector<int> levels;
};

std::vector<LevelBlock> BlocksOfTheCatalog() {
  std::vector<LevelBlock> blocks;
  for (const auto& row : test::GameLevels().all()) {
    if (row->level == kTutorial) continue;
    const int first = (row->level - 1) / kBlockSize * kBlockSize + 1;
    if (blocks.empty() || blocks.back().first != first) blocks.push_back({first, first + kBlockSize - 1, {}});
    blocks.back().levels.push_back(row->level);
  }
  return blocks;
}

void PrintTo(const LevelBlock& b, std::ostream* os) {
  *os << "levels";
  for (int level : b.levels) *os << ' ' << level;
}

// One line for the test output and the test's properties.
std::string Report(const test::BotRun& run, float limit, int needed) {
  std::ostringstream line;
  line << run.moves << " moves, " << run.seconds << " s played, limit " << limit << " s, needs " << needed << " s";
  return line.str();
}

class LevelBot : public ::testing::TestWithParam<LevelBlock> {};

// The bot sorts each level through real taps, every glass holding after every move what
// the search expects, and ends on the success screen; the level's time limit gives at
// least 3 s a move and 20 s more.
TEST_P(LevelBot, SolvesEachLevelByTapsAndItsTimeLimitCoversTheMoves) {
  for (int level : GetParam().levels) {
    test::LevelBot bot(level);
    const test::BotRun run = bot.Play();
    EXPECT_TRUE(run.solved) << run.failure;
    if (!run.solved) continue;
    const float limit = test::LevelOf(level)->timeLimit;
    const int needed = test::TimeLimitRule(run.moves);
    const std::string line = Report(run, limit, needed);
    std::cout << "level " << level << ": " << line << std::endl;
    RecordProperty("level" + std::to_string(level), line);
    EXPECT_GE(limit, static_cast<float>(needed))
        << "level " << level << ": a limit of " << limit << " s is short of " << run.moves
        << " moves x 3 s + 20 s; run tools/calibrate_limits";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalog, LevelBot, ::testing::ValuesIn(BlocksOfTheCatalog()), [](const auto& info) {
  return "Levels" + std::to_string(std::max(info.param.first, kTutorial + 1)) + "to" + std::to_string(info.param.last);
});

// ---------------------------------------------------------------- raising the time limits

TEST(TimeLimitTable, RaisesOnlyTheLevelsBelowTheRuleAndKeepsEverythingElse) {
  const std::string text = R"({
  "levels": [
    {
      "level": 3, "board": "Lv3", "reveal": null, "timeLimit": 90,
      "columns": []
    },
    {
      "level": 13, "board": "Lv10", "reveal": 0.5, "timeLimit": 150,
      "columns": []
    },
    {
      "level": 31, "board": "Lv31", "reveal": 0.5, "timeLimit": 180.5,
      "columns": []
    },
    {
      "level": 1, "board": "base", "reveal": null, "timeLimit": 60,
      "columns": []
    }
  ]
}
)";
  struct Case {
    const char* what;
    test::LevelNeed need;
    int after;  // the level's limit afterwards
  };
  const Case cases[] = {
      {"a limit that suffices stays", {3, 90, 50}, 90},
      {"a limit exactly at the rule stays", {13, 150, 150}, 150},
      {"a limit with a fraction below the rule is raised", {31, 180.5f, 200}, 200},
      {"a level whose number begins another's is found on its own", {1, 60, 70}, 70},
  };
  std::vector<test::LevelNeed> needs;
  for (const Case& c : cases) needs.push_back(c.need);
  needs.push_back({7, 60, 400});  // a level of another file
  const std::string raised = test::RaiseLimits(text, needs);

  const ordered_json before = ordered_json::parse(text), after = ordered_json::parse(raised);
  ASSERT_EQ(after["levels"].size(), before["levels"].size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(after["levels"][i]["timeLimit"], cases[i].after) << cases[i].what;
    ordered_json rest = after["levels"][i], was = before["levels"][i];
    rest.erase("timeLimit");
    was.erase("timeLimit");
    EXPECT_EQ(rest, was) << cases[i].what;
  }
  // Only the raised numbers change in the text.
  std::string expected = text;
  for (auto [from, to] : {std::pair<std::string, std::string>{"\"timeLimit\": 180.5", "\"timeLimit\": 200"},
                          {"\"timeLimit\": 60", "\"timeLimit\": 70"}})
    expected.replace(expected.find(from), from.size(), to);
  EXPECT_EQ(raised, expected);
  EXPECT_EQ(test::RaiseLimits(text, {{13, 150, 100}}), text) << "nothing to raise keeps the text";
}

// ---------------------------------------------------------------- calibration

// Not a check: tools/calibrate_limits runs this to play every level with the bot and raise
// the table so that each level's limit meets the rule.
TEST(DISABLED_TimeLimitCalibration, RaisesTheTableToTheBotsMoves) {
  std::map<std::string, std::vector<test::LevelNeed>> needsByFile;
  int played = 0;
  for (const auto& row : test::GameLevels().all()) {
    if (row->level == kTutorial) continue;
    test::LevelBot bot(row->level);
    const test::BotRun run = bot.Play();
    ASSERT_TRUE(run.solved) << run.failure << "\nthe level files are left as they are";
    const test::LevelNeed need{row->level, row->timeLimit, test::TimeLimitRule(run.moves)};
    needsByFile[row->file].push_back(need);
    ++played;
    std::cout << "level " << row->level << ": " << Report(run, need.limit, need.needed) << std::endl;
  }
  int changed = 0;
  for (const auto& [name, needs] : needsByFile) {
    const std::filesystem::path file = fg::DefaultAssetDir() / name;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    for (const test::LevelNeed& n : needs)
      if (n.limit < static_cast<float>(n.needed)) {
        ++changed;
        std::cout << "level " << n.level << ": " << n.limit << " s -> " << n.needed << " s" << std::endl;
      }
    const std::string raised = test::RaiseLimits(text, needs);
    if (raised == text) continue;
    const std::filesystem::path temporary = file.string() + ".new";
    {
      std::ofstream out(temporary);
      out << raised;
      ASSERT_TRUE(out.good()) << temporary;
    }
    std::filesystem::rename(temporary, file);
  }
  std::cout << played << " levels played, " << changed << " limits raised in " << (fg::DefaultAssetDir() / "levels")
            << std::endl;
}

}  // namespace
}  // namespace fg
