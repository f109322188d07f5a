// Every level of the catalog played to its success screen by the bot, block by block, with
// each level's time limit checked against the bot's moves; the time-limit table's raise;
// and the calibration run that rewrites the table (tools/calibrate_limits).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bot.h"
#include "levels/level_rows.h"
#include "play/level_scenes.h"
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
  for (const LevelRow& row : AllLevelRows()) {
    if (row.level == kTutorial) continue;
    const int first = (row.level - 1) / kBlockSize * kBlockSize + 1;
    if (blocks.empty() || blocks.back().first != first) blocks.push_back({first, first + kBlockSize - 1, {}});
    blocks.back().levels.push_back(row.level);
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
    const float limit = TimeLimitOf(fg::DefaultAssetDir(), level);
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

// ---------------------------------------------------------------- the time-limit table

TEST(TimeLimitTable, RaisesOnlyTheLevelsBelowTheRuleAndKeepsEverythingElse) {
  const ordered_json table = ordered_json::parse(R"({
    "boards": {"base": 60, "Lv3": 90, "Lv101": 240},
    "levels": {"7": 200, "3": 95}
  })");
  struct Case {
    const char* what;
    test::LevelNeed need;
    std::optional<int> override;  // the level's entry afterwards
  };
  const Case cases[] = {
      {"a board limit that suffices stays", {2, 60, 50}, std::nullopt},
      {"a board limit exactly at the rule stays", {5, 60, 60}, std::nullopt},
      {"a board limit below the rule gets an override", {4, 90, 110}, 110},
      {"an override above the rule stays", {7, 200, 150}, 200},
      {"an override below the rule is raised", {3, 95, 120}, 120},
      {"a two-digit level sorts after one-digit ones", {10, 90, 100}, 100},
      {"a three-digit level sorts last", {101, 240, 260}, 260},
  };
  std::vector<test::LevelNeed> needs;
  for (const Case& c : cases) needs.push_back(c.need);
  const ordered_json raised = test::RaiseLimits(table, needs);

  EXPECT_EQ(raised["boards"], table["boards"]);
  for (const Case& c : cases) {
    const std::string key = std::to_string(c.need.level);
    if (c.override) {
      EXPECT_EQ(raised["levels"].value(key, 0), *c.override) << c.what;
    } else {
      EXPECT_FALSE(raised["levels"].contains(key)) << c.what;
    }
  }
  std::vector<std::string> order;
  for (auto it = raised["levels"].begin(); it != raised["levels"].end(); ++it) order.push_back(it.key());
  EXPECT_EQ(order, (std::vector<std::string>{"3", "4", "7", "10", "101"}));

  // The file's layout reads back as the same table, and an unchanged table keeps its text.
  EXPECT_EQ(ordered_json::parse(test::LimitTableText(raised)), raised);
  const std::string plain = "{\n  \"boards\": {\"base\": 60, \"Lv3\": 90},\n  \"levels\": {}\n}\n";
  EXPECT_EQ(test::LimitTableText(test::RaiseLimits(ordered_json::parse(plain), {{2, 60, 50}})), plain);
}

// ---------------------------------------------------------------- calibration

// Not a check: tools/calibrate_limits runs this to play every level with the bot and raise
// the table so that each level's limit meets the rule.
TEST(DISABLED_TimeLimitCalibration, RaisesTheTableToTheBotsMoves) {
  const std::filesystem::path file = fg::DefaultAssetDir() / "catalog" / "time_limits.json";
  std::vector<test::LevelNeed> needs;
  for (const LevelRow& row : AllLevelRows()) {
    if (row.level == kTutorial) continue;
    test::LevelBot bot(row.level);
    const test::BotRun run = bot.Play();
    ASSERT_TRUE(run.solved) << run.failure << "\nthe table is left as it is";
    needs.push_back({row.level, TimeLimitOf(fg::DefaultAssetDir(), row.level), test::TimeLimitRule(run.moves)});
    std::cout << "level " << row.level << ": " << Report(run, needs.back().limit, needs.back().needed) << std::endl;
  }
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  const ordered_json table = ordered_json::parse(in);
  in.close();
  const ordered_json raised = test::RaiseLimits(table, needs);
  int changed = 0;
  for (const test::LevelNeed& n : needs)
    if (n.limit < static_cast<float>(n.needed)) {
      ++changed;
      std::cout << "level " << n.level << ": " << n.limit << " s -> " << n.needed << " s" << std::endl;
    }
  const std::filesystem::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary);
    out << test::LimitTableText(raised);
    ASSERT_TRUE(out.good()) << temporary;
  }
  std::filesystem::rename(temporary, file);
  std::cout << needs.size() << " levels played, " << changed << " limits raised in " << file << std::endl;
}

}  // namespace
}  // namespace fg
