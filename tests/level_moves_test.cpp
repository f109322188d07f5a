// Taps on glasses, moves, completion marks, undo and the solved-board check, on level 2:
//   glass 0 (bottom first): orange4 cherry2 orange3 cherry1
//   glass 1:                cherry4 orange2 cherry3 orange1
//   glass 2:                empty
//
// Sections: moves (lifts, drops, taps over the screen, fruits falling in, completion marks,
// the solved board); undo (taking moves back, the allowance, its listeners).
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "level_fixture.h"
#include "play/ad_messages.h"
#include "play/check_success.h"
#include "play/undo_system.h"

namespace fg {
namespace {

using Names = std::vector<std::string>;

class Level2 : public test::Level2InPlay {
 protected:
  int Plays(int channel) { return FindMusic(p.rt())->channel(channel)->plays(); }
  UndoSystem& Undo() { return *p.rt().FindWithTag("Undo System")->Get<UndoSystem>(); }
};

// ---------------------------------------------------------------- moves

TEST_F(Level2, ATapOnAnEmptyGlassWithNothingLiftedDoesNothing) {
  p.TapGlass(2);
  p.Frames(2);
  EXPECT_EQ(S().GetInt("onMove"), 0);
  EXPECT_EQ(Plays(3), 0);
  EXPECT_TRUE(Undo().UndoList.empty());
}

TEST_F(Level2, ALiftTakesTheTopFruitToItsLiftPointAndRecordsIt) {
  p.TapGlass(0);
  Object* f = p.Named("cherry1");
  const Vec3 g = p.Glasses()[0]->position();
  EXPECT_EQ(f->position(), (Vec3{g.x, g.y + 8, g.z + 1}));
  EXPECT_EQ(f->Get<Body>()->GravityScale(), 0);
  EXPECT_EQ(S().GetInt("onMove"), 1);
  EXPECT_EQ(S().GetString("collidername"), "cherry1");
  EXPECT_EQ(Plays(3), 1);
  ASSERT_EQ(Undo().UndoList.size(), 1u);
  EXPECT_EQ(Undo().UndoList[0].Obj.get(), f);
  EXPECT_EQ(Undo().UndoList[0].scale, 2) << "the template's own gravity scale";
  p.Seconds(1);
  EXPECT_EQ(f->position().y, g.y + 8) << "hovers while world gravity pulls";
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3"}));
}

struct DropCase {
  const char* what;
  std::vector<std::pair<int, int>> before;  // moves made first
  int from, to;
  bool accepted;
};

class Drops : public Level2, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, AreAcceptedOnAnEmptyGlassOrTheSameKindWithRoomElseFallBack) {
  const DropCase& c = GetParam();
  for (auto [a, b] : c.before) p.Move(a, b);
  const Names from = p.Contents(c.from), to = p.Contents(c.to);
  const std::string moving = from.back();
  p.TapGlass(c.from);
  p.Frames(2);
  const int sounds = Plays(3);
  p.TapGlass(c.to);
  EXPECT_EQ(Plays(3), sounds + 1);
  EXPECT_EQ(S().GetInt("onMove"), 0);
  EXPECT_EQ(S().GetString("collidername"), "");
  EXPECT_EQ(p.Named(moving)->Get<Body>()->GravityScale(), 20);
  p.Frames(2);
  p.Settle();
  Names expectFrom = from, expectTo = to;
  if (c.accepted && c.from != c.to) {
    expectFrom.pop_back();
    expectTo.push_back(moving);
  }
  EXPECT_EQ(p.Contents(c.from), expectFrom) << c.what;
  EXPECT_EQ(p.Contents(c.to), expectTo) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(DropCase{"onto an empty glass", {}, 0, 2, true},
                      DropCase{"onto another kind", {}, 0, 1, false},
                      DropCase{"onto its own glass", {}, 0, 0, true},
                      DropCase{"onto the same kind with three", {{0, 2}}, 1, 0, true},
                      DropCase{"onto the same kind with four", {{0, 2}, {1, 0}}, 1, 0, false}),
    test::NameByWhat);

TEST_F(Level2, TapsOverAScreenElementAreIgnored) {
  Object* bar = p.Named("Button Bar");
  // A tap on the glass through the undo button's spot: move the button over the glass.
  Object* button = bar->child(0);
  const Vec2 s = p.rt().WorldToScreen({p.Glasses()[0]->position().x, p.Glasses()[0]->position().y});
  button->SetRect({s.x - 85, s.y - 85, 170, 170});
  S().SetInt("currentClickedUndo", 0);  // the button then only offers a video, which is not ready
  p.TapGlass(0);
  EXPECT_EQ(S().GetInt("onMove"), 0);
  EXPECT_EQ(Plays(3), 0);
}

// A glass with a fruit still falling into it takes no taps until the fruit lands: a lift
// would put its top fruit into the falling one's path, a drop would count without it.
TEST_F(Level2, AGlassWaitsForAFruitFallingIntoIt) {
  p.TapGlass(0);
  p.Frames(3);
  p.TapGlass(2);  // cherry1 now falls into the empty glass
  for (int frame = 0; frame < 3; ++frame) {
    p.TapGlass(2);
    EXPECT_EQ(S().GetInt("onMove"), 0) << "frame " << frame;
    p.Frames(1);
  }
  EXPECT_EQ(Undo().UndoList.size(), 1u);

  // A drop onto it waits too: the lifted fruit keeps hovering.
  p.TapGlass(1);
  EXPECT_EQ(S().GetString("collidername"), "orange1");
  p.TapGlass(2);
  EXPECT_EQ(S().GetInt("onMove"), 1);
  EXPECT_EQ(S().GetString("collidername"), "orange1");

  ASSERT_TRUE(p.Settle());
  EXPECT_EQ(p.Contents(2), (Names{"cherry1"}));
  p.TapGlass(0);  // orange1 onto orange3
  ASSERT_TRUE(p.Settle());
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "orange1"}));
  p.TapGlass(2);
  EXPECT_EQ(S().GetString("collidername"), "cherry1");
}

TEST(LevelStart, GlassesTakeTapsOnceTheFruitsHaveFallenIn) {
  test::LevelPlay p;
  p.Open(2);
  ASSERT_TRUE(p.TapStart());
  // The first fruit is in, the others still fall onto it.
  ASSERT_TRUE(p.RunUntil([&] { return !p.Contents(0).empty(); }, 3));
  p.TapGlass(0);
  EXPECT_EQ(p.settings().GetInt("onMove"), 0);
  ASSERT_TRUE(p.Settle());
  p.TapGlass(0);
  EXPECT_EQ(p.settings().GetInt("onMove"), 1);
  EXPECT_EQ(p.settings().GetString("collidername"), "cherry1");
}

// Plays level 2 to the end: oranges into glass 0, cherries into glass 2.
const std::vector<std::pair<int, int>> kSolution = {{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 1},
                                                    {0, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 2}};

TEST_F(Level2, CompletingAGlassMarksItsKindShowsTheSparkleAndSoundsOnce) {
  Object* sparkle = p.Glasses()[0]->child(0);
  EXPECT_FALSE(sparkle->activeSelf());
  for (int i = 0; i < 9; ++i) p.Move(kSolution[i].first, kSolution[i].second);
  EXPECT_EQ(p.Kinds(0), (Names{"orange", "orange", "orange", "orange"}));
  p.Frames(2);
  EXPECT_EQ(S().GetInt("orange"), 1);
  EXPECT_EQ(S().GetInt("cherry"), 0);
  EXPECT_TRUE(sparkle->activeSelf());
  EXPECT_EQ(Plays(4), 1);
  // Lift an orange out: the mark and the sparkle stay; completing again is silent.
  p.Move(0, 1);
  EXPECT_EQ(S().GetInt("orange"), 1);
  EXPECT_TRUE(sparkle->activeSelf());
  p.Move(1, 0);
  p.Frames(2);
  EXPECT_EQ(Plays(4), 1);
}

// The completion check starts two seconds after a glass's first frame, later than the
// fixture's level is ready: on a fresh level, four oranges put into glass 2 by code before
// then are marked only once the checks begin.
TEST(GlassCompletion, AGlassCompleteInItsFirstTwoSecondsIsMarkedOnlyThen) {
  test::LevelPlay p;
  p.Open(2);
  ASSERT_TRUE(p.TapStart());
  p.settings().SetInt("orange", 0);
  const Vec3 at = p.Glasses()[2]->position();
  for (const char* name : {"orange1", "orange2", "orange3", "orange4"}) {
    Object* f = p.Named(name);
    f->SetPosition({at.x, at.y + 8, 0});
    p.Seconds(0.25);
  }
  p.Seconds(0.6);
  EXPECT_EQ(p.Kinds(2), (Names{"orange", "orange", "orange", "orange"}));
  EXPECT_EQ(p.settings().GetInt("orange"), 0) << "no check before two seconds";
  p.RunUntil([&] { return p.settings().GetInt("orange") == 1; }, 1.0);
  EXPECT_GE(p.rt().time(), 2.0);
  EXPECT_EQ(p.settings().GetInt("orange"), 1);
}

// A complete glass stores its kind key again every frame, but only while it holds four of
// one kind: a fruit re-tagged or destroyed there ends it.
TEST(GlassCompletion, EndsWhenAFruitOfTheFullGlassChangesItsKindOrGoes) {
  const std::vector<std::pair<const char*, std::function<void(test::LevelPlay&, Object&)>>> cases = {
      {"re-tagged", [](test::LevelPlay&, Object& f) { f.SetTag("cherry"); }},
      {"destroyed", [](test::LevelPlay& p, Object& f) { p.rt().Destroy(&f); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    test::LevelPlay p;
    p.Open(2);
    ASSERT_TRUE(p.TapStart());
    p.Seconds(1);
    ASSERT_TRUE(p.Settle());
    for (int i = 0; i < 9; ++i) p.Move(kSolution[i].first, kSolution[i].second);
    ASSERT_EQ(p.Kinds(0), (Names{"orange", "orange", "orange", "orange"}));
    p.Frames(2);
    ASSERT_EQ(p.settings().GetInt("orange"), 1);
    p.settings().SetInt("orange", 0);
    p.Frames(1);
    EXPECT_EQ(p.settings().GetInt("orange"), 1) << "stored again while the glass is full";
    change(p, *p.Named("orange1"));
    p.Frames(1);  // a destroyed object goes at the end of the frame
    p.settings().SetInt("orange", 0);
    p.Frames(3);
    EXPECT_EQ(p.settings().GetInt("orange"), 0);
  }
}

TEST_F(Level2, SolvingShowsTheSuccessOnceAndStoresTheNextLevel) {
  S().SetString("repeat", "repeat");
  Object* bg = p.rt().FindWithTag("background");
  SolvedCheck& check = bg->Get<CheckSuccess>()->check;
  EXPECT_FALSE(check.successScreen()->activeSelf());
  EXPECT_FALSE(check.confetti()->activeSelf());
  for (auto [a, b] : kSolution) p.Move(a, b);
  EXPECT_TRUE(check.solved());
  EXPECT_EQ(Plays(4), 2) << "the full-glass sound, once per completed glass";
  EXPECT_TRUE(check.successScreen()->activeSelf());
  EXPECT_TRUE(check.confetti()->activeSelf());
  EXPECT_FALSE(p.Named("Button Bar")->activeSelf());
  EXPECT_EQ(S().GetString("repeat", "unset"), "");
  EXPECT_EQ(S().GetString("LevelNow"), "Level3");
  // The glasses keep storing 1; every such frame stores the next level again.
  S().SetString("LevelNow", "x");
  p.Frames(2);
  EXPECT_EQ(S().GetString("LevelNow"), "Level3");
  // The success happens once: hiding it by hand, it stays hidden.
  check.successScreen()->SetActive(false);
  p.Frames(5);
  EXPECT_FALSE(check.successScreen()->activeSelf());
  EXPECT_EQ(Plays(4), 2);
}

TEST_F(Level2, AKindKeyNotExactlyOneIsNotComplete) {
  Object* bg = p.rt().FindWithTag("background");
  SolvedCheck& check = bg->Get<CheckSuccess>()->check;
  S().SetInt("orange", 1);
  S().SetInt("cherry", 2);
  p.Frames(3);
  EXPECT_FALSE(check.solved());
  S().SetInt("banana", 1);  // not a kind of this board
  S().SetInt("cherry", 1);
  p.Frames(1);
  EXPECT_TRUE(check.solved());
}

// ---------------------------------------------------------------- undo

TEST_F(Level2, UndoWhileLiftedPutsTheFruitBackAndCostsOne) {
  p.TapGlass(0);
  p.Frames(2);
  Undo().Undo();
  EXPECT_EQ(S().GetInt("onMove"), 0);
  EXPECT_EQ(S().GetString("collidername"), "cherry1") << "kept";
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 4);
  EXPECT_EQ(p.Named("Button Bar")->child(0)->child(1)->Get<Text>()->text, "4");
  EXPECT_EQ(p.Named("cherry1")->Get<Body>()->GravityScale(), 2);
  p.Settle();
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "cherry1"}));
}

// The player's way in: a tap on the undo button.
TEST_F(Level2, TheUndoButtonTakesBackTheNewestMove) {
  Object* button = p.Named("Button Bar")->FindChild("Undo Button");
  ASSERT_NE(button, nullptr);
  const Text* count = button->FindChild("Count")->Get<Text>();
  EXPECT_EQ(count->text, "5");
  p.Move(0, 2);
  ASSERT_EQ(p.Contents(2), Names{"cherry1"});
  const int sounds = Plays(3);
  ASSERT_TRUE(p.TapElement(button));
  EXPECT_EQ(Plays(3), sounds + 1);
  EXPECT_EQ(count->text, "4");
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 4);
  EXPECT_TRUE(Undo().UndoList.empty());
  EXPECT_EQ(S().GetInt("onMove"), 0) << "the tap reaches no glass behind the button";
  p.Settle();
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "cherry1"}));
  EXPECT_TRUE(p.Contents(2).empty());
}

TEST_F(Level2, UndoAfterADropReturnsTheFruitToItsFirstGlass) {
  p.Move(0, 2);
  EXPECT_EQ(p.Contents(2), Names{"cherry1"});
  Undo().Undo();
  p.Settle();
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "cherry1"}));
  EXPECT_TRUE(p.Contents(2).empty());
  EXPECT_EQ(p.Named("cherry1")->Get<Body>()->GravityScale(), 2);
}

TEST_F(Level2, UndosWalkBackNewestFirstUntilTheListIsEmpty) {
  // What the glasses held before each move: each undo must bring back the one before.
  std::vector<std::vector<Names>> before;
  for (int i = 0; i < 4; ++i) {
    before.push_back({p.Contents(0), p.Contents(1), p.Contents(2)});
    p.Move(kSolution[i].first, kSolution[i].second);
  }
  S().SetInt("currentClickedUndo", 5);
  for (int i = 3; i >= 0; --i) {
    Undo().Undo();
    p.Settle();
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(p.Contents(g), before[i][g]) << "after undoing move " << i << ", glass " << g;
  }
  EXPECT_EQ(p.Contents(0), (Names{"orange4", "cherry2", "orange3", "cherry1"}));
  EXPECT_EQ(p.Contents(1), (Names{"cherry4", "orange2", "cherry3", "orange1"}));
  EXPECT_TRUE(p.Contents(2).empty());
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 1);
  const int sounds = Plays(3);
  Undo().Undo();  // nothing left: at one, only the badge shows
  EXPECT_EQ(Plays(3), sounds);
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 1);
  EXPECT_TRUE(Undo().adsIcon->activeSelf());
}

TEST_F(Level2, TheAllowanceRunsOutAndAFinishedVideoRefillsIt) {
  Object* badge = Undo().adsIcon.get();
  EXPECT_FALSE(badge->activeSelf());
  S().SetInt("currentClickedUndo", 1);
  p.Move(0, 2);
  Undo().Undo();
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 0);
  // Not ready: a press does nothing.
  Undo().Undo();
  EXPECT_TRUE(p.ads->showRequests().empty());
  p.ads->MakeReady("Undo_Rewards");
  Undo().Undo();
  ASSERT_EQ(p.ads->showRequests(), Names{"Undo_Rewards"});
  EXPECT_EQ(S().GetString("isShowingAdsUndo"), "true");
  p.ads->Finish("Continue_Game", AdResult::Finished);
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 0) << "another placement refills nothing";
  p.ads->Finish("Undo_Rewards", AdResult::Finished);
  EXPECT_EQ(S().GetInt("currentClickedUndo", 5), 5);
  EXPECT_EQ(S().GetString("isShowingAdsUndo"), "false");
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_EQ(p.Named("Button Bar")->child(0)->child(1)->Get<Text>()->text, "5");
}

TEST(UndoAllowance, PersistsIntoTheNextLevelAndAcrossALaunch) {
  test::TempFolder dir;
  const auto file = dir.path / "settings.json";
  {
    test::LevelPlay p(file);
    p.Open(2);
    p.TapStart();
    p.Seconds(1);
    p.Settle();
    UndoSystem& u = *p.rt().FindWithTag("Undo System")->Get<UndoSystem>();
    EXPECT_EQ(p.Named("Button Bar")->child(0)->child(1)->Get<Text>()->text, "5");
    for (int i = 0; i < 3; ++i) {
      p.Move(0, 2);
      u.Undo();
      p.Settle();
    }
    p.rt().LoadScene("Level3");
    p.Frames(2);
    EXPECT_EQ(p.Named("Button Bar")->child(0)->child(1)->Get<Text>()->text, "2");
  }
  test::LevelPlay again(file);
  EXPECT_EQ(again.settings().GetInt("currentClickedUndo", 5), 2);
  again.settings().SetInt("currentClickedUndo", 0);
  again.Open(3);
  EXPECT_TRUE(again.rt().FindWithTag("Undo System")->Get<UndoSystem>()->adsIcon->activeSelf());
  EXPECT_EQ(again.Named("Button Bar")->child(0)->child(1)->Get<Text>()->text, "0");
}

// An allowance in the settings file outside 0..5 (an older version's, or edited by hand)
// counts as the nearer end: never unlimited undos, never a count that wraps around.
TEST(UndoAllowance, AStoredValueOutsideTheRangeCountsAsTheNearerEnd) {
  struct Case {
    int stored;
    const char* shown;     // on the button at the level's start
    bool undone;           // whether a press takes the move back
    const char* after;     // on the button after the press
  };
  const Case cases[] = {
      {-1, "0", false, "0"},
      {std::numeric_limits<int>::min(), "0", false, "0"},
      {6, "5", true, "4"},
      {1000000, "5", true, "4"},
      {std::numeric_limits<int>::max(), "5", true, "4"},
      {3, "3", true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::TempFolder dir;
    const auto file = dir.path / "settings.json";
    {
      SettingsStore stored(file);
      stored.SetInt("currentClickedUndo", c.stored);
      ASSERT_TRUE(stored.Flush());
    }
    test::LevelPlay p(file);
    p.Open(2);
    ASSERT_TRUE(p.TapStart());
    p.Seconds(1);
    ASSERT_TRUE(p.Settle());
    Object* button = p.Named("Button Bar")->FindChild("Undo Button");
    const Text* count = button->FindChild("Count")->Get<Text>();
    EXPECT_EQ(count->text, c.shown);
    p.Move(0, 2);
    ASSERT_TRUE(p.TapElement(button));
    p.Settle();
    EXPECT_EQ(p.Contents(2).empty(), c.undone);
    EXPECT_EQ(count->text, c.after);
    if (c.undone) {
      EXPECT_EQ(p.settings().GetInt("currentClickedUndo"), std::stoi(c.after));
    }
  }
}

TEST(UndoListeners, OfAnEarlierSceneChangeOnlyTheSettings) {
  test::LevelPlay p;
  p.Open(2);
  p.rt().LoadScene("Level3");
  p.Frames(2);
  p.settings().SetInt("currentClickedUndo", 0);
  // Both the gone level's and the live level's undo components hear the finish.
  EXPECT_EQ(p.ads->listenerCount(), 2u);
  p.ads->Start("Undo_Rewards");
  p.ads->Finish("Undo_Rewards", AdResult::Finished);
  EXPECT_EQ(p.settings().GetInt("currentClickedUndo", 5), 5);
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false");
  p.ads->Finish("Undo_Rewards", AdResult::Failed);
  EXPECT_EQ(CountLogLines(kAdFailedWarning), 2) << "once per listener";
}

}  // namespace
}  // namespace fg
