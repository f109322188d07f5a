// The level clock and the save-me offer, frame by frame, on level 2 (a 60 s limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/local_ads.h"
#include "level_fixture.h"
#include "play/check_success.h"
#include "play/time_limit.h"
#include "play/undo_system.h"

namespace fg {
namespace {

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Open(2);
    timerObject = p.rt().FindWithTag("Timer");
    ASSERT_EQ(timerObject, nullptr) << "the timer is hidden before play";
    ASSERT_TRUE(p.TapStart());
    timerObject = p.rt().FindWithTag("Timer");
    ASSERT_NE(timerObject, nullptr);
    clock = FindTimeLimit(*timerObject);
    ASSERT_NE(clock, nullptr);
    p.Frames(1);  // the clock's start steps
    nav = FindNavigation(p.rt());
  }
  Text& Display() { return *timerObject->Get<Text>(); }
  int Plays(int channel) { return FindMusic(p.rt())->channel(channel)->plays(); }
  bool SaveMeShown() { return nav->saveMeScreen()->activeSelf(); }
  bool FailedShown() { return nav->failedScreen()->activeSelf(); }
  // Runs frames until the clock is just above `seconds`.
  void RunTo(float seconds) {
    clock->timeLeft = seconds + Runtime::kHeadlessFrame / 2;
  }

  test::LevelPlay p;
  Object* timerObject = nullptr;
  TimeLimit* clock = nullptr;
  NavigationController* nav = nullptr;
};

TEST_F(Clock, CountsDownShowingWholeSecondsFromTheFirstFrame) {
  EXPECT_FLOAT_EQ(clock->fullTime(), 60);
  EXPECT_EQ(Display().text, "59") << "the first counted frame";
  p.Seconds(1);
  EXPECT_EQ(Display().text, "58");
  EXPECT_EQ(Display().color, Color::White());
}

TEST_F(Clock, TurnsRedUnderTenSecondsWithOneCountdownSound) {
  clock->timeLeft = 10 + 1.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  EXPECT_EQ(Display().color, Color::White());
  EXPECT_EQ(Plays(2), 0);
  p.Frames(1);
  EXPECT_EQ(Display().text, "9");
  EXPECT_EQ(Display().color, Color::Red());
  EXPECT_EQ(Plays(2), 1);
  p.Seconds(2);
  EXPECT_EQ(Plays(2), 1);
}

// The countdown clip is heard through the whole of the last ten seconds: it still plays in
// the last frame before the time runs out and gives way to the save-me warning then.
TEST_F(Clock, TheCountdownSoundLastsUntilTheSaveMeWarning) {
  AudioSource& countdown = *FindMusic(p.rt())->channel(2);
  AudioSource& warning = *FindMusic(p.rt())->channel(0);
  RunTo(10);
  p.Frames(1);
  ASSERT_EQ(Plays(2), 1);
  for (int second = 9; second > 0; --second) {
    p.Seconds(1);
    ASSERT_TRUE(countdown.isPlaying()) << "silent with " << clock->timeLeft << " s left";
    ASSERT_FALSE(warning.isPlaying());
  }
  while (clock->timeLeft >= Runtime::kHeadlessFrame) p.Frames(1);
  EXPECT_TRUE(countdown.isPlaying()) << "in the last frame before the time runs out";
  p.Frames(2);
  ASSERT_TRUE(SaveMeShown());
  EXPECT_TRUE(warning.isPlaying());
  EXPECT_FALSE(countdown.isPlaying()) << "the countdown gives way to the save-me warning";
  EXPECT_EQ(Plays(2), 1);
}

TEST_F(Clock, RunningOutShowsTheSaveMeScreenThenGameOverAfterFiveSeconds) {
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  EXPECT_TRUE(SaveMeShown()) << "in the first frame below zero";
  EXPECT_EQ(Display().text, "");
  EXPECT_TRUE(FindMusic(p.rt())->channel(0)->isPlaying()) << "the save-me warning loops";
  EXPECT_TRUE(FindMusic(p.rt())->channel(0)->loop);
  // 5 s of window: 300 frames, the first included.
  p.Frames(298);
  EXPECT_TRUE(SaveMeShown());
  EXPECT_FALSE(FailedShown());
  p.Frames(1);
  EXPECT_FALSE(SaveMeShown());
  EXPECT_TRUE(FailedShown());
  EXPECT_FALSE(FindMusic(p.rt())->channel(0)->isPlaying());
  EXPECT_EQ(Plays(5), 1) << "the lost sound";
  p.Seconds(3);
  EXPECT_EQ(Plays(5), 1) << "game over only once";
  EXPECT_EQ(Display().text, "");
}

TEST_F(Clock, PausesWhileAVideoShows) {
  p.settings().SetString("isShowingAdsUndo", "true");
  const float t = clock->timeLeft;
  p.Seconds(2);
  EXPECT_FLOAT_EQ(clock->timeLeft, t);
  p.settings().SetString("isShowingAdsUndo", "false");
  p.Frames(1);
  EXPECT_LT(clock->timeLeft, t);
}

TEST_F(Clock, ATapBeforeTheVideoIsReadyChangesNothing) {
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(2);
  ASSERT_TRUE(p.TapElement(nav->saveMeScreen()->child(2)));
  EXPECT_TRUE(SaveMeShown());
  EXPECT_TRUE(p.ads->showRequests().empty());
  EXPECT_EQ(CountLogLines("klik berhasil!!"), 1) << "the base board's clock logs every tap";
}

TEST_F(Clock, AFinishedContinueGivesTheFullTimeBackOnce) {
  p.ads->MakeReady("Continue_Game");
  clock->timeLeft = 9;  // red and the countdown sound first
  p.Frames(1);
  ASSERT_EQ(Plays(2), 1);
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  ASSERT_TRUE(SaveMeShown());
  p.Frames(60);
  ASSERT_TRUE(p.TapElement(nav->saveMeScreen()->child(2)));
  EXPECT_FALSE(SaveMeShown());
  ASSERT_EQ(p.ads->showRequests(), std::vector<std::string>{"Continue_Game"});
  // The video plays for a while: no game over behind it.
  p.ads->Start("Continue_Game");
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "true");
  p.Seconds(8);
  EXPECT_FALSE(FailedShown());
  p.ads->Finish("Continue_Game", AdResult::Finished);
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false");
  EXPECT_FLOAT_EQ(clock->timeLeft, 60);
  EXPECT_EQ(Display().color, Color::White());
  p.Frames(1);
  EXPECT_EQ(Display().text, "59");
  // Red again under ten seconds, but no second countdown sound.
  clock->timeLeft = 5;
  p.Frames(1);
  EXPECT_EQ(Display().color, Color::Red());
  EXPECT_EQ(Plays(2), 1);
  // A second run-out offers the video again and without it ends the level.
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  EXPECT_TRUE(SaveMeShown());
  p.Seconds(5.1);
  EXPECT_TRUE(FailedShown());
}

class ContinueThatEndsBadly : public Clock, public ::testing::WithParamInterface<AdResult> {};

TEST_P(ContinueThatEndsBadly, EndsTheLevelAtOnceAndFreezesNothing) {
  p.ads->MakeReady("Continue_Game");
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(2);
  ASSERT_TRUE(p.TapElement(nav->saveMeScreen()->child(2)));
  if (GetParam() != AdResult::Failed) p.ads->Start("Continue_Game");
  p.Frames(30);
  EXPECT_FALSE(FailedShown());
  p.ads->Finish("Continue_Game", GetParam());
  EXPECT_TRUE(FailedShown());
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false") << "the clock is not left paused";
  EXPECT_EQ(Plays(5), 1);
  p.Seconds(6);
  EXPECT_EQ(Plays(5), 1);
  EXPECT_FALSE(SaveMeShown());
}

INSTANTIATE_TEST_SUITE_P(Results, ContinueThatEndsBadly, ::testing::Values(AdResult::Skipped, AdResult::Failed));

TEST_F(Clock, ASkippedUndoVideoDoesNotFreezeTheClock) {
  p.settings().SetInt("currentClickedUndo", 0);
  p.ads->MakeReady("Undo_Rewards");
  p.rt().FindWithTag("Undo System")->Get<UndoSystem>()->Undo();
  p.ads->Start("Undo_Rewards");
  const float t = clock->timeLeft;
  p.Frames(10);
  EXPECT_FLOAT_EQ(clock->timeLeft, t);
  p.ads->Finish("Undo_Rewards", AdResult::Skipped);
  p.Frames(1);
  EXPECT_LT(clock->timeLeft, t);
  EXPECT_EQ(p.settings().GetInt("currentClickedUndo", 5), 0);
}

TEST_F(Clock, SolvingStopsTheClockAndClosesAShowingSaveMeScreen) {
  // Level 2 solved; the time runs out while the last fruit falls into place.
  const std::vector<std::pair<int, int>> moves = {{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 1},
                                                  {0, 2}, {1, 0}, {1, 0}, {1, 0}};
  p.Seconds(1);
  p.Settle();
  for (auto [a, b] : moves) p.Move(a, b);
  p.TapGlass(1);
  p.Frames(3);
  p.TapGlass(2);
  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  ASSERT_TRUE(SaveMeShown());
  SolvedCheck& check = p.rt().FindWithTag("background")->Get<CheckSuccess>()->check;
  ASSERT_TRUE(p.RunUntil([&] { return check.solved(); }, 3));
  EXPECT_FALSE(SaveMeShown());
  EXPECT_FALSE(FindMusic(p.rt())->channel(0)->isPlaying());
  p.Seconds(6);
  EXPECT_FALSE(FailedShown());
  EXPECT_EQ(clock->timeLeft, 0);
  EXPECT_EQ(Display().text, "");
}

// The last glass fills with little time left: the success screen alone shows, whatever
// the order in which the solved-board check and the clock run in the frame of the solve.
TEST(ClockAtTheSolve, ASolveInTheClocksLastFramesShowsTheSuccessAlone) {
  const std::vector<std::pair<int, int>> moves = {{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 1},
                                                  {0, 2}, {1, 0}, {1, 0}, {1, 0}};
  for (float left : {0.5f * Runtime::kHeadlessFrame, 1.5f * Runtime::kHeadlessFrame, 30.0f}) {
    SCOPED_TRACE("time left when the last glass fills: " + std::to_string(left));
    test::LevelPlay p;
    p.Open(2);
    ASSERT_TRUE(p.TapStart());
    p.Seconds(1);
    p.Settle();
    for (auto [a, b] : moves) p.Move(a, b);
    TimeLimit* clock = FindTimeLimit(*p.rt().FindWithTag("Timer"));
    NavigationController* nav = FindNavigation(p.rt());
    SolvedCheck& check = p.rt().FindWithTag("background")->Get<CheckSuccess>()->check;
    p.TapGlass(1);
    p.Frames(3);
    p.TapGlass(2);
    clock->timeLeft = 60;
    // The frame in which the last glass stores its kind: the clock has `left` to go then.
    ASSERT_TRUE(p.RunUntil([&] { return p.settings().GetInt("cherry") == 1 || check.solved(); }, 3));
    clock->timeLeft = left;
    p.Seconds(6);
    EXPECT_TRUE(check.solved());
    EXPECT_TRUE(check.successScreen()->activeSelf());
    EXPECT_FALSE(nav->saveMeScreen()->activeSelf());
    EXPECT_EQ(FindMusic(p.rt())->channel(0)->plays(), 0) << "no save-me warning";
    EXPECT_FALSE(nav->failedScreen()->activeSelf());
    EXPECT_EQ(clock->timeLeft, 0);
    EXPECT_EQ(p.rt().FindWithTag("Timer")->Get<Text>()->text, "");
  }
}

// The game's own video service, as the app runs it. Its start reaches the clock before the
// next clock step, so the clock pauses at 0; but the pause is the undo's flag, and the end
// of any other video (here the undo's video, refused while the continue shows) lifts it
// while the continue video still runs. The window must not go on to a game over.
TEST(ClockWithTheGamesOwnVideos, TakingTheContinueEndsTheSaveMeWindowForGood) {
  test::LevelPlay p;
  auto service = std::make_unique<LocalAdService>(p.rt());
  LocalAdService& ads = *service;
  p.rt().SetAdService(std::move(service));
  p.ads = nullptr;
  p.Open(2);
  ASSERT_TRUE(p.TapStart());
  p.Frames(1);
  for (const char* placement : {"Undo_Rewards", "Continue_Game"}) ads.Load(placement);  // the ad manager's loads
  p.Seconds(LocalAdService::kLoadSeconds + 0.1);
  Object* timerObject = p.rt().FindWithTag("Timer");
  ASSERT_NE(timerObject, nullptr);
  TimeLimit* clock = FindTimeLimit(*timerObject);
  NavigationController* nav = FindNavigation(p.rt());
  MusicClass* music = FindMusic(p.rt());
  ASSERT_TRUE(clock->ready());

  clock->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  ASSERT_TRUE(nav->saveMeScreen()->activeSelf());
  p.Frames(293);  // 4.9 s of the window
  ASSERT_NEAR(clock->saveMeSeconds(), 4.9, 0.01);
  ASSERT_TRUE(p.TapElement(nav->saveMeScreen()->child(2)));
  EXPECT_FALSE(nav->saveMeScreen()->activeSelf());
  ASSERT_EQ(ads.showRequests(), std::vector<std::string>{"Continue_Game"});
  ASSERT_TRUE(p.RunUntil([&] { return ads.showing(); }, 1));
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "true");
  EXPECT_EQ(clock->timeLeft, 0);

  // No undos left: the undo asks for its video, which the service refuses while the
  // continue shows; that refusal unpauses the clock.
  p.settings().SetInt("currentClickedUndo", 0);
  p.rt().FindWithTag("Undo System")->Get<UndoSystem>()->Undo();
  p.Frames(1);
  ASSERT_EQ(ads.showRequests(), (std::vector<std::string>{"Continue_Game", "Undo_Rewards"}));
  ASSERT_EQ(ads.showingPlacement(), "Continue_Game");
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false");

  // Past the 5 s mark of the window and the clock below 0, the video still showing.
  p.Seconds(0.5);
  ASSERT_TRUE(ads.showing());
  EXPECT_LT(clock->timeLeft, 0);
  EXPECT_FALSE(nav->failedScreen()->activeSelf()) << "no game over behind the video";
  EXPECT_FALSE(nav->saveMeScreen()->activeSelf());
  EXPECT_EQ(music->channel(5)->plays(), 0) << "no lost sound";
  EXPECT_FALSE(music->channel(0)->isPlaying()) << "no save-me warning behind the video";
  // The screen is hidden, so a second tap can only come from its button's action.
  EXPECT_FALSE(p.TapElement(nav->saveMeScreen()->child(2)));
  nav->saveMeScreen()->Get<CanvasSaveMeController>()->OnClickSaveMe();
  p.Frames(1);
  EXPECT_EQ(std::count(ads.showRequests().begin(), ads.showRequests().end(), "Continue_Game"), 1)
      << "one continue per window";

  // The whole video, then the full time back.
  ASSERT_TRUE(p.RunUntil([&] { return !ads.showing(); }, LocalAdService::kVideoSeconds + 1));
  EXPECT_FALSE(nav->failedScreen()->activeSelf());
  EXPECT_EQ(music->channel(5)->plays(), 0);
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false");
  // The video ends at the start of a frame whose clock step already counts from the full time.
  EXPECT_FLOAT_EQ(clock->timeLeft, 60 - Runtime::kHeadlessFrame);
  EXPECT_EQ(timerObject->Get<Text>()->text, "59");
  EXPECT_FALSE(nav->saveMeScreen()->activeSelf());
}

// The first level of each board: its countdown starts from the level's own limit, and
// its save-me screen carries the board's controller, which the continue button calls.
TEST(LevelScenes, EachBoardTimesItsLevelAndBindsItsSaveMeController) {
  struct Case {
    int level;
    float limit;
    const char* controller;
  };
  for (const Case& c : {Case{2, 60, "CanvasSaveMeController"}, Case{3, 90, "CanvasSaveMeControllerLv3"},
                        Case{5, 120, "CanvasSaveMeControllerLv5"}, Case{10, 150, "CanvasSaveMeControllerLv10"},
                        Case{31, 180, "CanvasSaveMeControllerLv31"}, Case{101, 240, "CanvasSaveMeControllerLv101"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    test::LevelPlay p;
    p.Open(c.level);
    ASSERT_TRUE(p.TapStart());  // shows the countdown, which takes its limit in its first frame
    p.Frames(1);
    Object* timer = p.rt().FindWithTag("Timer");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(FindTimeLimit(*timer), nullptr);
    EXPECT_FLOAT_EQ(FindTimeLimit(*timer)->fullTime(), c.limit);
    NavigationController* nav = FindNavigation(p.rt());
    ASSERT_NE(nav, nullptr);
    Object* screen = nav->saveMeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetByName(c.controller), nullptr);
    ASSERT_NE(screen->child(2), nullptr);
    const Button* button = screen->child(2)->Get<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_EQ(button->onClick[0].target.get(), screen);
    EXPECT_EQ(button->onClick[0].component, c.controller);
    EXPECT_EQ(button->onClick[0].method, "OnClickSaveMe");
  }
}

}  // namespace
}  // namespace fg
