// A window and the offscreen target draw one way, through the same textures and scaled
// copies: a level drawn in a window of the offscreen picture's size (SDL's dummy video
// driver, read back from the window) has the offscreen picture's pixels, frame after frame,
// so that a screenshot is what a player sees.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "level_fixture.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

std::vector<std::uint32_t> Offscreen(const SdlRenderer& r) {
  const SDL_Surface* s = r.surface();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * s->w, static_cast<const Uint8*>(s->pixels) + y * s->pitch,
               static_cast<std::size_t>(s->w) * 4);
  return out;
}

// Pixels whose colour differs (the window's picture may keep no alpha of its own).
std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += ((a[i] ^ b[i]) & 0x00ffffffu) != 0;
  return n;
}

TEST(RenderOneWay, AWindowOfTheOffscreenSizeShowsTheOffscreenPicture) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  test::LevelPlay p;
  p.Open(2);
  SdlRenderer offscreen(SdlRenderer::Target::Offscreen);
  SdlRenderer window(SdlRenderer::Target::Window, static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(window.sdl(), &scaleX, &scaleY);
  ASSERT_EQ(scaleX, 1.0f);
  ASSERT_EQ(scaleY, 1.0f);
  struct Step {
    const char* what;
    int frames;  // run before it is drawn
    bool tapStart;
  } steps[] = {
      {"the level's first frame: every picture read on it", 0, false},
      {"the next frame, its sizes copied", 1, false},
      {"the start screen going, the fruits moving", 20, true},
      {"drawn from the copies", 1, false},
  };
  for (const Step& s : steps) {
    if (s.tapStart) {
      ASSERT_TRUE(p.TapStart());
    }
    p.Frames(s.frames);
    offscreen.Invalidate();
    window.Invalidate();
    offscreen.Draw(p.rt());
    window.Draw(p.rt());
    EXPECT_EQ(offscreen.stats().missing, 0) << s.what;
    EXPECT_EQ(window.stats().missing, 0) << s.what;
    EXPECT_GT(offscreen.stats().images + offscreen.stats().sprites, 10) << s.what;
    EXPECT_EQ(Differing(test::ShownPixels(window.sdl()), Offscreen(offscreen)), 0u) << s.what;
  }
}

}  // namespace
}  // namespace fg
