// The platform table as the core uses it: addresses reach the platform's browser only when
// it has one, and only those the engine accepts; every log line reaches its sink with its
// level; the null platform's files are the ones in memory, within the size asked for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/url.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

// The platform of the test run, with changes of a test's own until the test ends.
class WithPlatform {
 public:
  explicit WithPlatform(void (*change)(Platform&)) : inUse_(Changed(change)) {}

 private:
  static Platform Changed(void (*change)(Platform&)) {
    Platform p = CurrentPlatform();
    change(p);
    return p;
  }
  PlatformInUse inUse_;
};

std::vector<std::string>& Launched() {
  static std::vector<std::string> launched;
  return launched;
}

TEST(Platform, AddressesReachTheBrowserOnlyThroughAPlatformThatHasOne) {
  SetLogQuiet(true);
  Launched().clear();
  ASSERT_FALSE(CurrentPlatform().openUrl) << "the null platform has no browser";
  ClearRecentLogLines();
  EXPECT_TRUE(OpenUrl("https://fruitglass.example/"));
  EXPECT_EQ(CountLogLines("would open https://fruitglass.example/"), 1);
  {
    const WithPlatform browser([](Platform& p) {
      p.openUrl = [](const std::string& address, std::string& why) {
        Launched().push_back(address);
        why = "the browser would not start";
        return address != "mailto:nobody@fruitglass.example";
      };
    });
    EXPECT_TRUE(OpenUrl("https://fruitglass.example/privacy"));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd")) << "refused before the platform sees it";
    EXPECT_FALSE(OpenUrl("mailto:nobody@fruitglass.example")) << "the platform could not open it";
    EXPECT_EQ(CountLogLines("cannot open mailto:nobody@fruitglass.example: the browser would not start"), 1);
  }
  EXPECT_EQ(Launched(), (std::vector<std::string>{"https://fruitglass.example/privacy", "mailto:nobody@fruitglass.example"}));
  EXPECT_FALSE(CurrentPlatform().openUrl) << "the run's own platform again";
}

std::vector<std::pair<LogLevel, std::string>>& Sunk() {
  static std::vector<std::pair<LogLevel, std::string>> sunk;
  return sunk;
}

TEST(Platform, EveryLogLineReachesTheSinkWithItsLevelAlsoWhenStderrIsQuiet) {
  SetLogQuiet(true);
  Sunk().clear();
  {
    const WithPlatform sink([](Platform& p) { p.log = [](LogLevel level, const std::string& line) { Sunk().emplace_back(level, line); }; });
    LogInfo("a level starts");
    LogWarning("a glass is full");
    LogError("a file is damaged");
  }
  LogInfo("after the sink is gone");
  EXPECT_EQ(Sunk(), (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Info, "[info] a level starts"},
                                                                    {LogLevel::Warning, "[warning] a glass is full"},
                                                                    {LogLevel::Error, "[error] a file is damaged"}}));
}

TEST(Platform, TheNullPlatformReadsAndSavesFilesInMemoryWithinTheSizeAsked) {
  auto files = std::make_shared<MemoryFiles>();
  files->Put("/memory/a.json", "0123456789");
  const PlatformInUse null(NullPlatform(files));
  std::string why;
  EXPECT_EQ(ReadFile("/memory/./a.json", 10, why), "0123456789") << why;
  EXPECT_FALSE(ReadFile("/memory/a.json", 9, why));
  EXPECT_EQ(why, "larger than 9 bytes");
  EXPECT_FALSE(ReadFile(AssetDir() / "catalog" / "scenes.json", 1u << 20, why))
      << "only what is in memory, never the disk";
  EXPECT_EQ(why, "no such file");
  EXPECT_TRUE(SaveFile("/memory/b.json", "{}", why));
  EXPECT_EQ(files->Get("/memory/b.json"), "{}");
  EXPECT_FALSE(CurrentPlatform().openAudio) << "no sound";
  EXPECT_EQ(CurrentPlatform().renderer, nullptr) << "no drawing";
}

}  // namespace
}  // namespace fg::engine_test
