// Success, failed and rate-the-app screens, confetti and the ad manager.
#include <gtest/gtest.h>

#include <map>

#include "engine/particles.h"
#include "engine/url.h"
#include "level_data_of.h"
#include "level_fixture.h"
#include "play/check_success.h"
#include "play/game_config.h"
#include "play/level_scenes.h"
#include "play/time_limit.h"
#include "screens/end_screens.h"

namespace fg {
namespace {

using test::LevelPlay;

// Returns the solved check of whichever CheckSuccess component the background carries. The rfind
// call with position 0 is a prefix test on the class name; the casts are then tried in turn,
// because the check is read through each concrete class. A level whose component is of a class not
// listed here ends in the throw, so a new class needs its own line.
SolvedCheck& Check(LevelPlay& p) {
  Object* bg = p.rt().FindWithTag("background");
  for (auto& c : bg->components())
    if (c->className().rfind("CheckSuccess", 0) == 0) {
      if (auto* a = dynamic_cast<CheckSuccess*>(c.get())) return a->check;
      if (auto* a = dynamic_cast<CheckSuccessLv3*>(c.get())) return a->check;
      if (auto* a = dynamic_cast<CheckSuccessLv5*>(c.get())) return a->check;
      if (auto* a = dynamic_cast<CheckSuccessLv10*>(c.get())) return a->check;
      if (auto* a = dynamic_cast<CheckSuccessLv31*>(c.get())) return a->check;
      if (auto* a = dynamic_cast<CheckSuccessLv101*>(c.get())) return a->check;
    }
  throw std::runtime_error("no check");
}

// Solves the board without dropping a fruit: the settings key of each kind on the board is set to
// 1, and the single frame gives the level's check a chance to read them. Callers can look at the
// success screen straight after this returns.
void SolveByKeys(LevelPlay& p, Board board) {
  for (FruitKind k : KindsOf(board)) p.settings().SetInt(std::string(KindTag(k)), 1);
  p.Frames(1);
}

// Makes "Level<n>" exist, standing level `content`'s scene in when it is not built yet.
void EnsureScene(LevelPlay& p, int n, int content) {
  const std::string name = "Level" + std::to_string(n);
  if (p.rt().catalog().HasScene(name)) return;
  const auto assets = p.rt().options().assetDir;
  // The builder is stored and may run after this function has returned, so it captures the folder
  // and the content number by value.
  p.rt().catalog().AddScene(name, [assets, content] { return BuildLevelScene(assets, content); });
}

TEST(SuccessScreen, ShowsARandomWordPlaysTheWinSoundAndOpensTheNextLevel) {
  std::map<std::string, int> seen;
  // Sixty seeds over five words average twelve showings each, so asking below for more than three
  // of each leaves room for uneven draws, while a word that is hardly ever picked still fails.
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    LevelPlay p({}, seed);
    p.Open(2);
    p.TapStart();
    SolveByKeys(p, Board::Base);
    Object* screen = Check(p).successScreen();
    ASSERT_TRUE(screen->activeSelf());
    p.Frames(1);
    const std::string word = screen->child(2)->child(0)->Get<Text>()->text;
    seen[word]++;
    // The sound and the Next button do not depend on the word, so one run is enough for them.
    if (seed == 1) {
      EXPECT_EQ(FindMusic(p.rt())->channel(6)->plays(), 1);
      // Earlier taps, such as the one on start, may already have used this channel, so the count
      // is taken first and only the increase is checked.
      const int buttonSounds = FindMusic(p.rt())->channel(1)->plays();
      ASSERT_TRUE(p.TapElement(screen->child(3)));
      EXPECT_EQ(FindMusic(p.rt())->channel(1)->plays(), buttonSounds + 1);
      p.Frames(1);
      EXPECT_EQ(p.rt().activeScene(), "Level3");
    }
  }
  // The size is compared before the loop because seen[w] inserts a missing word with a count of
  // zero. Five entries here also rule out a sixth word.
  EXPECT_EQ(seen.size(), 5u);
  for (const char* w : {"Awesome", "Great", "Cool", "Perfect", "Bravo"}) EXPECT_GT(seen[w], 3) << w;
}

// A double tap on Next: the second tap, ten frames after the first, is still the player's
// tap on the success screen and reaches nothing of the next level, neither the theme button
// under Next's lower part nor the rate-the-app prompt of level 6. No level is skipped, and
// a tap once the start screen has been on view a moment works as ever.
struct DoubleTapCase {
  const char* what;
  int level;
  float down;  // where on Next, from its top (0) to its bottom (1)
};
// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const DoubleTapCase& c, std::ostream* os) { *os << c.what; }
class DoubleTapOnNext : public ::testing::TestWithParam<DoubleTapCase> {};

TEST_P(DoubleTapOnNext, StopsAtTheNextLevelsStartScreen) {
  const DoubleTapCase& c = GetParam();
  {
    LevelPlay p;
    p.Open(c.level);
    p.TapStart();
    SolveByKeys(p, BoardOfLevel(c.level));
    p.Frames(1);
    // The rectangle is measured while the success screen still exists, since the first tap
    // replaces the scene. Both taps then use the same point: with down at 0.9 it lies nine tenths
    // of the way from Next's top to its bottom, with 0.5 at its middle.
    const Rect next = Check(p).successScreen()->child(3)->ScreenRect();
    const float x = next.x + next.w / 2, y = next.y + next.h * c.down;
    p.rt().Tap(x, y);
    p.Frames(10);
    const std::string scene = "Level" + std::to_string(c.level + 1);
    // This must hold before the second tap, otherwise that tap would land on the old success
    // screen and prove nothing about the new level.
    ASSERT_EQ(p.rt().activeScene(), scene);
    p.rt().Tap(x, y);
    p.Frames(2);
    ASSERT_EQ(p.rt().activeScene(), scene);
    NavigationController* nav = FindNavigation(p.rt());
    EXPECT_TRUE(nav->startScreen()->activeSelf());
    // The fallback "null" comes back only while no answer is stored, so this shows that the second
    // tap did not answer the prompt.
    EXPECT_EQ(p.settings().GetString("isLoadedReview", "null"), "null");
    if (c.level + 1 == 6) {
      EXPECT_NE(p.Named("Rate Prompt"), nullptr);
    }
    // Later taps reach the level.
    p.Seconds(0.3);
    // Level 6 still has its prompt up at this point, so it is cleared before the start screen is
    // tapped.
    p.DismissPrompt();
    ASSERT_TRUE(p.TapStart());
    p.Frames(1);
    EXPECT_FALSE(nav->startScreen()->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleTapOnNext,
                         ::testing::Values(DoubleTapCase{"LowerPart", 2, 0.9f}, DoubleTapCase{"IntoLevel6", 5, 0.5f}),
                         test::NameByWhat);

struct NextCase {
  int from;
  const char* isLevel10;
  const char* isLevel100;
  const char* opens;
};

class NextLevels : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLevels, FollowTheDigitCountFlags) {
  const NextCase& c = GetParam();
  LevelPlay p;
  // Only the scene names matter here, so the boards of levels 2 and 3 stand in for levels that are
  // not built.
  EnsureScene(p, c.from, 2);
  EnsureScene(p, c.from + 1, 3);
  p.Open(c.from);
  // The flags are written after Open, so nothing stored while the level opens can replace the
  // values of the case.
  p.settings().SetString("isLevel10", c.isLevel10);
  p.settings().SetString("isLevel100", c.isLevel100);
  FindNavigation(p.rt())->NextLevel();
  p.Frames(1);
  EXPECT_EQ(p.rt().activeScene(), c.opens);
}

// Three rows cross a round number: 9 to 10 and 99 to 100 gain a digit, with flags that still
// describe the level being left, and 399 to 400 stays at three digits. The row 47 to 48 is the
// ordinary step within two digits.
INSTANTIATE_TEST_SUITE_P(Cases, NextLevels,
                         ::testing::Values(NextCase{9, "false", "false", "Level10"}, NextCase{99, "true", "false", "Level100"},
                                           NextCase{399, "false", "true", "Level400"}, NextCase{47, "true", "false", "Level48"}));

TEST(LastLevel, SaysFinishWithoutSoundOrNextButton) {
  LevelPlay p;
  if (!p.rt().catalog().HasScene("Level400")) {
    // The last level's own success screen, on a stand-in board.
    const auto assets = p.rt().options().assetDir;
    p.rt().catalog().AddScene("Level400", [assets] {
      SceneSource s = BuildLevelScene(assets, 2);
      // Only the component that already names a success canvas is redirected; the rest of level
      // 2's scene stays as built.
      for (auto& c : s.document["objects"][0]["components"])
        if (c.contains("canvasSuccess")) c["canvasSuccess"] = "CanvasSuccessLv400";
      return s;
    });
  }
  p.settings().SetString("isLevel100", "true");
  p.Open(400);
  p.TapStart();
  SolveByKeys(p, Board::Lv101);  // every kind key, whatever the board
  Object* screen = Check(p).successScreen();
  ASSERT_TRUE(screen->activeSelf());
  p.Frames(1);
  EXPECT_NE(screen->Get<CanvasSuccessControllerLv400>(), nullptr);
  EXPECT_EQ(screen->child(2)->child(0)->Get<Text>()->text, "Finish");
  // Channel 6 is the one that counts a single play when an ordinary level is won.
  EXPECT_EQ(FindMusic(p.rt())->channel(6)->plays(), 0);
  EXPECT_EQ(screen->child(3)->Get<Button>(), nullptr) << "no next button";
  // The stored level runs one past the end, to Level401, and LaunchScene has to bring that back to
  // Level400.
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level401");
  EXPECT_EQ(LaunchScene(p.rt(), "Level401"), "Level400") << "a relaunch opens the last level";
}

TEST(FailedScreen, RetryReloadsTheLevelIntoPlayAndConsumesThePrompt) {
  LevelPlay p;
  p.Open(6);
  // The prompt has to be there first, or its absence after the retry would say nothing.
  ASSERT_NE(p.Named("Rate Prompt"), nullptr);
  p.TapStart();
  FindNavigation(p.rt())->GameOver();
  Object* failed = FindNavigation(p.rt())->failedScreen();
  ASSERT_TRUE(failed->activeSelf());
  p.Frames(1);
  ASSERT_TRUE(p.TapElement(failed->child(2)));
  p.Frames(2);  // the load, then the new scene's start steps
  EXPECT_EQ(p.rt().activeScene(), "Level6");
  // The reload builds the scene anew, so the controller is looked up again; pointers taken before
  // the retry, such as failed, must not be used from here on.
  NavigationController* nav = FindNavigation(p.rt());
  EXPECT_FALSE(nav->startScreen()->activeSelf());
  EXPECT_EQ(p.rt().physics().gravity(), (Vec2{0, -15}));
  // Play resumes at once: the bar and the countdown are back, and the clock has counted its
  // first frame from the level's full time.
  ASSERT_EQ(LevelsOf(p.rt().options().assetDir).Find(6)->timeLimit, 120) << "level 6 runs on its board's limit";
  Object* timer = p.rt().FindWithTag("Timer");
  ASSERT_NE(timer, nullptr) << "the countdown is shown";
  EXPECT_TRUE(timer->activeSelf());
  ASSERT_NE(nav->canvasButton.get(), nullptr);
  EXPECT_TRUE(nav->canvasButton->activeSelf());
  EXPECT_FLOAT_EQ(FindTimeLimit(*timer)->fullTime(), 120);
  EXPECT_FLOAT_EQ(FindTimeLimit(*timer)->timeLeft, 120 - Runtime::kHeadlessFrame);
  // The text drops the fraction: one frame below 120 already reads 119.
  EXPECT_EQ(timer->Get<Text>()->text, "119");
  p.Frames(1);
  EXPECT_EQ(p.Named("Rate Prompt"), nullptr) << "the prompt removed itself";
  EXPECT_EQ(p.settings().GetString("isBackFromThemeToCanvasReview"), "false");
}

TEST(RatePrompt, LaterAndRateAnswerItForThatSceneOnly) {
  // Both runs below share one settings file in this folder. The inner blocks end the first
  // LevelPlay before the second opens the file, which is what makes the second a relaunch.
  test::TempFolder dir;
  {
    LevelPlay p(dir.path / "s.json");
    p.Open(6);
    Object* prompt = p.Named("Rate Prompt");
    ASSERT_NE(prompt, nullptr);
    p.Frames(1);
    ASSERT_TRUE(p.TapElement(prompt->child(0)->child(0)->child(2)));  // later
    p.Frames(1);
    EXPECT_EQ(p.Named("Rate Prompt"), nullptr);
    EXPECT_EQ(p.settings().GetString("isLoadedReview"), "Level6");
    EXPECT_EQ(FindMusic(p.rt())->channel(1)->plays(), 1);
  }
  {
    LevelPlay p(dir.path / "s.json");  // a relaunch
    p.Open(6);
    p.Frames(1);
    EXPECT_EQ(p.Named("Rate Prompt"), nullptr) << "answered in this scene";
    p.rt().LoadScene("Level20");
    p.Frames(2);
    Object* prompt = p.Named("Rate Prompt");
    ASSERT_NE(prompt, nullptr) << "another scene asks again";
    ASSERT_TRUE(p.TapElement(prompt->child(0)->child(0)->child(1)));  // rate
    p.Frames(1);
    EXPECT_EQ(p.Named("Rate Prompt"), nullptr);
    EXPECT_EQ(p.settings().GetString("isLoadedReview"), "Level20");
    EXPECT_EQ(LastOpenedUrl(), Config(p.rt()).storeUrl);
    // The setting holds a single scene name, so Level20's answer has overwritten Level6's.
    p.rt().LoadScene("Level6");
    p.Frames(2);
    EXPECT_NE(p.Named("Rate Prompt"), nullptr) << "the first scene asks again once another answered";
  }
}

TEST(RatePrompt, AnsweredSceneAndComingBackConsumeTheFlagOnce) {
  LevelPlay p;
  // Both settings are in place before the level opens, so its prompt finds them from its first
  // frame.
  p.settings().SetString("isLoadedReview", "Level6");
  p.settings().SetString("isBackFromThemeToCanvasReview", "true");
  p.Open(6);
  p.Frames(1);
  EXPECT_EQ(p.Named("Rate Prompt"), nullptr);
  EXPECT_EQ(p.settings().GetString("isBackFromThemeToCanvasReview"), "false");
}

TEST(Confetti, FollowsItsFourSchedules) {
  LevelPlay p;
  p.Open(2);
  p.TapStart();
  Object* confetti = Check(p).confetti();
  std::vector<ParticleEffect*> fx;
  for (std::size_t i = 0; i < 7; ++i) fx.push_back(confetti->child(i)->Get<ParticleEffect>());
  SolveByKeys(p, Board::Base);
  ASSERT_TRUE(confetti->activeSelf());
  // Emission counts after each whole second tell which effects were started.
  std::vector<std::uint64_t> before(7, 0);
  // Returns, in ascending order, the effects whose emission count grew since the previous call,
  // then remembers the new counts. Each call therefore covers only the time since the last one,
  // and an effect that is playing but emits nothing new is left out.
  auto started = [&] {
    std::vector<int> out;
    for (int i = 0; i < 7; ++i) {
      if (fx[i]->emittedCount() > before[i]) out.push_back(i);
      before[i] = fx[i]->emittedCount();
    }
    return out;
  };
  // These two extra frames put the later checks slightly past each whole second rather than right
  // on it.
  p.Frames(2);
  EXPECT_EQ(started(), (std::vector<int>{1, 4})) << "0 s: startConfetti1";
  p.Seconds(1);
  EXPECT_EQ(started(), (std::vector<int>{3, 5})) << "1 s: startConfetti3";
  p.Seconds(1);
  EXPECT_EQ(started(), (std::vector<int>{0, 6})) << "2 s: startConfetti";
  p.Seconds(1);
  EXPECT_EQ(started(), (std::vector<int>{1, 2, 4, 5})) << "3 s: startConfetti1 and 2";
  p.Seconds(1);
  // At one second startConfetti3 set off 3 and 5. Here 5 is missing from the list, because it is
  // still playing from three seconds and starting it again adds no emission.
  EXPECT_EQ(started(), (std::vector<int>{0, 3, 6})) << "4 s: startConfetti and 3; the top one, started at 3 s, "
                                                         "still plays and goes on";
}

TEST(AdsManager, LoadsTheElevenPlacementsThreeSecondsAfterItStartsAcrossALoad) {
  LevelPlay p;
  p.rt().OpenScene("Startup");
  p.Frames(1);
  EXPECT_TRUE(p.ads->initialized());
  EXPECT_EQ(p.ads->gameId(), Config(p.rt()).adsGameId);
  EXPECT_EQ(p.ads->gameId().size(), 7u);
  EXPECT_FALSE(p.ads->testMode());
  p.Seconds(1);
  // The load comes about one second in. The checks at roughly 2.9 and 3.1 seconds then show that
  // the wait carries on across it; a wait begun again by the load would still have no requests at
  // the second check.
  p.rt().LoadScene("Level2");  // before the three seconds are up
  p.Frames(1);
  p.Seconds(1.9);
  EXPECT_TRUE(p.ads->loadRequests().empty());
  p.Seconds(0.2);
  const std::vector<std::string> placements = {"Undo_Rewards", "Continue_Game", "Fruit_Theme2", "Fruit_Theme3",
                                                "Fruit_Theme4", "Fruit_Theme5",  "bg_Theme1",    "bg_Theme2",
                                                "bg_Theme3",    "bg_Theme4",     "bg_Theme5"};
  // Comparing whole vectors fixes the order of the requests as well as their names.
  EXPECT_EQ(p.ads->loadRequests(), placements);
  p.Seconds(5);
  EXPECT_EQ(p.ads->loadRequests().size(), placements.size()) << "loaded once";
}

}  // namespace
}  // namespace fg
