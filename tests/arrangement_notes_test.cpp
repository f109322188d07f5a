// The notes of a level row that say more than the glass view: a copy listed twice in
// `fruits`, two copies at one slot and the slot left empty for them.
#include <gtest/gtest.h>

#include "play/arrangement.h"

namespace fg {
namespace {

// Level 6's glass view, which keeps a `fruits` list.
LevelRow Lv5Row(std::string_view notes) {
  return {6, "Lv5", "0.2 s",
          {"melon melon melon cherry", "melon apple cherry orange", "orange cherry orange apple", "apple orange apple banana",
           "cherry banana banana banana"},
          notes};
}

// An Lv3 glass view with cherry3 and orange2 both at slot 4b and nothing at 3b.
LevelRow SharedSlotRow(std::string_view notes) {
  return {4, "Lv3", "none", {"banana cherry orange banana", "banana cherry - cherry/orange", "cherry orange banana orange"},
          notes};
}

TEST(ArrangementNotes, ACopyListedTwiceComesAgainAfterAllOthers) {
  const Arrangement plain = Arrange(Lv5Row("—"));
  const Arrangement a = Arrange(Lv5Row("\"apple1\" twice in `fruits`"));
  ASSERT_EQ(a.fruits.size(), plain.fruits.size() + 1);
  EXPECT_TRUE(std::equal(plain.fruits.begin(), plain.fruits.end(), a.fruits.begin()));
  EXPECT_EQ(a.fruits.back(), "apple1");
  EXPECT_EQ(std::count(a.fruits.begin(), a.fruits.end(), "apple1"), 2);
}

TEST(ArrangementNotes, TwoCopiesAtOneSlotStartAtItsPoint) {
  const Arrangement a = Arrange(SharedSlotRow("\"cherry3\" and \"orange2\" at 4b; 3b empty"));
  for (const char* name : {"cherry3", "orange2"}) {
    const CopyPlan* p = a.Copy(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->column, 'b') << name;
    EXPECT_EQ(p->row, 4) << name;
    EXPECT_EQ(p->start.x, -3.77f) << name;
    EXPECT_EQ(p->start.y, 4) << name;
  }
  EXPECT_EQ(a.copies.size(), 12u);
}

// Notes that disagree with the glass view, or name what the level lacks, are refused.
TEST(ArrangementNotes, NotesThatDisagreeWithTheGlassViewAreRefused) {
  EXPECT_THROW(Arrange(Lv5Row("\"banana4\" twice in `fruits`")), BadLevelRow);  // over the lower row
  EXPECT_THROW(Arrange(Lv5Row("\"grape1\" twice in `fruits`")), BadLevelRow);   // not a kind of the board
  EXPECT_THROW(Arrange(SharedSlotRow("\"cherry3\" and \"orange3\" at 4b")), BadLevelRow);
  EXPECT_THROW(Arrange(SharedSlotRow("\"cherry3\" and \"orange2\" at 3b")), BadLevelRow);
  EXPECT_THROW(Arrange(SharedSlotRow("2b empty")), BadLevelRow);
  EXPECT_THROW(Arrange(SharedSlotRow("3z empty")), BadLevelRow);
}

}  // namespace
}  // namespace fg
