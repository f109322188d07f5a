// Audio: the silent state a headless run keeps, and the same calls on a real sound device
// (SDL's dummy driver under CTest), whose mixer library is loaded only then; and a level
// launched with its sound device open, whose every sound loads (run again and again
// in processes of their own by tests/launches/sound_launches.sh: what SDL works out lazily
// is worked out anew in each).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>

#include "engine/audio.h"
#include "engine/platform.h"
#include "fixture.h"
#include "play/music_class.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

class Sound : public ::testing::Test {
 protected:
  test::Headless h;
  const Catalog& catalog() { return h.rt().catalog(); }
};

TEST_F(Sound, ASilentClipPlaysForItsLengthALoopUntilStopped) {
  Audio audio(catalog(), OpenSdlAudio(catalog(), false));
  audio.OpenDevice(0);
  ASSERT_FALSE(audio.deviceOpen()) << "a run without sound opens no device";
  const double length = audio.Length("button");
  ASSERT_GT(length, 0.01);
  const int once = audio.AllocateChannel();
  const int looped = audio.AllocateChannel();
  EXPECT_NE(once, looped);

  EXPECT_TRUE(audio.Play(once, "button", false, 10));
  EXPECT_TRUE(audio.Play(looped, "button", true, 10));
  EXPECT_TRUE(audio.Playing(once, 10 + length / 2));
  EXPECT_FALSE(audio.Playing(once, 10 + length + 0.01));
  EXPECT_TRUE(audio.Playing(looped, 10 + 100 * length));

  // Played again near its end, a clip starts over: it plays for its whole length again.
  EXPECT_TRUE(audio.Play(once, "button", false, 10 + length * 0.9));
  EXPECT_TRUE(audio.Playing(once, 10 + length * 1.5));
  EXPECT_EQ(audio.playCount(), 3);

  audio.Stop(looped);
  EXPECT_FALSE(audio.Playing(looped, 10 + 100 * length));
  EXPECT_FALSE(audio.Play(once, "no/such/clip", false, 20));
  EXPECT_EQ(audio.playCount(), 3);
  EXPECT_FALSE(audio.Playing(audio.AllocateChannel(), 20)) << "a channel never played";
}

TEST_F(Sound, ASoundDeviceLoadsTheMixerAndPlaysOnIt) {
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  Audio audio(catalog(), OpenSdlAudio(catalog(), true));
  audio.OpenDevice(0);
  ASSERT_TRUE(audio.deviceOpen()) << "the mixer library or the dummy sound driver is missing";
  const int channel = audio.AllocateChannel();
  ASSERT_TRUE(audio.Play(channel, "win", true, 0));
  EXPECT_TRUE(audio.Playing(channel, 0)) << "the mixer plays the looped clip";
  audio.Stop(channel);
  EXPECT_FALSE(audio.Playing(channel, 0));
  EXPECT_TRUE(audio.Play(channel, "button", false, 0));
  EXPECT_FALSE(audio.Play(channel, "no/such/clip", false, 0));
}

// The device opens after the first frame: what was started before it and still plays then
// starts on it, and what had ended or was stopped does not.
TEST_F(Sound, WhatPlaysAsTheDeviceOpensStartsOnIt) {
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  Audio audio(catalog(), OpenSdlAudio(catalog(), true));
  EXPECT_FALSE(audio.deviceOpen()) << "opened only when asked";
  const double length = audio.Length("button");
  ASSERT_GT(length, 0.01);
  const int looped = audio.AllocateChannel();
  const int ended = audio.AllocateChannel();
  const int stopped = audio.AllocateChannel();
  const int started = audio.AllocateChannel();
  const int later = audio.AllocateChannel();
  ASSERT_TRUE(audio.Play(looped, "win", true, 0));
  ASSERT_TRUE(audio.Play(ended, "button", false, 0));
  ASSERT_TRUE(audio.Play(stopped, "win", true, 0));
  audio.Stop(stopped);
  const double now = length * 2;
  ASSERT_TRUE(audio.Play(started, "button", false, now - length / 2));

  audio.OpenDevice(now);
  ASSERT_TRUE(audio.deviceOpen()) << "the mixer library or the dummy sound driver is missing";
  EXPECT_TRUE(audio.Playing(looped, now)) << "the looped clip plays on the mixer";
  EXPECT_TRUE(audio.Playing(started, now)) << "a clip within its length plays on the mixer";
  EXPECT_FALSE(audio.Playing(ended, now));
  EXPECT_FALSE(audio.Playing(stopped, now));
  EXPECT_FALSE(audio.Playing(later, now)) << "a channel never played";
  ASSERT_TRUE(audio.Play(later, "button", false, now)) << "channels made before the opening play on it";
  EXPECT_TRUE(audio.Playing(later, now));
  EXPECT_EQ(audio.playCount(), 5) << "what starts again at the opening is not played again";
}

// On a sound device every clip of the catalog loads; one that cannot be loaded is an error,
// said once, and stays silent.
TEST_F(Sound, EveryClipLoadsOnTheDeviceAndOneThatCannotIsAnError) {
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  test::TempFolder dir;
  std::ofstream(dir.path / "broken.wav") << "RIFF, but no sound in it";
  h.rt().catalog().AddSound("test/broken", dir.path / "broken.wav");
  Audio audio(catalog(), OpenSdlAudio(catalog(), true));
  audio.OpenDevice(0);
  ASSERT_TRUE(audio.deviceOpen());
  const int channel = audio.AllocateChannel();
  const std::vector<std::string> clips = catalog().SoundNames();
  ASSERT_GE(clips.size(), 7u);
  for (const std::string& clip : clips) {
    if (clip != "test/broken") {
      EXPECT_TRUE(audio.Play(channel, clip, false, 0)) << clip;
    }
  }
  EXPECT_EQ(audio.failedLoads(), 0) << "a clip of the game's own did not load";

  ClearRecentLogLines();
  EXPECT_TRUE(audio.Play(channel, "test/broken", false, 0)) << "a clip of the catalog, though it cannot be heard";
  EXPECT_TRUE(audio.Play(channel, "test/broken", false, 1));
  EXPECT_EQ(audio.failedLoads(), 1);
  const std::vector<LogLine> lines = RecentLogLines();
  const auto said = std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
    return l.level == LogLevel::Error && l.text.rfind("cannot load sound test/broken (", 0) == 0 &&
           l.text.find("broken.wav") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
}

// A clip that cannot be read, found out while its length is taken before the device opens,
// is said once: where it is loaded once the device is open, or as the opening fails.
TEST_F(Sound, AClipFoundBrokenBeforeTheOpeningIsSaidOnce) {
  test::TempFolder dir;
  std::ofstream(dir.path / "broken.wav") << "RIFF, but no sound in it";
  h.rt().catalog().AddSound("test/broken", dir.path / "broken.wav");
  const auto saidOfIt = [] {
    const std::vector<LogLine> lines = RecentLogLines();
    return std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
      return l.text.rfind("cannot load sound test/broken (", 0) == 0;
    });
  };
  struct Restore {
    ~Restore() { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }
  } restore;
  for (const char* driver : {"dummy", "no-such-sound-driver"}) {
    ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", driver, 1), 0);
    ClearRecentLogLines();
    Audio audio(catalog(), OpenSdlAudio(catalog(), true));
    const int channel = audio.AllocateChannel();
    EXPECT_TRUE(audio.Play(channel, "test/broken", false, 0)) << driver;
    EXPECT_EQ(saidOfIt(), 0) << driver << ": not yet";
    audio.OpenDevice(0);
    EXPECT_EQ(audio.deviceOpen(), std::string(driver) == "dummy");
    EXPECT_TRUE(audio.Play(channel, "test/broken", false, 1)) << driver;
    EXPECT_EQ(saidOfIt(), 1) << driver;
  }
}

// A launch of a level with its sound device: the level's first frames drawn (its pictures
// read on the workers), then every sound the game plays, each loaded as it is first played:
// none fails, and nothing is logged as an error. Drawn offscreen: a window on SDL's dummy
// driver has SDL work out the processor's features as it makes its framebuffer, before any
// worker starts, which a player's GL window does not; offscreen, as in a player's launch,
// nothing has asked for them when the first pictures are read.
TEST(LevelSound, ALevelLaunchedWithSoundLoadsEverySoundItPlays) {
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 0), 0);
  SetLogQuiet(true);
  ClearRecentLogLines();
  RuntimeOptions options;
  options.headless = false;
  options.seed = 5;
  Runtime rt(options);
  SetUpGame(rt);
  rt.SetAdService(std::make_unique<ScriptedAdService>());
  EXPECT_FALSE(rt.audio().deviceOpen()) << "the device opens after the first frame";
  {
    SdlRenderer target(SdlRenderer::Target::Offscreen);
    const DrawingWith drawing(&target);
    OpenDirectly(rt, "Level2");
    rt.OpenScene("Level2");
    rt.RunFrames(1);
    ASSERT_TRUE(rt.audio().deviceOpen()) << "the mixer library or the dummy sound driver is missing";
    rt.RunFrames(2);
    EXPECT_EQ(target.stats().missing, 0);
    MusicClass* music = FindMusic(rt);
    ASSERT_NE(music, nullptr);
    music->ButtonSound();
    music->CountDownSoundUnder10();
    music->FruitUpSound();
    music->GlassFullSound();
    music->BeforeLostSound();
    music->LostSound();
    music->WinSound();
    rt.RunFrames(2);
  }
  EXPECT_GE(rt.audio().playCount(), 7) << "every sound played";
  EXPECT_EQ(rt.audio().failedLoads(), 0);
  for (const LogLine& line : RecentLogLines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace fg
