// Drawing offscreen keeps scaled copies of pictures drawn at the same size frame after
// frame, and copies opaque pictures instead of blending them. The picture must come out
// exactly as SDL draws it scaled and blended, and copies of sizes that change every
// frame must not pile up.
//
// Sections: offscreen (scaled and opaque pictures, a photograph, the size a picture is held
// at); in a window (software, read again for a new size, a GPU window); copies let go.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/pictures.h"
#include "fixture.h"
#include "sdl/picture_decoder.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

using nlohmann::json;

// A picture with a colour ramp across and (unless opaque) an alpha ramp down.
void WriteRamp(const std::filesystem::path& file, int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto a = static_cast<Uint8>(opaque ? 255 : 255 * y / (h - 1));
      const Uint32 p = SDL_MapRGBA(s->format, static_cast<Uint8>(255 * x / (w - 1)), static_cast<Uint8>(40 + 7 * y),
                                   static_cast<Uint8>((x * y) % 256), a);
      SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
    }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// A photograph (a JPEG, of the size whose texture is made while it is read) of a colour ramp.
void WritePhoto(const std::filesystem::path& file, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
      p[0] = static_cast<Uint8>(255 * x / (w - 1));
      p[1] = static_cast<Uint8>(255 * y / (h - 1));
      p[2] = static_cast<Uint8>((x ^ y) % 256);
    }
  ASSERT_EQ(IMG_SaveJPG(s, file.string().c_str(), 90), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

json SpriteAt(const char* name, const char* picture, float x, float y, float z, float w, float h) {
  return {{"name", name},
          {"position", {x, y, z}},
          {"components", {{{"type", "Sprite"}, {"picture", picture}, {"size", {w, h}}}}}};
}

// What the world sprite of a picture covers on the screen, as the renderer works it out.
SDL_FRect SpriteRect(float x, float y, float w, float h) {
  const float scale = kReferenceHeight / kGameView.height;
  const Vec2 c{kReferenceWidth / 2 + x * scale, kReferenceHeight / 2 - (y - kGameView.centerY) * scale};
  const float pw = w * scale, ph = h * scale;
  return {c.x - pw / 2, c.y - ph / 2, pw, ph};
}

std::vector<Uint32> Pixels(SDL_Surface* s) {
  std::vector<Uint32> out(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * s->w, static_cast<Uint8*>(s->pixels) + y * s->pitch,
               static_cast<std::size_t>(s->w) * 4);
  return out;
}

class RenderCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRamp(dir.path / "wall.png", 300, 500, true);
    WriteRamp(dir.path / "pane.png", 64, 48, false);
    WritePhoto(dir.path / "photo.jpg", 600, 800);
    h.rt().catalog().AddPicture("test/wall", dir.path / "wall.png");
    h.rt().catalog().AddPicture("test/photo", dir.path / "photo.jpg");
    h.rt().catalog().AddPicture("test/pane", dir.path / "pane.png");
  }

  // The same pictures drawn straight with SDL's software renderer: scaled and blended by
  // SDL as it draws them.
  void DrawStraight(SDL_Renderer* r, const std::vector<std::pair<const char*, SDL_FRect>>& draws) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    std::vector<SDL_Texture*> textures;
    for (const auto& [file, rect] : draws) {
      SDL_Surface* s = IMG_Load((dir.path / file).string().c_str());
      SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
      SDL_FreeSurface(s);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_RenderCopyF(r, t, nullptr, &rect);
      textures.push_back(t);
    }
    SDL_RenderFlush(r);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  }
  std::vector<Uint32> Reference(const std::vector<std::pair<const char*, SDL_FRect>>& draws) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    DrawStraight(r, draws);
    std::vector<Uint32> out = Pixels(target);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return out;
  }
  // The same pictures drawn straight by SDL in a w x h window of its own, as that window
  // shows them.
  std::vector<Uint32> ReferenceWindow(int w, int h, const std::vector<std::pair<const char*, SDL_FRect>>& draws) {
    std::vector<Uint32> out;
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, w, h, 0);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    EXPECT_NE(r, nullptr) << SDL_GetError();
    if (r) {
      SDL_RenderSetLogicalSize(r, 1080, 1920);
      DrawStraight(r, draws);
      out = test::ShownPixels(r);
      SDL_DestroyRenderer(r);
    }
    if (window) SDL_DestroyWindow(window);
    return out;
  }
  // Three frames drawn (something else on the screen moving) after the wall, drawn from its
  // copy alone, comes to a new size: the first reads it again, each comes out as `expected`,
  // and once its copy of the new size is made it is let go again.
  void ExpectWallReadAgainThenLetGo(SdlRenderer& r, const std::vector<Uint32>& expected, const char* what) {
    for (int frame = 0; frame < 3; ++frame) {
      r.Invalidate();
      r.Draw(h.rt());
      EXPECT_EQ(Differing(r.window() ? test::ShownPixels(r.sdl()) : Pixels(r.surface()), expected), 0u)
          << what << ", frame " << frame;
      EXPECT_EQ(r.stats().missing, 0) << what;
      if (frame == 0) {
        EXPECT_TRUE(r.holdsWhole("test/wall")) << what << ": read again for the new size";
      }
    }
    EXPECT_FALSE(r.holdsWhole("test/wall")) << what << ": let go again once its copy for the new size is made";
  }
  static std::size_t Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    EXPECT_EQ(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
  }

  test::Headless h;
  test::TempFolder dir;
  SdlRenderer renderer{SdlRenderer::Target::Offscreen};
};

// ---------------------------------------------------------------- offscreen

TEST_F(RenderCopies, ScaledAndOpaquePicturesComeOutAsSdlDrawsThem) {
  // A wall of opaque pixels larger than its picture, a see-through pane (shrunk) over it,
  // and one half off the screen's edge.
  h.OpenInline("Copies", json{{"objects",
                               {SpriteAt("Wall", "test/wall", -2, 3, 2, 17.3f, 29.1f),
                                SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f),
                                SpriteAt("Edge", "test/pane", -13.9f, -19.5f, 1, 2.9f, 2.2f)}}});
  const std::vector<Uint32> expected = Reference({{"wall.png", SpriteRect(-2, 3, 17.3f, 29.1f)},
                                                  {"pane.png", SpriteRect(-13.9f, -19.5f, 2.9f, 2.2f)},
                                                  {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}});
  // Scaled as drawn on the first frame, copied on the second, drawn from the copies on the third.
  for (int frame = 0; frame < 3; ++frame) {
    renderer.Invalidate();
    renderer.Draw(h.rt());
    EXPECT_EQ(renderer.stats().sprites, 3);
    EXPECT_EQ(Differing(Pixels(renderer.surface()), expected), 0u) << "frame " << frame;
    if (frame == 0) {
      EXPECT_EQ(renderer.cachedSizes(), 0u) << "nothing is copied for one frame";
    }
  }
  EXPECT_EQ(renderer.cachedSizes(), 3u) << "the wall and the pane at two sizes";
}

// A photograph, whose texture is made while it is decoded, comes out as SDL draws it from
// the picture it reads, offscreen and in a window, scaled, covering the screen and not.
TEST_F(RenderCopies, APhotographComesOutAsSdlDrawsIt) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  const struct {
    const char* what;
    float w, h;
  } cases[] = {{"over part of the screen", 17.3f, 29.1f}, {"covering the screen", 28.125f, 50}};
  for (const auto& c : cases) {
    h.OpenInline("Photo", json{{"objects",
                                {SpriteAt("Photo", "test/photo", 0, 5, 2, c.w, c.h),
                                 SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f)}}});
    const std::vector<std::pair<const char*, SDL_FRect>> drawn{{"photo.jpg", SpriteRect(0, 5, c.w, c.h)},
                                                               {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}};
    const std::vector<Uint32> offscreen = Reference(drawn);
    const std::vector<Uint32> inWindow = ReferenceWindow(SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight, drawn);
    SdlRenderer fresh(SdlRenderer::Target::Offscreen);
    SdlRenderer window(SdlRenderer::Target::Window);
    for (int frame = 0; frame < 3; ++frame) {
      fresh.Invalidate();
      fresh.Draw(h.rt());
      EXPECT_EQ(Differing(Pixels(fresh.surface()), offscreen), 0u) << c.what << ", offscreen, frame " << frame;
      window.Invalidate();
      window.Draw(h.rt());
      EXPECT_EQ(Differing(test::ShownPixels(window.sdl()), inWindow), 0u) << c.what << ", in a window, frame " << frame;
      EXPECT_EQ(window.stats().missing, 0) << c.what;
    }
  }
}

// A screen with a picture as an image at each of the rectangles.
json ImageScreen(const char* picture, const std::vector<SDL_FRect>& rects) {
  json children = json::array();
  for (std::size_t i = 0; i < rects.size(); ++i)
    children.push_back({{"name", "Image" + std::to_string(i)},
                        {"rect", {rects[i].x, rects[i].y, rects[i].w, rects[i].h}},
                        {"components", {{{"type", "Image"}, {"picture", picture}}}}});
  return json{{"objects", {{{"name", "Ui"}, {"components", {{{"type", "Screen"}}}}, {"children", children}}}}};
}

using Size = std::pair<int, int>;

// A small picture (the 64 x 48 pane) is held at the size its file holds, whatever size it
// is drawn at; a large one (the 300 x 500 wall) drawn smaller than its file is held at the
// whole pixels it is drawn over, read again larger when it is drawn larger, and held whole
// when drawn larger than its file on a side. Drawn offscreen, either way it comes out as
// SDL draws its file scaled (larger, smaller, stretched into a box of other proportions,
// over part pixels, grown after it was read), on the frame it is read and after.
TEST_F(RenderCopies, APictureIsHeldAtTheSizeItIsDrawnUpToItsFileAndComesOutAsSdlDrawsIt) {
  struct Case {
    const char* what;
    bool large;
    std::vector<SDL_FRect> rects;
    Size held;
    SDL_FRect grown;  // where it is drawn from the third frame on; empty: where it was
    Size heldGrown;
  } cases[] = {
      {"small, larger and taller than it is", false, {{90, 100, 900, 1170}}, {64, 48}, {}, {}},
      {"small, smaller than it is", false, {{10, 20, 40, 30}}, {64, 48}, {}, {}},
      {"small, over part pixels", false, {{10.5f, 20.25f, 101.7f, 80.9f}}, {64, 48}, {}, {}},
      {"small, at two sizes in one frame", false, {{90, 100, 900, 1170}, {90, 300, 30, 88}}, {64, 48}, {}, {}},
      {"large, smaller than it is", true, {{10, 20, 150, 200}}, {150, 200}, {}, {}},
      {"large, narrower and taller: whole", true, {{10, 20, 120, 900}}, {300, 500}, {}, {}},
      {"large, over part pixels", true, {{10.5f, 20.25f, 101.7f, 80.9f}}, {101, 80}, {}, {}},
      {"large, grown within its file", true, {{100, 100, 100, 120}}, {100, 120}, {100, 100, 200, 400}, {200, 400}},
      {"large, grown past its file: whole", true, {{100, 100, 100, 120}}, {100, 120}, {100, 100, 200, 900}, {300, 500}},
  };
  for (const Case& c : cases) {
    const char* picture = c.large ? "test/wall" : "test/pane";
    const char* file = c.large ? "wall.png" : "pane.png";
    h.OpenInline("Images", ImageScreen(picture, c.rects));
    std::vector<std::pair<const char*, SDL_FRect>> drawn;
    for (const SDL_FRect& r : c.rects) drawn.push_back({file, r});
    SdlRenderer r(SdlRenderer::Target::Offscreen);
    for (int frame = 0; frame < 4; ++frame) {
      const bool grown = frame >= 2 && c.grown.w > 0;
      if (frame == 2 && grown) {
        h.Named("Image0")->SetRect({c.grown.x, c.grown.y, c.grown.w, c.grown.h});
        drawn[0].second = c.grown;
      }
      r.Invalidate();
      r.Draw(h.rt());
      EXPECT_EQ(r.stats().missing, 0) << c.what;
      EXPECT_EQ(Differing(Pixels(r.surface()), Reference(drawn)), 0u) << c.what << ", frame " << frame;
      EXPECT_EQ(r.pictureSize(picture), std::optional(grown ? c.heldGrown : c.held)) << c.what << ", frame " << frame;
    }
  }
}

// ---------------------------------------------------------------- in a window

// A player's 540 x 960 window on SDL's software renderer: the picture is drawn at half
// scale, and the copies are kept at the size it comes to in the window's pixels.
TEST_F(RenderCopies, InAPlayersWindowTheScaledCopiesComeOutAsSdlDrawsThem) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  h.OpenInline("Copies", json{{"objects",
                               {SpriteAt("Wall", "test/wall", -2, 3, 2, 17.3f, 29.1f),
                                SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f),
                                SpriteAt("Edge", "test/pane", -13.9f, -19.5f, 1, 2.9f, 2.2f)}}});
  const std::vector<Uint32> expected =
      ReferenceWindow(SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight,
                      {{"wall.png", SpriteRect(-2, 3, 17.3f, 29.1f)},
                       {"pane.png", SpriteRect(-13.9f, -19.5f, 2.9f, 2.2f)},
                       {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}});
  {
    SdlRenderer window(SdlRenderer::Target::Window);
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(window.sdl(), &scaleX, &scaleY);
    ASSERT_EQ(scaleX, 0.5f);
    for (int frame = 0; frame < 3; ++frame) {
      window.Invalidate();
      window.Draw(h.rt());
      EXPECT_EQ(Differing(test::ShownPixels(window.sdl()), expected), 0u) << "frame " << frame;
    }
    EXPECT_EQ(window.cachedSizes(), 3u) << "the wall and the pane at two sizes, in the window's pixels";
  }
}

// In a window, a picture drawn from its scaled copies alone keeps no full-size texture; when
// the window is resized it is read again from its file, and still comes out as SDL draws it.
// (Offscreen the same: the test after this one.)
TEST_F(RenderCopies, InAWindowAPictureDrawnFromItsCopiesIsReadAgainForANewSize) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  h.OpenInline("Copies", json{{"objects",
                               {SpriteAt("Wall", "test/wall", -2, 3, 2, 17.3f, 29.1f),
                                SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f)}}});
  const std::vector<std::pair<const char*, SDL_FRect>> drawn{{"wall.png", SpriteRect(-2, 3, 17.3f, 29.1f)},
                                                             {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}};
  const std::vector<Uint32> players = ReferenceWindow(SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight, drawn);
  const std::vector<Uint32> smaller = ReferenceWindow(270, 480, drawn);
  {
    SdlRenderer window(SdlRenderer::Target::Window);
    for (int frame = 0; frame < 3; ++frame) {
      window.Invalidate();
      window.Draw(h.rt());
      EXPECT_EQ(Differing(test::ShownPixels(window.sdl()), players), 0u) << "frame " << frame;
    }
    EXPECT_FALSE(window.holdsWhole("test/wall")) << "the wall is drawn from its copy alone";
    EXPECT_FALSE(window.holdsWhole("test/pane"));

    SDL_SetWindowSize(window.window(), 270, 480);
    ExpectWallReadAgainThenLetGo(window, smaller, "resized");
  }
}

// Offscreen as in a window, a picture drawn from its scaled copies alone keeps no full-size
// texture; drawn at a new size, it is read again from its file before the frame is drawn,
// and comes out as SDL draws it; a picture also drawn whole on the same frame is kept.
TEST_F(RenderCopies, OffscreenAPictureDrawnFromItsCopiesIsReadAgainForANewSize) {
  // The pane drawn also at its own 64 x 48 pixels (and a little over, which draws as those).
  const float ownW = 64.2f / (kReferenceHeight / kGameView.height), ownH = 48.2f / (kReferenceHeight / kGameView.height);
  h.OpenInline("Copies", json{{"objects",
                               {SpriteAt("Wall", "test/wall", -2, 3, 2, 17.3f, 29.1f),
                                SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f),
                                SpriteAt("Whole", "test/pane", -6, -8, 1, ownW, ownH)}}});
  const std::vector<Uint32> before = Reference({{"wall.png", SpriteRect(-2, 3, 17.3f, 29.1f)},
                                                {"pane.png", SpriteRect(-6, -8, ownW, ownH)},
                                                {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}});
  const std::vector<Uint32> grown = Reference({{"wall.png", SpriteRect(-2, 3, 19.9f, 30.2f)},
                                               {"pane.png", SpriteRect(-6, -8, ownW, ownH)},
                                               {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}});
  for (int frame = 0; frame < 3; ++frame) {
    renderer.Invalidate();
    renderer.Draw(h.rt());
    EXPECT_EQ(Differing(Pixels(renderer.surface()), before), 0u) << "frame " << frame;
  }
  EXPECT_FALSE(renderer.holdsWhole("test/wall")) << "the wall is drawn from its copy alone";
  EXPECT_TRUE(renderer.holdsWhole("test/pane")) << "the pane is drawn whole too, at its own size";

  h.Named("Wall")->Get<Sprite>()->size = {19.9f, 30.2f};
  ExpectWallReadAgainThenLetGo(renderer, grown, "grown");
}

// A player's window on a GPU (SDL's GL renderer in an X server; CTest runs this in one of
// its own, bench/with-xvfb, with FG_TEST_GPU_WINDOW set, and elsewhere it is skipped): a
// picture drawn over whole pixels of the window is drawn from a copy of that size with
// nearest filtering, and shows what SDL shows drawing it scaled with linear filtering; one
// at other pixels is drawn whole, as it is; an opaque picture that covers the window leaves
// nothing to clear, and the window shows the same.
TEST_F(RenderCopies, InAGpuWindowAPictureOverWholePixelsComesOutFromItsCopyAsSdlDrawsIt) {
  const bool asked = std::getenv("FG_TEST_GPU_WINDOW") != nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (asked) FAIL() << "no video: " << SDL_GetError();
    GTEST_SKIP() << "no video";
  }
  struct Quit {
    ~Quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  } quit;
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "dummy" || driver == "offscreen") {
    if (asked) FAIL() << "SDL's " << driver << " video driver has no GPU renderer";
    GTEST_SKIP() << "needs a display with a GPU renderer (SDL's " << driver << " driver here)";
  }
  // 12.5 x 25 units are 480 x 960 reference pixels at (300, 480): whole window pixels at
  // half scale, but for the float error of the world's camera; 28.125 x 50 cover the window.
  // The tower (200 x 400) is drawn larger there than its file holds it, so that it is held
  // whole. A photograph has its texture made while it is read.
  WriteRamp(dir.path / "tower.png", 200, 400, true);
  h.rt().catalog().AddPicture("test/tower", dir.path / "tower.png");
  const struct {
    const char* what;
    const char* picture;
    const char* file;
    float w, h;
    bool covers;
  } cases[] = {{"the tower over whole pixels", "test/tower", "tower.png", 12.5f, 25, false},
               {"the wall covering the window", "test/wall", "wall.png", 28.125f, 50, true},
               {"a photograph covering the window", "test/photo", "photo.jpg", 28.125f, 50, true}};
  for (const auto& c : cases) {
    h.OpenInline("Copies", json{{"objects",
                                 {SpriteAt("Wall", c.picture, 0, 5, 2, c.w, c.h),
                                  SpriteAt("Pane", "test/pane", 1.5f, 6.2f, 0, 1.37f, 1.1f)}}});
    const std::vector<std::pair<const char*, SDL_FRect>> drawn{{c.file, SpriteRect(0, 5, c.w, c.h)},
                                                               {"pane.png", SpriteRect(1.5f, 6.2f, 1.37f, 1.1f)}};
    std::vector<Uint32> expected;
    {
      SDL_Window* window = SDL_CreateWindow("reference", 0, 0, SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight, 0);
      ASSERT_NE(window, nullptr) << SDL_GetError();
      SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
      SDL_RendererInfo info{};
      if (!r || SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
        if (r) SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
        if (asked) FAIL() << "no GPU renderer in the window";
        GTEST_SKIP() << "no GPU renderer in the window";
      }
      SDL_RenderSetLogicalSize(r, 1080, 1920);
      DrawStraight(r, drawn);
      expected = test::ShownPixels(r);
      SDL_DestroyRenderer(r);
      SDL_DestroyWindow(window);
    }
    SdlRenderer window(SdlRenderer::Target::Window);
    ASSERT_FALSE(window.software());
    // Scaled as drawn on the first frame, copied on the second, drawn from the copy after.
    for (int frame = 0; frame < 3; ++frame) {
      window.Invalidate();
      window.Draw(h.rt());
      EXPECT_EQ(Differing(test::ShownPixels(window.sdl()), expected), 0u) << c.what << ", frame " << frame;
      EXPECT_EQ(window.stats().cleared, !c.covers) << c.what << ", frame " << frame;
    }
    EXPECT_EQ(window.cachedSizes(), 1u) << c.what << ": the wall's copy, none of the pane";
    EXPECT_FALSE(window.holdsWhole(c.picture)) << c.what << ": drawn from its copy alone";
    EXPECT_TRUE(window.holdsWhole("test/pane")) << c.what;
  }
}

// ---------------------------------------------------------------- copies let go

TEST_F(RenderCopies, SizesDrawnOnOneFrameOnlyAreLetGo) {
  h.OpenInline("Growing", json{{"objects", {SpriteAt("Pane", "test/pane", 0, 5, 0, 2, 2)}}});
  Sprite* pane = h.Named("Pane")->Get<Sprite>();
  renderer.Draw(h.rt());
  renderer.Invalidate();
  renderer.Draw(h.rt());
  EXPECT_EQ(renderer.cachedSizes(), 1u);
  // A pulsing pane: a new size every frame.
  for (int frame = 0; frame < 20; ++frame) {
    pane->size = {2.0f + 0.05f * static_cast<float>(frame + 1), 2.0f + 0.05f * static_cast<float>(frame + 1)};
    renderer.Draw(h.rt());
    EXPECT_LE(renderer.cachedSizes(), 3u) << "frame " << frame;
  }
  pane->size = {2, 2};
  renderer.Draw(h.rt());
  EXPECT_EQ(renderer.cachedSizes(), 1u) << "only the steady size is kept";
}

}  // namespace
}  // namespace fg
