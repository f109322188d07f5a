// Audio: the silent state a headless run keeps, and the same calls on a real sound device
// (SDL's dummy driver under CTest), whose mixer library is loaded only then.
#include <gtest/gtest.h>

#include <SDL.h>

#include "fixture.h"
#include "platform/audio.h"

namespace fg {
namespace {

class PresentationAudio : public ::testing::Test {
 protected:
  test::Headless h;
  const Catalog& catalog() { return h.rt().catalog(); }
};

TEST_F(PresentationAudio, ASilentClipPlaysForItsLengthALoopUntilStopped) {
  Audio audio(catalog(), false);
  ASSERT_FALSE(audio.deviceOpen());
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

TEST_F(PresentationAudio, ASoundDeviceLoadsTheMixerAndPlaysOnIt) {
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  Audio audio(catalog(), true);
  ASSERT_TRUE(audio.deviceOpen()) << "the mixer library or the dummy sound driver is missing";
  const int channel = audio.AllocateChannel();
  ASSERT_TRUE(audio.Play(channel, "win", true, 0));
  EXPECT_TRUE(audio.Playing(channel, 0)) << "the mixer plays the looped clip";
  audio.Stop(channel);
  EXPECT_FALSE(audio.Playing(channel, 0));
  EXPECT_TRUE(audio.Play(channel, "button", false, 0));
  EXPECT_FALSE(audio.Play(channel, "no/such/clip", false, 0));
}

}  // namespace
}  // namespace fg
