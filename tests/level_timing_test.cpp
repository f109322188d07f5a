// Taps at a fast player's rhythm: right after an undo, several in one frame, and on a
// lower glass while a fruit falls into the glass above it. Level 2 (bottom first):
//   glass 0: orange4 cherry2 orange3 cherry1
//   glass 1: cherry4 orange2 cherry3 orange1
//   glass 2: empty
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bot.h"
#include "level_fixture.h"
#include "play/undo_system.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;

class FastTaps : public test::Level2InPlay {
 protected:
  void SetUp() override {
    Level2InPlay::SetUp();
    if (HasFatalFailure()) return;
    undoButton = p.Named("Button Bar")->FindChild("Undo Button");
    ASSERT_NE(undoButton, nullptr);
  }
  void PressUndo() { ASSERT_TRUE(p.TapElement(undoButton)); }
  // Every glass lists its fruits bottom first, as they lie.
  void ExpectListsInHeightOrder(const std::string& when) {
    for (std::size_t g = 0; g < p.Glasses().size(); ++g) {
      std::vector<float> heights;
      for (Object* f : p.Glasses()[g]->Get<glasstrigger>()->Fruits()) heights.push_back(f->position().y);
      EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()))
          << when << ": glass " << g << " lists " << testing::PrintToString(p.Contents(static_cast<int>(g)));
    }
  }
  Object* undoButton = nullptr;
};

// After an undo has put cherry1 back from glass 2 onto glass 0, a tap never acts on what
// the glasses held before it: glass 0 lifts cherry1 (or waits a frame), never the orange
// under it; glass 2 looks empty and gives nothing.
TEST_F(FastTaps, ATapRightAfterAnUndoActsOnTheBoardAsTheUndoLeftIt) {
  struct Case {
    int framesBetween;
    int tapped;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 2}, Case{1, 2}}) {
    SCOPED_TRACE("tap on glass " + std::to_string(c.tapped) + ", " + std::to_string(c.framesBetween) +
                 " frames after the undo");
    S().SetInt("currentClickedUndo", 5);
    p.Move(0, 2);
    ASSERT_EQ(p.Contents(2), Names{"cherry1"});
    PressUndo();
    ASSERT_EQ(S().GetInt("currentClickedUndo", 5), 4);
    p.Frames(c.framesBetween);
    p.TapGlass(c.tapped);
    if (c.tapped == 0 && S().GetInt("onMove") == 1) {
      EXPECT_EQ(S().GetString("collidername"), "cherry1");
    }
    if (c.tapped == 2) {
      EXPECT_EQ(S().GetInt("onMove"), 0) << "lifted " << S().GetString("collidername");
    }
    // A tap in the frames that follow lifts cherry1 from glass 0; a second tap puts it back.
    ASSERT_TRUE(p.RunUntil(
        [&] {
          if (S().GetInt("onMove") == 0) p.TapGlass(0);
          return S().GetInt("onMove") == 1;
        },
        0.5));
    EXPECT_EQ(S().GetString("collidername"), "cherry1");
    p.TapGlass(0);
    ASSERT_TRUE(p.Settle());
    EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "cherry1"}));
    EXPECT_TRUE(p.Contents(2).empty());
  }
}

// Five undo presses that arrive in one slow frame put every fruit back, and each glass
// lists its fruits in the order in which they lie, so the next lift takes the top fruit.
TEST_F(FastTaps, UndosPressedInOneFrameLeaveEachGlassListedInHeightOrder) {
  const Names start0 = p.Contents(0), start1 = p.Contents(1);
  for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 1}}) p.Move(a, b);
  for (int i = 0; i < 5; ++i) PressUndo();
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 0);
  ASSERT_TRUE(p.Settle());
  p.Frames(10);
  EXPECT_EQ(p.Contents(0), start0);
  EXPECT_EQ(p.Contents(1), start1);
  EXPECT_TRUE(p.Contents(2).empty());
  ExpectListsInHeightOrder("after five undos in one frame");
  p.TapGlass(0);
  EXPECT_EQ(S().GetString("collidername"), "cherry1");
}

// Lift on glass 1, drop on glass 0, and a tap on glass 0, all in one frame: glass 0 waits
// for orange1 to land instead of lifting orange3 into its path.
TEST_F(FastTaps, LiftDropAndATapOnTheTargetInOneFrame) {
  p.Move(0, 2);
  ASSERT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3"}));
  p.TapGlass(1);
  ASSERT_EQ(S().GetString("collidername"), "orange1");
  p.TapGlass(0);
  ASSERT_EQ(S().GetInt("onMove"), 0);
  p.TapGlass(0);
  EXPECT_EQ(S().GetInt("onMove"), 0) << "lifted " << S().GetString("collidername");
  ASSERT_TRUE(p.Settle());
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "orange1"}));
  ExpectListsInHeightOrder("after the drop");
}

// On the two-row boards a lower glass takes taps while a fruit falls back into the glass
// above it: only a fruit that will land in a glass makes that glass wait.
TEST(TwoRowBoards, ALowerGlassTakesTapsWhileAFruitFallsIntoTheGlassAboveIt) {
  for (int level : {10, 31, 101}) {
    test::LevelPlay p;
    p.Open(level);
    ASSERT_TRUE(p.TapStart());
    p.Seconds(4);
    ASSERT_TRUE(p.Settle());
    // An upper glass and the lower glass whose column it overlaps most, both holding fruits.
    const std::vector<Object*> glasses = p.Glasses();
    int upper = -1, lower = -1;
    float nearest = test::kGlassHalfWidth;
    for (int u = 0; u < static_cast<int>(glasses.size()); ++u)
      for (int l = 0; l < static_cast<int>(glasses.size()); ++l) {
        const Vec3 a = glasses[u]->position(), b = glasses[l]->position();
        if (std::abs(a.x - b.x) < nearest && a.y > b.y + 1 && !p.Contents(u).empty() && !p.Contents(l).empty()) {
          nearest = std::abs(a.x - b.x);
          upper = u;
          lower = l;
        }
      }
    ASSERT_GE(upper, 0) << "level " << level << " has two rows";
    for (int frames = 0; frames <= 8; ++frames) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(frames) + " frames after the put-back");
      const Names lowerHeld = p.Contents(lower);
      p.TapGlass(upper);
      ASSERT_EQ(p.settings().GetInt("onMove"), 1);
      p.Frames(3);
      p.TapGlass(upper);  // put back: it falls from the lift point into its glass
      ASSERT_EQ(p.settings().GetInt("onMove"), 0);
      p.Frames(frames);
      p.TapGlass(lower);
      EXPECT_EQ(p.settings().GetInt("onMove"), 1);
      EXPECT_EQ(p.settings().GetString("collidername"), lowerHeld.back());
      if (p.settings().GetInt("onMove") == 1) p.TapGlass(lower);  // and back again
      ASSERT_TRUE(p.Settle());
      EXPECT_EQ(p.Contents(lower), lowerHeld);
    }
  }
}

}  // namespace
}  // namespace fg
