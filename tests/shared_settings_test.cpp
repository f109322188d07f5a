// Two copies of the game on one settings file (a player who starts it twice): round after
// round, two headless games start side by side on the same file while another thread reads
// it without pause from their start to their end, through their saves. Every reading finds
// one save whole, no copy fails to save, and nothing is set aside as damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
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
  long readings = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Read while they run, as fast as it can, until both have ended: the readings overlap
    // their saves. The file is there from the first round's first save on.
    std::atomic<bool> running{true};
    long roundReadings = 0;
    std::vector<std::string> broken;
    std::thread reader([&] {
      while (running.load()) {
        std::ifstream in(settings, std::ios::binary);
        if (!in) {
          // Not there yet (before the first save of all), or never gone once there.
          if (round > 0 && broken.size() < 3) broken.push_back("(no file)");
          continue;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        ++roundReadings;
        if (!WholeSettings(text) && broken.size() < 3) broken.push_back(text);
      }
    });
    // Each copy plays a level of its own, so that they save different values; the second
    // round on starts them on a file the first rounds left.
    std::vector<test::ProgramRun> runs;
    {
      std::vector<std::unique_ptr<test::StartedProgram>> copies;
      for (const char* scene : {"Level2", "Level3"})
        copies.push_back(std::make_unique<test::StartedProgram>(std::vector<std::string>{
            "--assets", DefaultAssetDir().string(), "--headless", "--scene", scene, "--frames", "90", "--settings",
            settings.string()}));
      for (auto& copy : copies) runs.push_back(copy->Wait(kRunSeconds));
    }
    running = false;
    reader.join();
    readings += roundReadings;
    for (const std::string& text : broken) ADD_FAILURE() << "a reading found \"" << text << "\"";
    for (const test::ProgramRun& run : runs) {
      ASSERT_FALSE(run.killed);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "") << "a copy said something";
    }
    ASSERT_TRUE(broken.empty()) << roundReadings << " readings this round";
    ASSERT_TRUE(WholeSettings(test::ReadFileText(settings)));
    ASSERT_FALSE(fs::exists(dir.path / "settings.json.bad"));
  }
  EXPECT_GT(readings, kRounds) << "the file was read while the copies ran";
  // Nothing but the file, its log and no temporary file left behind.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fruitglass.log", "settings.json"}));
}

}  // namespace
}  // namespace fg
