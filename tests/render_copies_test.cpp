// Drawing offscreen keeps scaled copies of pictures drawn at the same size frame after
// frame, and copies opaque pictures instead of blending them. The picture must come out
// exactly as SDL draws it scaled and blended, and copies of sizes that change every
// frame must not pile up.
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
#include "sdl/svg_raster.h"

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

// A large vector picture comes out as its raster, read as the renderer reads it, drawn by
// SDL, on the frame it is read and on the next.
TEST_F(RenderCopies, ALargeVectorPictureComesOutAsItsRasterDrawn) {
  std::ofstream(dir.path / "panel.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">"
         "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" "
         "stop-color=\"#ffdca0\"/><stop offset=\"100%\" stop-color=\"#f2b865\"/></linearGradient></defs>"
         "<path d=\"M30 10 H170 A20 20 0 0 1 190 30 V170 A20 20 0 0 1 170 190 H30 A20 20 0 0 1 10 170 V30 A20 20 0 0 1 "
         "30 10 Z\" fill=\"url(#g)\" stroke=\"#a8642a\" stroke-width=\"4\"/>"
         "<circle cx=\"20\" cy=\"20\" r=\"6\" fill=\"#c98a45\"/><circle cx=\"180\" cy=\"180\" r=\"6\" "
         "fill=\"#3a2410\" fill-opacity=\"0.5\"/></svg>";
  h.rt().catalog().AddPicture("test/panel", dir.path / "panel.svg");
  const SDL_FRect rect = SpriteRect(0.5f, 1, 17, 17);
  h.OpenInline("Panel", json{{"objects", {SpriteAt("Panel", "test/panel", 0.5f, 1, 0, 17, 17)}}});

  // The picture as the renderer reads it for that size.
  PictureNeed need;
  need.name = "test/panel";
  need.width = static_cast<int>(rect.w);
  need.height = static_cast<int>(rect.h);
  need.screenSide = kReferenceHeight;
  DecodedPicture decoded = DecodePicture(dir.path / "panel.svg", need, std::nullopt, true);
  SDL_Surface* joined = decoded.surface;
  ASSERT_NE(joined, nullptr);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, joined);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_RenderCopyF(r, t, nullptr, &rect);
  SDL_RenderFlush(r);
  const std::vector<Uint32> expected = Pixels(target);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  SDL_FreeSurface(joined);

  for (int frame = 0; frame < 2; ++frame) {
    renderer.Draw(h.rt());
    EXPECT_EQ(renderer.stats().sprites, 1);
    EXPECT_EQ(Differing(Pixels(renderer.surface()), expected), 0u) << "frame " << frame;
  }
}

// A panel like the game's start panel, 200 x 160, with a gradient, a stroke and round corners.
void WritePanel(const std::filesystem::path& file) {
  std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"160\" "
                         "viewBox=\"0 0 200 160\"><defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" "
                         "y2=\"100%\"><stop offset=\"0%\" stop-color=\"#ffdca0\"/><stop offset=\"100%\" "
                         "stop-color=\"#f2b865\"/></linearGradient></defs>"
                         "<rect x=\"10\" y=\"10\" width=\"180\" height=\"140\" rx=\"20\" fill=\"url(#g)\" "
                         "stroke=\"#a8642a\" stroke-width=\"4\"/>"
                         "<circle cx=\"30\" cy=\"30\" r=\"8\" fill=\"#3a2410\"/></svg>";
}

// A screen with the panel as an image at each of the rectangles.
json PanelScreen(const std::vector<SDL_FRect>& rects) {
  json children = json::array();
  for (std::size_t i = 0; i < rects.size(); ++i)
    children.push_back({{"name", "Panel" + std::to_string(i)},
                        {"rect", {rects[i].x, rects[i].y, rects[i].w, rects[i].h}},
                        {"components", {{{"type", "Image"}, {"picture", "test/panel"}}}}});
  return json{{"objects", {{{"name", "Ui"}, {"components", {{{"type", "Screen"}}}}, {"children", children}}}}};
}

using Size = std::optional<std::pair<int, int>>;

// A vector picture is rasterised at the whole pixels it is drawn over, offscreen and in a
// window, stretched when it is drawn in a box of other proportions than its own (the start
// panel): drawn at rest it is then copied, never scaled, and a window keeps it whole.
TEST_F(RenderCopies, AVectorPictureIsRasterisedAtTheSizeItIsDrawn) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  WritePanel(dir.path / "panel.svg");
  h.rt().catalog().AddPicture("test/panel", dir.path / "panel.svg");
  struct Case {
    const char* what;
    bool window;
    std::vector<SDL_FRect> rects;
    std::pair<int, int> raster;
  } cases[] = {
      {"offscreen, larger and taller than it is", false, {{90, 100, 900, 1170}}, {900, 1170}},
      {"offscreen, smaller than it is", false, {{10, 20, 100, 80}}, {100, 80}},
      {"offscreen, over part pixels", false, {{10.5f, 20.25f, 101.7f, 80.9f}}, {101, 80}},
      {"in a window, at half scale", true, {{90, 100, 900, 1170}}, {450, 585}},
      {"in a window, smaller than it is", true, {{10, 20, 300, 240}}, {150, 120}},
      {"two sizes in one frame: one raster for both", false, {{90, 100, 900, 1170}, {90, 300, 900, 880}}, {900, 1170}},
  };
  for (const Case& c : cases) {
    h.OpenInline("Panel", PanelScreen(c.rects));
    SdlRenderer r(c.window ? SdlRenderer::Target::Window : SdlRenderer::Target::Offscreen);
    for (int frame = 0; frame < 3; ++frame) {
      r.Invalidate();
      r.Draw(h.rt());
      EXPECT_EQ(r.stats().missing, 0) << c.what;
    }
    EXPECT_EQ(r.pictureSize("test/panel"), Size(c.raster)) << c.what;
    if (c.rects.size() == 1) {
      EXPECT_EQ(r.cachedSizes(), 0u) << c.what << ": drawn as it was rasterised, no scaled copy";
      EXPECT_TRUE(r.holdsWhole("test/panel")) << c.what << ": kept whole";
    }
  }
}

// A vector picture first drawn at a size the catalog has a raster of, made ahead, is read
// from that raster rather than rasterised; drawn at another size first, or drawn larger
// later, it is rasterised from its own file. (The raster here is one plain colour, so that
// it shows which was drawn.)
TEST_F(RenderCopies, AVectorPictureIsReadFromItsRasterMadeAheadAtTheSizeDrawn) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  WritePanel(dir.path / "panel.svg");
  h.rt().catalog().AddPicture("test/panel", dir.path / "panel.svg");
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 300, 400, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(plain, nullptr);
  SDL_FillRect(plain, nullptr, SDL_MapRGBA(plain->format, 10, 200, 30, 255));
  ASSERT_EQ(IMG_SavePNG(plain, (dir.path / "ahead.png").string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(plain);
  h.rt().catalog().AddReadyRaster("test/panel", 300, 400, dir.path / "ahead.png");
  const Color made{10, 200, 30, 255};
  struct Case {
    const char* what;
    bool window;
    SDL_FRect rect;
    bool fromRaster;
  } cases[] = {
      {"offscreen, at its size", false, {100, 100, 300, 400}, true},
      {"offscreen, a pixel wider", false, {100, 100, 301, 400}, false},
      {"in a window, at twice its size in reference pixels", true, {100, 100, 600, 800}, true},
      {"in a window, at its size in reference pixels", true, {100, 100, 300, 400}, false},
  };
  for (const Case& c : cases) {
    h.OpenInline("Panel", PanelScreen({c.rect}));
    SdlRenderer r(c.window ? SdlRenderer::Target::Window : SdlRenderer::Target::Offscreen);
    r.Draw(h.rt());
    EXPECT_EQ(r.stats().missing, 0) << c.what;
    const std::vector<Uint32> shown = c.window ? test::ShownPixels(r.sdl()) : Pixels(r.surface());
    const int width = c.window ? SdlRenderer::kWindowWidth : 1080;
    const int x = c.window ? 125 : 250, y = c.window ? 150 : 300;  // inside the panel, past its border
    const Uint32 pixel = shown[static_cast<std::size_t>(y * width + x)];
    EXPECT_EQ(pixel == 0xff0ac81eu, c.fromRaster) << c.what << ": " << std::hex << pixel;
  }

  // Drawn larger than it is held, it is rasterised again from its file, with room to grow.
  h.OpenInline("Panel", PanelScreen({{100, 100, 300, 400}}));
  SdlRenderer r(SdlRenderer::Target::Offscreen);
  r.Draw(h.rt());
  EXPECT_EQ(r.PixelAt(250, 300), made);
  h.Named("Panel0")->SetRect({100, 100, 320, 420});
  r.Draw(h.rt());
  EXPECT_EQ(r.pictureSize("test/panel"), Size({400, 525}));
  EXPECT_NE(r.PixelAt(250, 300), made);
}

// Pixel art, a square of abutting tiles on its own grid, drawn smaller than it is at a size
// its grid does not divide: no seam shows between the tiles.
TEST_F(RenderCopies, PixelArtDrawnSmallerShowsNoSeams) {
  std::string tiles = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"160\" viewBox=\"0 0 160 160\">";
  for (int y = 0; y < 160; y += 10)
    for (int x = 0; x < 160; x += 10)
      tiles += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"10\" height=\"10\" fill=\"#ff9a1a\"/>";
  std::ofstream(dir.path / "tiles.svg") << tiles << "</svg>";
  h.rt().catalog().AddPicture("test/tiles", dir.path / "tiles.svg");
  h.OpenInline("Tiles", json{{"objects",
                              {{{"name", "Ui"},
                                {"components", {{{"type", "Screen"}}}},
                                {"children", {{{"name", "T"}, {"rect", {100, 100, 73, 73}},
                                               {"components", {{{"type", "Image"}, {"picture", "test/tiles"}}}}}}}}}}});
  for (const bool window : {false, true}) {
    std::optional<test::DummyWindowVideo> video;
    if (window) video.emplace();
    SdlRenderer r(window ? SdlRenderer::Target::Window : SdlRenderer::Target::Offscreen);
    r.Draw(h.rt());
    std::vector<Uint32> shown;
    int x0 = 101, y0 = 101, side = 71;  // inside the square's edge pixels
    if (window) {
      shown = test::ShownPixels(r.sdl());
      x0 = 51, y0 = 51, side = 34;
    } else {
      shown = Pixels(r.surface());
    }
    const int width = window ? SdlRenderer::kWindowWidth : 1080;
    int seams = 0;
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) seams += shown[static_cast<std::size_t>(y * width + x)] != 0xffff9a1a;
    EXPECT_EQ(seams, 0) << (window ? "in a window" : "offscreen");
  }
}

// The stretched start panel, offscreen, is the picture rasterised into its box, copied as
// it is onto the screen.
TEST_F(RenderCopies, AStretchedVectorPictureComesOutAsItsRasterCopied) {
  WritePanel(dir.path / "panel.svg");
  h.rt().catalog().AddPicture("test/panel", dir.path / "panel.svg");
  std::ifstream in(dir.path / "panel.svg");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SDL_Surface* joined = RasteriseSvgStretched(text, 900, 1170);
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(IMG_SavePNG(joined, (dir.path / "raster.png").string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(joined);
  const std::vector<Uint32> expected = Reference({{"raster.png", {90, 100, 900, 1170}}});
  h.OpenInline("Panel", PanelScreen({{90, 100, 900, 1170}}));
  for (int frame = 0; frame < 2; ++frame) {
    renderer.Invalidate();
    renderer.Draw(h.rt());
    EXPECT_EQ(Differing(Pixels(renderer.surface()), expected), 0u) << "frame " << frame;
  }
}

// Drawn larger than it is held (a window made larger, the picture shown larger elsewhere),
// a vector picture is rasterised again with room to grow, so that growing a little further
// does not rasterise it again; drawn smaller, it is scaled from what it holds.
TEST_F(RenderCopies, AVectorPictureDrawnLargerIsRasterisedAgainWithRoomToGrow) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  WritePanel(dir.path / "panel.svg");
  h.rt().catalog().AddPicture("test/panel", dir.path / "panel.svg");
  h.OpenInline("Panel", PanelScreen({{100, 100, 200, 160}}));
  Object* panel = h.Named("Panel0");
  SdlRenderer r(SdlRenderer::Target::Offscreen);
  struct Step {
    const char* what;
    Rect rect;
    std::pair<int, int> raster;
  } steps[] = {
      {"at rest", {100, 100, 200, 160}, {200, 160}},
      {"larger: a quarter more", {100, 100, 240, 180}, {300, 225}},
      {"larger within that: as it was", {100, 100, 290, 220}, {300, 225}},
      {"smaller: as it was", {100, 100, 120, 96}, {300, 225}},
      {"taller only: grows on that side", {100, 100, 120, 400}, {300, 500}},
      {"the whole screen: no room past it", {0, 0, 1080, 1920}, {1080, 1920}},
  };
  for (const Step& s : steps) {
    panel->SetRect(s.rect);
    r.Invalidate();
    r.Draw(h.rt());
    EXPECT_EQ(r.stats().missing, 0) << s.what;
    EXPECT_EQ(r.pictureSize("test/panel"), Size(s.raster)) << s.what;
  }

  // A window resized larger: the scale grows, and the panel with it.
  panel->SetRect({90, 100, 900, 1170});
  SdlRenderer window(SdlRenderer::Target::Window);
  window.Draw(h.rt());
  EXPECT_EQ(window.pictureSize("test/panel"), Size({450, 585}));
  SDL_SetWindowSize(window.window(), 1080, 1920);
  window.Draw(h.rt());
  EXPECT_EQ(window.stats().missing, 0);
  EXPECT_EQ(window.pictureSize("test/panel"), Size({1125, 1463})) << "resized: the new need with room to grow";
  SDL_SetWindowSize(window.window(), 540, 960);
  window.Draw(h.rt());
  EXPECT_EQ(window.pictureSize("test/panel"), Size({1125, 1463})) << "smaller again: scaled from what it holds";
}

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
  // A photograph has its texture made while it is read.
  const struct {
    const char* what;
    const char* picture;
    const char* file;
    float w, h;
    bool covers;
  } cases[] = {{"the wall over whole pixels", "test/wall", "wall.png", 12.5f, 25, false},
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
