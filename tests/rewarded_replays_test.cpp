// Rewarded videos watched again and again, with the game's own video service and the game
// launched through its start-up scene: the undo refill, the continue offer and the theme
// unlocks. And a scene opened with --scene, which finds what the start-up scene and the
// start screens before it would have left: the ad manager and the digit-count flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/local_ads.h"
#include "level_fixture.h"
#include "play/ad_messages.h"
#include "play/arrangement.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/level_scenes.h"
#include "play/time_limit.h"
#include "play/undo_system.h"
#include "screens/end_screens.h"

namespace fg {
namespace {

// The success screen of the level's board.
Object* SuccessScreen(Runtime& rt) {
  Object* bg = rt.FindWithTag("background");
  if (auto* c = bg->Get<CheckSuccess>()) return c->check.successScreen();
  if (auto* c = bg->Get<CheckSuccessLv3>()) return c->check.successScreen();
  if (auto* c = bg->Get<CheckSuccessLv5>()) return c->check.successScreen();
  if (auto* c = bg->Get<CheckSuccessLv10>()) return c->check.successScreen();
  if (auto* c = bg->Get<CheckSuccessLv31>()) return c->check.successScreen();
  if (auto* c = bg->Get<CheckSuccessLv101>()) return c->check.successScreen();
  return nullptr;
}

// Fills the board's kind keys as the glasses do once each kind fills a glass, then taps the
// success screen's next button.
void SolveAndTapNext(test::LevelPlay& p, int level) {
  for (FruitKind k : KindsOf(BoardOfLevel(level))) p.settings().SetInt(std::string(KindTag(k)), 1);
  p.Frames(1);
  Object* success = SuccessScreen(p.rt());
  ASSERT_TRUE(success && success->activeSelf());
  p.Frames(1);
  ASSERT_TRUE(p.TapElement(success->child(3)));
  p.Frames(1);
}

// The game as a player launches it: the game's own videos, the start-up scene first.
class Launched {
 public:
  explicit Launched(AdBehaviour behaviour = AdBehaviour::Normal) {
    auto service = std::make_unique<LocalAdService>(p.rt(), behaviour);
    ads = service.get();
    p.rt().SetAdService(std::move(service));
    p.ads = nullptr;
  }

  // Opens the start-up scene, which opens `level` about 5 s later.
  void Launch(const std::string& level) {
    p.settings().SetString("LevelNow", level);
    p.rt().OpenScene(kStartupScene);
    ASSERT_TRUE(p.RunUntil([&] { return p.rt().activeScene() == level; }, 6)) << p.rt().activeScene();
    p.Frames(1);
  }
  // Opens a scene as --scene does.
  void OpenDirect(const std::string& scene) {
    TheGame().openDirectly(p.rt(), scene);
    p.rt().OpenScene(scene);
    p.Frames(1);
  }

  NavigationController& Nav() { return *FindNavigation(p.rt()); }
  TimeLimit& Clock() { return *FindTimeLimit(*p.rt().FindWithTag("Timer")); }
  UndoSystem& Undo() { return *p.rt().FindWithTag("Undo System")->Get<UndoSystem>(); }
  int Allowance() { return p.settings().GetInt("currentClickedUndo", 5); }
  bool Badge() { return Undo().adsIcon->activeSelf(); }
  std::string CountShown() { return Undo().undoCount->Get<Text>()->text; }
  bool TapUndo() {
    const bool tapped = p.TapElement(p.Named("Undo Button"));
    p.Frames(1);
    return tapped;
  }

  // Lifts the top fruit of the first glass and undoes the lift until no undo is left.
  void SpendAllowance() {
    for (int i = 0; i < 10 && Allowance() > 0; ++i) {
      p.TapGlass(0);
      p.Frames(3);
      ASSERT_TRUE(TapUndo());
      p.Settle();
    }
    ASSERT_EQ(Allowance(), 0);
    ASSERT_TRUE(Badge());
  }
  // Waits for the video that a tap asked for, and ends it: watched to the end or skipped.
  void Watch(bool skip = false) {
    ASSERT_TRUE(p.RunUntil([&] { return ads->showing(); }, 0.5)) << "no video came up";
    if (skip) {
      Object* button = ads->overlay()->FindChild("Panel")->FindChild("Skip");
      ASSERT_TRUE(p.TapElement(button));
    }
    ASSERT_TRUE(p.RunUntil([&] { return !ads->showing(); }, LocalAdService::kVideoSeconds + 1));
    p.Frames(1);
  }
  // Lets the placement load again after its show.
  void AwaitReady(const std::string& placement) {
    ASSERT_TRUE(p.RunUntil([&] { return ads->IsReady(placement); }, LocalAdService::kReloadSeconds + 0.5))
        << placement << " did not load again";
  }

  void SolveAndGoOn(int level) {
    SolveAndTapNext(p, level);
    ASSERT_EQ(p.rt().activeScene(), "Level" + std::to_string(level + 1));
    p.Seconds(0.3);  // a scene a tap opened takes taps a moment after it shows
  }

  // Runs the clock out and takes the continue offer: the video to its end, the full time back.
  void TakeContinue(float fullTime) {
    ASSERT_TRUE(p.RunUntil([&] { return Nav().saveMeScreen()->activeSelf(); }, fullTime + 2)) << "no time-out";
    ASSERT_TRUE(Clock().ready());
    p.Seconds(1);  // the player reads the offer
    ASSERT_TRUE(p.TapElement(Nav().saveMeScreen()->child(2)));
    p.Frames(1);
    EXPECT_FALSE(Nav().saveMeScreen()->activeSelf());
    Watch();
    EXPECT_FALSE(Nav().failedScreen()->activeSelf()) << "no game over";
    EXPECT_GT(Clock().timeLeft, fullTime - 0.1f) << "the full time back";
    EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false") << "the clock runs again";
  }

  test::LevelPlay p;
  LocalAdService* ads = nullptr;
};

// ---------------------------------------------------------------- undo

TEST(RewardedReplays, TheUndoAllowanceRefillsTwiceInALevelAndAgainInTheNext) {
  Launched g;
  g.Launch("Level2");
  ASSERT_TRUE(g.p.TapStart());
  g.p.Settle();
  for (int level : {2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    for (int refill = 1; refill <= 2; ++refill) {
      SCOPED_TRACE("refill " + std::to_string(refill));
      g.AwaitReady("Undo_Rewards");
      g.SpendAllowance();
      ASSERT_TRUE(g.TapUndo());
      g.Watch();
      EXPECT_EQ(g.Allowance(), 5);
      EXPECT_EQ(g.CountShown(), "5");
      EXPECT_FALSE(g.Badge());
    }
    if (level == 2) {
      g.SolveAndGoOn(2);
      ASSERT_TRUE(g.p.TapStart());
      g.p.Settle();
    }
  }
  EXPECT_EQ(g.ads->showRequests(), std::vector<std::string>(4, "Undo_Rewards"));
}

TEST(RewardedReplays, ASkippedUndoVideoCanBeWatchedAgainAndThenRefills) {
  Launched g;
  g.Launch("Level2");
  ASSERT_TRUE(g.p.TapStart());
  g.p.Settle();
  g.SpendAllowance();
  ASSERT_TRUE(g.TapUndo());
  g.Watch(/*skip=*/true);
  EXPECT_EQ(g.Allowance(), 0) << "a skipped video gives nothing";
  EXPECT_TRUE(g.Badge());
  g.AwaitReady("Undo_Rewards");
  ASSERT_TRUE(g.TapUndo());
  g.Watch();
  EXPECT_EQ(g.Allowance(), 5);
  EXPECT_EQ(g.CountShown(), "5");
  EXPECT_FALSE(g.Badge());
  EXPECT_EQ(CountLogLines(kAdFailedWarning), 0);
}

// ---------------------------------------------------------------- continue

TEST(RewardedReplays, TheContinueIsOfferedAtEveryTimeOutAlsoInTheNextLevelAndAfterARetry) {
  Launched g;
  g.Launch("Level2");
  ASSERT_TRUE(g.p.TapStart());
  const float level2 = LevelsOf(g.p.rt().options().assetDir).Find(2)->timeLimit;
  for (int timeOut = 1; timeOut <= 2; ++timeOut) {
    SCOPED_TRACE("Level2, time-out " + std::to_string(timeOut));
    g.TakeContinue(level2);
  }
  g.SolveAndGoOn(2);
  ASSERT_TRUE(g.p.TapStart());
  const float level3 = LevelsOf(g.p.rt().options().assetDir).Find(3)->timeLimit;
  {
    SCOPED_TRACE("Level3");
    g.TakeContinue(level3);
  }

  // The next time-out runs to a game over; the retry offers the continue again.
  ASSERT_TRUE(g.p.RunUntil([&] { return g.Nav().failedScreen()->activeSelf(); }, level3 + 7));
  g.p.Frames(1);
  ASSERT_TRUE(g.p.TapElement(g.Nav().failedScreen()->child(2)));
  g.p.Frames(2);
  ASSERT_EQ(g.p.rt().activeScene(), "Level3");
  ASSERT_FALSE(g.Nav().failedScreen()->activeSelf()) << "the retried level";
  {
    SCOPED_TRACE("Level3 after the retry");
    g.TakeContinue(level3);
  }
  EXPECT_EQ(g.ads->showRequests(), std::vector<std::string>(4, "Continue_Game"));
}

// ---------------------------------------------------------------- themes

// The theme scene reached from a level's start screen; the fruit page is open.
Object* ThemeButton(test::LevelPlay& p, const std::string& tag) {
  Object* found = nullptr;
  p.rt().ForEachObject([&](Object& o) {
    if (!found && o.tag() == tag) found = &o;
  });
  return found;
}

void OpenThemeFromLevel(Launched& g) {
  g.Launch("Level2");
  ASSERT_TRUE(g.p.TapElement(g.Nav().startScreen()->child(3)));
  g.p.Frames(2);
  ASSERT_EQ(g.p.rt().activeScene(), "Theme");
  g.p.Seconds(0.3);  // a scene a tap opened takes taps a moment after it shows
}

TEST(RewardedReplays, ASkippedThemeVideoWatchedOnTheNextTapUnlocksAndSelects) {
  Launched g;
  OpenThemeFromLevel(g);
  Object* fruit2 = ThemeButton(g.p, "fruit2");
  ASSERT_TRUE(fruit2->child(1)->activeSelf()) << "locked";
  ASSERT_TRUE(g.p.TapElement(fruit2));
  g.Watch(/*skip=*/true);
  EXPECT_TRUE(fruit2->child(1)->activeSelf()) << "still locked";
  EXPECT_EQ(g.p.settings().GetString("fruitTag", "fruit1"), "fruit1");

  g.AwaitReady("Fruit_Theme2");
  ASSERT_TRUE(g.p.TapElement(fruit2));
  g.Watch();
  EXPECT_FALSE(fruit2->child(1)->activeSelf()) << "unlocked";
  EXPECT_TRUE(fruit2->child(0)->activeSelf()) << "selected";
  EXPECT_FALSE(ThemeButton(g.p, "fruit1")->child(0)->activeSelf());
  EXPECT_EQ(g.p.settings().GetString("fruitTag"), "fruit2");
  EXPECT_EQ(g.p.settings().GetString("AdsFruit2"), "true");
  EXPECT_EQ(CountLogLines(kAdFailedWarning), 0);
}

TEST(RewardedReplays, AfterAFailedThemeVideoTheNextTapTriesAgain) {
  Launched g(AdBehaviour::Fail);
  OpenThemeFromLevel(g);
  Object* fruit3 = ThemeButton(g.p, "fruit3");
  ASSERT_TRUE(g.p.TapElement(fruit3));
  g.p.Frames(2);
  ASSERT_EQ(g.ads->showRequests(), std::vector<std::string>{"Fruit_Theme3"});
  const int warnings = CountLogLines(kAdFailedWarning);
  EXPECT_GT(warnings, 0) << "the failure is logged";
  g.AwaitReady("Fruit_Theme3");
  ClearRecentLogLines();
  ASSERT_TRUE(g.p.TapElement(fruit3));
  g.p.Frames(2);
  EXPECT_EQ(g.ads->showRequests(), std::vector<std::string>(2, "Fruit_Theme3"));
  EXPECT_EQ(CountLogLines("rewarded video \"Fruit_Theme3\" is not ready"), 0) << "the service tried the video again";
  EXPECT_TRUE(g.ads->loading("Fruit_Theme3")) << "and loads it again after that failure too";
  EXPECT_TRUE(fruit3->child(1)->activeSelf()) << "a failed video unlocks nothing";
}

// ---------------------------------------------------------------- opened with --scene

TEST(OpenedDirectly, TheThemeSceneWithFinishingVideosUnlocksALockedCardOnATap) {
  Launched g(AdBehaviour::Finish);
  g.OpenDirect("Theme");
  int managers = 0;
  g.p.rt().ForEachObject([&](Object& o) { managers += o.Get<AdsManager>() ? 1 : 0; });
  EXPECT_EQ(managers, 1);
  // 3 s after the ad manager starts, and the load itself.
  ASSERT_TRUE(g.p.RunUntil([&] { return g.ads->IsReady("Fruit_Theme4"); }, 4));
  Object* fruit4 = ThemeButton(g.p, "fruit4");
  ASSERT_TRUE(fruit4->child(1)->activeSelf());
  ASSERT_TRUE(g.p.TapElement(fruit4));
  g.p.Frames(2);
  EXPECT_FALSE(fruit4->child(1)->activeSelf()) << "unlocked";
  EXPECT_EQ(g.p.settings().GetString("fruitTag"), "fruit4");
  EXPECT_EQ(g.p.settings().GetString("AdsFruit4"), "true");
}

// The running game holds exactly one ad manager and one audio object.
void ExpectOneAdManagerAndOneAudioObject(Runtime& runtime) {
  int managers = 0, music = 0;
  runtime.ForEachObject([&](Object& o) {
    managers += o.Get<AdsManager>() ? 1 : 0;
    music += o.tag() == "music" ? 1 : 0;
  });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(music, 1);
}

TEST(OpenedDirectly, TheAdManagerAndTheAudioObjectAreMadeOnceAndOutliveTheScene) {
  Launched g;
  OpenDirectly(g.p.rt(), "Level2");
  OpenDirectly(g.p.rt(), "Level2");
  g.p.rt().OpenScene("Level2");
  g.p.Frames(1);
  g.p.rt().LoadScene("Level3");
  g.p.Frames(2);
  ExpectOneAdManagerAndOneAudioObject(g.p.rt());
  ASSERT_TRUE(g.p.RunUntil([&] { return g.ads->loadRequests().size() == AdsManager::Placements().size(); }, 3.5));
  EXPECT_EQ(g.ads->loadRequests(), AdsManager::Placements());
  ASSERT_TRUE(g.p.TapStart());
  g.p.Frames(1);
  ASSERT_TRUE(g.p.RunUntil([&] { return g.Undo().ready() && g.Clock().ready(); }, 1));
}

TEST(OpenedDirectly, TheStartUpSceneMakesItsOwnAudioObjectAndAdManagerOnly) {
  Launched g;
  g.p.settings().SetString("LevelNow", "Level2");
  g.OpenDirect(kStartupScene);
  ASSERT_TRUE(g.p.RunUntil([&] { return g.p.rt().activeScene() == "Level2"; }, 6));
  ExpectOneAdManagerAndOneAudioObject(g.p.rt());
  EXPECT_EQ(g.ads->loadRequests(), AdsManager::Placements()) << "one round of loads";
}

struct DirectLevelCase {
  const char* what;
  int level;
  const char* isLevel10;   // as the settings file holds them before; nullptr: not there
  const char* isLevel100;
  const char* badgeNow;
  const char* badgeNext;
};
void PrintTo(const DirectLevelCase& c, std::ostream* os) { *os << c.what; }

class OpenedDirectlyLevels : public ::testing::TestWithParam<DirectLevelCase> {};

TEST_P(OpenedDirectlyLevels, HaveTheFlagsOfAPlayerWhoReachedThem) {
  const DirectLevelCase& c = GetParam();
  Launched g;
  if (c.isLevel10) g.p.settings().SetString("isLevel10", c.isLevel10);
  if (c.isLevel100) g.p.settings().SetString("isLevel100", c.isLevel100);
  const std::string scene = "Level" + std::to_string(c.level);
  g.OpenDirect(scene);
  EXPECT_EQ(g.p.settings().GetString("isLevel10"), c.level >= 10 && c.level < 100 ? "true" : "false");
  EXPECT_EQ(g.p.settings().GetString("isLevel100"), c.level >= 100 ? "true" : "false");
  Object* badge = g.Nav().startScreen()->child(1);
  EXPECT_EQ(badge->child(0)->Get<Text>()->text, c.badgeNow);
  EXPECT_EQ(badge->child(1)->Get<Text>()->text, c.badgeNext);
  ASSERT_TRUE(g.p.TapStart()) << "the start button is bound";
  g.p.Frames(1);
  ASSERT_FALSE(g.Nav().startScreen()->activeSelf());
  SolveAndTapNext(g.p, c.level);
  EXPECT_EQ(g.p.settings().GetString("LevelNow"), "Level" + std::to_string(c.level + 1));
  EXPECT_EQ(g.p.rt().activeScene(), "Level" + std::to_string(c.level + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedDirectlyLevels,
    ::testing::Values(DirectLevelCase{"level31_fresh", 31, nullptr, nullptr, "31", "32"},
                      DirectLevelCase{"level150_fresh", 150, nullptr, nullptr, "150", "151"},
                      DirectLevelCase{"level31_past_level_100", 31, "false", "true", "31", "32"},
                      DirectLevelCase{"level7_in_the_tens", 7, "true", "false", "7", "8"},
                      DirectLevelCase{"level99_fresh", 99, nullptr, nullptr, "99", "100"},
                      DirectLevelCase{"level101_in_the_tens", 101, "true", "false", "101", "102"},
                      DirectLevelCase{"level399_fresh", 399, nullptr, nullptr, "399", "400"}),
    test::NameByWhat);

TEST(OpenedDirectly, OtherScenesLeaveTheFlagsAsTheyAre) {
  Launched g;
  g.p.settings().SetString("isLevel10", "true");
  g.p.settings().SetString("isLevel100", "true");
  g.OpenDirect("Theme");
  EXPECT_EQ(g.p.settings().GetString("isLevel10"), "true");
  EXPECT_EQ(g.p.settings().GetString("isLevel100"), "true");
}

}  // namespace
}  // namespace fg
