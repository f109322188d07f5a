// Two copies of the game on one settings file (a player who starts it twice): round after
// round, two headless games start side by side on the same file while it is read again and
// again. Every reading finds one save whole, no copy fails to save, and nothing is set
// aside as damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/asset_dir.h"
#include "fixture.h"
#include "program_run.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRounds = 100;
constexpr double kRunSeconds = 120;

// Whether the text is a whole settings file: one JSON object with its values.
bool WholeSettings(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  return j.is_object() && j.contains("values") && j["values"].is_object();
}

TEST(SharedSettings, TwoCopiesOfTheGameOnOneFileLeaveItWholeEveryTime) {
  test::TempFolder dir;
  const fs::path settings = dir.path / "settings.json";
  int readings = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each copy plays a level of its own, so that they save different values; the second
    // round on starts them on a file the first rounds left.
    std::vector<std::unique_ptr<test::StartedProgram>> copies;
    for (const char* scene : {"Level2", "Level3"})
      copies.push_back(std::make_unique<test::StartedProgram>(std::vector<std::string>{
          "--assets", DefaultAssetDir().string(), "--headless", "--scene", scene, "--frames", "90", "--settings",
          settings.string()}));
    // Read while they run: the file is there from the first round's first save on.
    for (int i = 0; i < 20; ++i, ++readings) {
      const std::string text = test::ReadFileText(settings);
      if (text.empty() && round == 0 && !fs::exists(settings)) continue;
      ASSERT_TRUE(WholeSettings(text)) << "reading " << readings << ": \"" << text << "\"";
    }
    for (auto& copy : copies) {
      const test::ProgramRun run = copy->Wait(kRunSeconds);
      ASSERT_FALSE(run.killed);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "") << "a copy said something";
    }
    ASSERT_TRUE(WholeSettings(test::ReadFileText(settings)));
    ASSERT_FALSE(fs::exists(dir.path / "settings.json.bad"));
  }
  // Nothing but the file, its log and no temporary file left behind.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fruitglass.log", "settings.json"}));
}

}  // namespace
}  // namespace fg
