// Small services of the runtime: random integers in a range, and the debug log's lines on
// stderr and in the log file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fixture.h"

namespace fg {
namespace {

struct RangeCase {
  const char* what;
  int min;
  int max;
  std::set<int> values;  // every value many draws give, and nothing else
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its text instead
// of dumping the struct's bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

class PresentationRandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PresentationRandomRange, DrawsEveryValueFromMinUpToButNotIncludingMax) {
  const RangeCase& c = GetParam();
  test::Headless h;
  std::set<int> seen;
  // With at most seven values to hit, 2000 roughly even draws practically never miss one, so the
  // set comparison below catches a missing value as well as one out of range. For 5 to 2 the set
  // must end up as just {5}.
  for (int i = 0; i < 2000; ++i) seen.insert(h.rt().RandomRange(c.min, c.max));
  EXPECT_EQ(seen, c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresentationRandomRange,
                         ::testing::Values(RangeCase{"zero_to_one", 0, 1, {0}},
                                           RangeCase{"zero_to_three", 0, 3, {0, 1, 2}},
                                           RangeCase{"across_zero", -2, 2, {-2, -1, 0, 1}},
                                           RangeCase{"seven_kinds", 0, 7, {0, 1, 2, 3, 4, 5, 6}},
                                           RangeCase{"empty_range_gives_min", 5, 5, {5}},
                                           RangeCase{"reversed_range_gives_min", 5, 2, {5}}),
                         test::NameByWhat);

// Each call moves the runtime's generator on by 40 draws, so a second call on the same runtime
// continues the sequence. With 1000 possible values per draw, two unrelated sequences practically
// never match.
std::vector<int> Draws(Runtime& rt) {
  std::vector<int> out;
  for (int i = 0; i < 40; ++i) out.push_back(rt.RandomRange(0, 1000));
  return out;
}

TEST(PresentationRandom, TheSameSeedGivesTheSameSequenceAnotherSeedAnother) {
  test::Headless first({}, 11);
  test::Headless again({}, 11);
  test::Headless other({}, 12);
  const std::vector<int> sequence = Draws(first.rt());
  EXPECT_EQ(Draws(again.rt()), sequence);
  EXPECT_NE(Draws(other.rt()), sequence);
  // This runtime has already made 40 draws from seed 12, so a match with the sequence of seed 11
  // shows that seeding discards the earlier state.
  other.rt().Seed(11);
  EXPECT_EQ(Draws(other.rt()), sequence) << "seeding again starts the sequence over";
  EXPECT_NE(Draws(first.rt()), sequence) << "and the sequence moves on between draws";
}

// A file that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PresentationLog, LinesReachStderrAndTheLogFileWithTheirLevels) {
  test::TempFolder dir;
  const auto file = dir.path / "fruitglass.log";
  // The kept lines outlive a single test, so they are emptied first for the counts at the end to
  // cover only this test's lines.
  ClearRecentLogLines();
  OpenLogFile(file);
  SetLogQuiet(false);
  ::testing::internal::CaptureStderr();
  LogWarning("the glass is full");
  LogInfo("level 3 starts");
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  SetLogQuiet(true);
  LogError("heard only in the file");
  OpenLogFile(file);  // a second opening appends
  LogInfo("after opening again");
  CloseLogFile();
  LogInfo("after closing");

  EXPECT_EQ(stderrText, "[warning] the glass is full\n[info] level 3 starts\n");
  // The exact match also shows that the line logged after closing did not reach the file.
  EXPECT_EQ(ReadAll(file), "[warning] the glass is full\n[info] level 3 starts\n[error] heard only in the file\n"
                           "[info] after opening again\n");
  EXPECT_EQ(CountLogLines("the glass is full"), 1);
  EXPECT_EQ(CountLogLines("after closing"), 1) << "lines are kept with no file open";
}

}  // namespace
}  // namespace fg
