// Small services of the runtime: random integers in a range, the debug log's lines on
// stderr and in the log file, and opening web addresses without a browser.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/url.h"
#include "fixture.h"
#include "sdl/sdl_platform.h"

namespace fg {
namespace {

// One row of the table: the bounds passed to the draw and the exact set of results expected from
// them.
struct RangeCase {
  const char* what;
  int min;
  int max;
  std::set<int> values;  // every value many draws give, and nothing else
};
// googletest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, DrawsEveryValueFromMinUpToButNotIncludingMax) {
  const RangeCase& c = GetParam();
  test::Headless h;
  std::set<int> seen;
  // The set folds repeated draws together, so the comparison catches both a value outside the
  // range and one that is missing. With seven possible values, 2000 even draws make missing one
  // practically impossible.
  for (int i = 0; i < 2000; ++i) seen.insert(h.rt().RandomRange(c.min, c.max));
  EXPECT_EQ(seen, c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomRange,
                         ::testing::Values(RangeCase{"zero_to_one", 0, 1, {0}},
                                           RangeCase{"zero_to_three", 0, 3, {0, 1, 2}},
                                           RangeCase{"across_zero", -2, 2, {-2, -1, 0, 1}},
                                           RangeCase{"seven_kinds", 0, 7, {0, 1, 2, 3, 4, 5, 6}},
                                           RangeCase{"empty_range_gives_min", 5, 5, {5}},
                                           RangeCase{"reversed_range_gives_min", 5, 2, {5}}),
                         test::NameByWhat);

// Takes the next 40 numbers from the runtime's generator, so calling it twice on one runtime gives
// two consecutive stretches. With 1000 possible values per draw, two unrelated sequences will not
// match by chance.
std::vector<int> Draws(Runtime& rt) {
  std::vector<int> out;
  for (int i = 0; i < 40; ++i) out.push_back(rt.RandomRange(0, 1000));
  return out;
}

TEST(Random, TheSameSeedGivesTheSameSequenceAnotherSeedAnother) {
  test::Headless first({}, 11);
  test::Headless again({}, 11);
  test::Headless other({}, 12);
  const std::vector<int> sequence = Draws(first.rt());
  EXPECT_EQ(Draws(again.rt()), sequence);
  EXPECT_NE(Draws(other.rt()), sequence);
  // This runtime has already made 40 draws from seed 12, so a match shows that seeding discards
  // the earlier position.
  other.rt().Seed(11);
  EXPECT_EQ(Draws(other.rt()), sequence) << "seeding again starts the sequence over";
  EXPECT_NE(Draws(first.rt()), sequence) << "and the sequence moves on between draws";
}

TEST(Log, LinesReachStderrAndTheLogFileWithTheirLevels) {
  test::TempFolder dir;
  const auto file = dir.path / "fruitglass.log";
  ClearRecentLogLines();
  SdlPlatformOptions withLog;
  withLog.logFile = file;
  // The optional lets the test end the platform's use midway with reset() and start another later.
  std::optional<PlatformInUse> platform(std::in_place, SdlPlatform(withLog));
  SetLogQuiet(false);
  ::testing::internal::CaptureStderr();
  LogWarning("the glass is full");
  LogInfo("level 3 starts");
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  // The capture has already ended here. The file check below shows that quiet mode does not keep a
  // line out of the log file.
  SetLogQuiet(true);
  LogError("heard only in the file");
  // The argument of emplace is evaluated before the old value is destroyed, so without this reset
  // the second platform would be created while the first was still in use.
  platform.reset();
  platform.emplace(SdlPlatform(withLog));  // a second opening appends
  LogInfo("after opening again");
  platform.reset();
  LogInfo("after closing");

  EXPECT_EQ(stderrText, "[warning] the glass is full\n[info] level 3 starts\n");
  // The fourth line proves that reopening kept the first three, and the missing "after closing"
  // proves that the file was released.
  EXPECT_EQ(test::ReadFileText(file), "[warning] the glass is full\n[info] level 3 starts\n[error] heard only in the file\n"
                           "[info] after opening again\n");
  EXPECT_EQ(CountLogLines("the glass is full"), 1);
  EXPECT_EQ(CountLogLines("after closing"), 1) << "lines are kept with no file open";
}

struct UrlCase {
  const char* address;
  bool opened;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.address; }


class Urls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Urls, HeadlessRunsRecordTheAddressInsteadOfLaunching) {
  const UrlCase& c = GetParam();
  SetLogQuiet(true);
  ASSERT_FALSE(CurrentPlatform().openUrl) << "nothing here may start a browser";
  // Opening a known address first gives the refused cases something to leave unchanged.
  ASSERT_TRUE(OpenUrl("https://before.example/"));
  // Drops the line logged for that first address, so the count below covers the second call alone.
  ClearRecentLogLines();
  EXPECT_EQ(OpenUrl(c.address), c.opened);
  // A refused address must not replace the last one: after the javascript case this is still the
  // address opened first.
  EXPECT_EQ(LastOpenedUrl(), c.opened ? std::string(c.address) : "https://before.example/");
  EXPECT_EQ(CountLogLines(std::string("would open ") + c.address), c.opened ? 1 : 0);
}

// The accepted rows use https, http and mailto. The refused ones have no host, another scheme, or
// a space or line break inside.
INSTANTIATE_TEST_SUITE_P(Cases, Urls,
                         ::testing::Values(UrlCase{"https://store.fruitglass.example/apps/fruitglass", true},
                                           UrlCase{"http://fruitglass.example/privacy", true},
                                           UrlCase{"mailto:help@fruitglass.example", true},
                                           UrlCase{"", false}, UrlCase{"https://", false},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"https://a.example/ with space", false},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"https://a.example/\nsecond line", false}));

}  // namespace
}  // namespace fg
