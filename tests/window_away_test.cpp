// A player's window through the app's own event loop, fed window events as the system
// sends them: minimised or hidden, the game waits where it is, silent, its settings saved;
// shown again it goes on from there; losing the focus alone plays on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/audio.h"
#include "fixture.h"
#include "level_fixture.h"
#include "play/time_limit.h"
#include "sdl/window_loop.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

// Checks how the window loop reacts to window events by comparing the game before and after single
// steps. The fixture starts a level, opens a window and builds the loop over both. Each test then
// puts hand-made events in SDL's queue and calls Step, which handles them and, unless the game is
// in the background or quitting, runs one frame. Frame count, game time, the level's clock, the
// audio state and the settings file show what the step did.
struct Away {
  const char* what;
  Uint8 leave, back;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Away& c, std::ostream* os) { *os << c.what; }

// Level 2 in play, its clock running, in a window of SDL's dummy video driver.
class PlayerWindow : public ::testing::Test {
 protected:
  // A failed ASSERT here returns early and GoogleTest skips the test body, so the tests use clock,
  // window and loop without checking them.
  void SetUp() override {
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    p.emplace(dir.path / "settings.json");
    p->Open(2);
    ASSERT_TRUE(p->TapStart());
    p->Frames(1);
    Object* timer = p->rt().FindWithTag("Timer");
    ASSERT_NE(timer, nullptr);
    clock = FindTimeLimit(*timer);
    ASSERT_NE(clock, nullptr);
    window.emplace(SdlRenderer::Target::Window);
    // Opening a window queues events of its own. Pumping gathers them and flushing drops them, so
    // the first Step sees only what the test pushed.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    loop.emplace(p->rt(), *window);
  }
  // The event queue is shared by the whole process, so leftovers would reach the next test. This
  // runs before the members are destroyed, while video is still up.
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // SDL never gives a window the id 0, so 0 can stand for the fixture's own window.
  void Push(Uint8 windowEvent, Uint32 windowId = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    e.window.windowID = windowId ? windowId : SDL_GetWindowID(window->window());
    SDL_PushEvent(&e);
  }
  // Something for the loop to wake up to that changes nothing (the pointer off the screen).
  void PushNothing() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = -10;
    e.motion.y = -10;
    SDL_PushEvent(&e);
  }
  std::string SettingsOnDisk() const { return test::ReadFileText(dir.path / "settings.json"); }
  Runtime& rt() { return p->rt(); }

  // Members are destroyed in reverse order: the loop goes before the window and runtime it was
  // built from, and video outlives them all.
  test::DummyWindowVideo video;
  test::TempFolder dir;
  std::optional<test::LevelPlay> p;
  // Borrowed from the level's Timer object, so it is good only while that object lives.
  TimeLimit* clock = nullptr;
  std::optional<SdlRenderer> window;
  std::optional<WindowLoop> loop;
};

// Kept apart from PlayerWindow so that the TEST_F cases run once, not once per event pair.
class PlayerWindowAway : public PlayerWindow, public ::testing::WithParamInterface<Away> {};

TEST_P(PlayerWindowAway, WaitsWhereItWasSilentAndSavedThenGoesOn) {
  ASSERT_TRUE(loop->Step());
  ASSERT_FALSE(loop->inBackground());
  const std::uint64_t framesBefore = rt().frameCount();
  ASSERT_TRUE(loop->Step());
  ASSERT_EQ(rt().frameCount(), framesBefore + 1) << "a frame a step while on the screen";

  rt().settings().SetString("probe", "unsaved");
  // Proves that setting a value does not write the file by itself, so finding it later must come
  // from the leaving event.
  ASSERT_EQ(SettingsOnDisk().find("unsaved"), std::string::npos);
  Push(GetParam().leave);
  ASSERT_TRUE(loop->Step());
  EXPECT_TRUE(loop->inBackground());
  EXPECT_NE(SettingsOnDisk().find("unsaved"), std::string::npos) << "saved as the game leaves the screen";
  EXPECT_TRUE(rt().audio().paused());

  const std::uint64_t frames = rt().frameCount();
  const double time = rt().time();
  const float left = clock->timeLeft;
  // Five waits of 40 ms let at least 200 ms of real time pass, enough to show up if the loop
  // counted it.
  for (int i = 0; i < 5; ++i) {
    PushNothing();
    SDL_Delay(40);
    ASSERT_TRUE(loop->Step());
  }
  EXPECT_TRUE(loop->inBackground());
  EXPECT_EQ(rt().frameCount(), frames) << "no frame runs in the background";
  EXPECT_EQ(rt().time(), time);
  EXPECT_EQ(clock->timeLeft, left) << "the level's clock waits";

  Push(GetParam().back);
  // The step that takes the returning event also runs a frame, hence frames + 1 here and frames +
  // 2 after the next.
  ASSERT_TRUE(loop->Step());
  EXPECT_FALSE(loop->inBackground());
  EXPECT_FALSE(rt().audio().paused());
  EXPECT_EQ(rt().frameCount(), frames + 1);
  EXPECT_FLOAT_EQ(rt().deltaTime(), Runtime::kHeadlessFrame) << "the time away is not one long frame";
  EXPECT_FLOAT_EQ(clock->timeLeft, left - Runtime::kHeadlessFrame);
  ASSERT_TRUE(loop->Step());
  EXPECT_EQ(rt().frameCount(), frames + 2);
}

// A minimised window can come back restored or maximised, so both ways are covered.
INSTANTIATE_TEST_SUITE_P(WindowEvents, PlayerWindowAway,
                         ::testing::Values(Away{"minimised_then_restored", SDL_WINDOWEVENT_MINIMIZED,
                                                SDL_WINDOWEVENT_RESTORED},
                                           Away{"minimised_then_maximised", SDL_WINDOWEVENT_MINIMIZED,
                                                SDL_WINDOWEVENT_MAXIMIZED},
                                           Away{"hidden_then_shown", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}),
                         test::NameByWhat);

TEST_F(PlayerWindow, LosingTheFocusSavesAndPlaysOn) {
  ASSERT_TRUE(loop->Step());
  rt().settings().SetString("probe", "unsaved");
  const std::uint64_t frames = rt().frameCount();
  const float left = clock->timeLeft;
  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(loop->Step());
  EXPECT_FALSE(loop->inBackground());
  EXPECT_NE(SettingsOnDisk().find("unsaved"), std::string::npos);
  EXPECT_EQ(rt().frameCount(), frames + 1);
  EXPECT_LT(clock->timeLeft, left) << "the clock runs on";
  EXPECT_FALSE(rt().audio().paused());
}

TEST_F(PlayerWindow, AnotherWindowMinimisedLeavesTheGameOnTheScreen) {
  // One above the window's own id, for example 2 when it is 1, so the event names a window this
  // fixture never opened.
  Push(SDL_WINDOWEVENT_MINIMIZED, SDL_GetWindowID(window->window()) + 1);
  const std::uint64_t frames = rt().frameCount();
  ASSERT_TRUE(loop->Step());
  EXPECT_FALSE(loop->inBackground());
  EXPECT_EQ(rt().frameCount(), frames + 1);
}

TEST_F(PlayerWindow, AQuitEndsTheLoopEvenInTheBackground) {
  Push(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(loop->Step());
  const std::uint64_t frames = rt().frameCount();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Step returns false for the quit and runs no last frame on the way out.
  EXPECT_FALSE(loop->Step());
  EXPECT_EQ(rt().frameCount(), frames);
}

}  // namespace
}  // namespace fg
