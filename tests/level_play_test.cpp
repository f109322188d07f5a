// Level scenes played through real taps and real physics.
#include <gtest/gtest.h>

#include "level_data_of.h"
#include "level_fixture.h"
#include "play/arrangement.h"
#include "play/boards.h"

namespace fg {
namespace {

class FallIntoGlasses : public ::testing::TestWithParam<int> {};

// After the start button every copy lies in the glass under its slot, row 1 on top, and
// the glass's list holds them in the order they fell in (bottom first).
TEST_P(FallIntoGlasses, EveryCopyEndsInTheGlassUnderItsSlot) {
  const int level = GetParam();
  const Arrangement& a = fg::test::LevelOf(level)->arrangement;
  const BoardInfo& info = Info(a.board);
  test::LevelPlay p;
  p.Open(level);
  ASSERT_TRUE(p.TapStart());
  p.Seconds(1);
  ASSERT_TRUE(p.Settle(10));
  const auto glasses = p.Glasses();
  ASSERT_EQ(glasses.size(), info.glasses.size());
  for (std::size_t c = 0; c < info.columns.size(); ++c) {
    const SpawnColumn& col = info.columns[c];
    // The glass under the column: same row, nearest x.
    int best = -1;
    for (std::size_t g = 0; g < info.glasses.size(); ++g)
      if (info.glasses[g].upperRow == col.upperRow &&
          (best < 0 || std::abs(info.glasses[g].x - col.x) < std::abs(info.glasses[best].x - col.x)))
        best = static_cast<int>(g);
    std::vector<std::string> expected;  // bottom first
    for (int row = 4; row >= 1; --row)
      for (const CopyPlan& cp : a.copies)
        if (cp.column == col.letter && cp.row == row) expected.push_back(cp.name);
    EXPECT_EQ(p.Contents(best), expected) << "level " << level << " column " << col.letter;
  }
  // The glasses without a column start empty.
  for (std::size_t g = info.columns.size(); g < info.glasses.size(); ++g) EXPECT_TRUE(p.Contents(static_cast<int>(g)).empty());
}

INSTANTIATE_TEST_SUITE_P(FirstOfEachBoard, FallIntoGlasses, ::testing::Values(2, 3, 5, 10, 31, 101));

}  // namespace
}  // namespace fg
