// The platform table as the core uses it: addresses reach the platform's browser only when
// it has one, and only those the engine accepts; every log line reaches its sink with its
// level; the null platform's files are the ones in memory, within the size asked for; the
// settings store reads, sets aside and saves its file only through the platform, and does
// with each outcome of a read what a player would want.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/settings_store.h"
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
  EXPECT_TRUE(CurrentPlatform().saveFile("/memory/b.json", "{}", why));
  EXPECT_EQ(files->Get("/memory/b.json"), "{}");
  EXPECT_FALSE(CurrentPlatform().openAudio) << "no sound";
  EXPECT_EQ(CurrentPlatform().renderer, nullptr) << "no drawing";
}

int ErrorCount() {
  int n = 0;
  for (const LogLine& line : RecentLogLines()) n += line.level == LogLevel::Error;
  return n;
}

struct SettingsReadCase {
  const char* what;
  FileRead::Outcome outcome;
  const char* bytes;
  const char* loaded;   // the value of "LevelNow" read (empty: none)
  bool savesToFile;     // false: kept in memory only, the file left as it is
  bool setAside;        // the file was moved to "<file>.bad"
  int errors;
};

void PrintTo(const SettingsReadCase& c, std::ostream* os) { *os << c.what; }

class SettingsThroughThePlatform : public ::testing::TestWithParam<SettingsReadCase> {};

TEST_P(SettingsThroughThePlatform, TakeEachOutcomeOfTheRead) {
  const SettingsReadCase& c = GetParam();
  static const SettingsReadCase* current = nullptr;
  current = &c;
  SetLogQuiet(true);
  ClearRecentLogLines();
  auto files = std::make_shared<MemoryFiles>();
  const std::filesystem::path file = "/memory/prefs/settings.json";
  Platform platform = NullPlatform(files);
  const FileReader fromMemory = platform.readFile;
  // What the reader gives for the file, whatever memory holds; memory for the rest.
  platform.readFile = [fromMemory](const std::filesystem::path& f, std::size_t largest) {
    if (f != "/memory/prefs/settings.json") return fromMemory(f, largest);
    FileRead r;
    r.outcome = current->outcome;
    r.bytes = current->bytes;
    r.why = "the reader's reason";
    return r;
  };
  files->Put(file, c.bytes);
  const PlatformInUse inUse(platform);

  SettingsStore store(file);
  EXPECT_EQ(store.GetString("LevelNow"), c.loaded);
  EXPECT_EQ(store.inMemoryOnly(), !c.savesToFile);
  EXPECT_EQ(files->Get(std::filesystem::path(file) += ".bad").has_value(), c.setAside);
  EXPECT_EQ(ErrorCount(), c.errors);
  for (const LogLine& line : RecentLogLines()) {
    if (line.level != LogLevel::Error) continue;
    EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
  }

  store.SetString("LevelNow", "Level9");
  EXPECT_TRUE(store.Flush());
  const std::optional<std::string> saved = files->Get(file);
  if (c.savesToFile) {
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"LevelNow\":\"Level9\""), std::string::npos) << *saved;
  } else {
    EXPECT_EQ(saved, std::string(c.bytes)) << "left as it was";
  }
}

using Outcome = FileRead::Outcome;
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SettingsThroughThePlatform,
    ::testing::Values(
        SettingsReadCase{"a file of settings", Outcome::Read, R"({"version":1,"values":{"LevelNow":"Level7"}})", "Level7",
                         true, false, 0},
        SettingsReadCase{"no file yet", Outcome::Missing, "", "", true, false, 0},
        SettingsReadCase{"a damaged file", Outcome::Read, R"({"values":)", "", true, true, 1},
        SettingsReadCase{"a file too large", Outcome::TooLarge, "", "", true, true, 1},
        SettingsReadCase{"no regular file", Outcome::NotAFile, "kept", "", false, false, 1},
        SettingsReadCase{"a file that cannot be read", Outcome::Unreadable, "kept", "", false, false, 1}),
    test::NameByWhat);

// A damaged file that the platform cannot set aside is left as it is, and the settings are
// kept in memory only.
TEST(SettingsThroughThePlatform, ADamagedFileThatCannotBeSetAsideIsLeftAsItIs) {
  SetLogQuiet(true);
  ClearRecentLogLines();
  auto files = std::make_shared<MemoryFiles>();
  Platform platform = NullPlatform(files);
  platform.setAside = [](const std::filesystem::path&, const std::string&, std::string& why) {
    why = "the folder is full";
    return std::optional<std::filesystem::path>();
  };
  files->Put("/memory/settings.json", "not json");
  const PlatformInUse inUse(platform);
  SettingsStore store("/memory/settings.json");
  EXPECT_TRUE(store.inMemoryOnly());
  ASSERT_EQ(ErrorCount(), 1);
  EXPECT_NE(RecentLogLines().back().text.find("cannot be moved aside: the folder is full"), std::string::npos)
      << RecentLogLines().back().text;
  store.SetString("LevelNow", "Level2");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(files->Get("/memory/settings.json"), "not json");
}

}  // namespace
}  // namespace fg::engine_test
