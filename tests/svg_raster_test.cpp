// A vector picture is rasterised whole, so that its pixels depend on nothing but its text
// and the size: fitted into a box of its own proportions it is SDL's own rasterisation of
// it, byte for byte; stretched over a box of other proportions when its root allows it,
// otherwise rasterised to cover the box; and the same on any thread, however many
// rasterise at once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/workers.h"
#include "sdl/sdl_setup.h"
#include "sdl/svg_raster.h"
#include "test_support.h"

namespace fg {
namespace {

// A panel like the game's: gradients, strokes, round corners, small circles near the edges.
std::string Panel(const std::string& root) {
  return root +
         "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
         "<stop offset=\"0%\" stop-color=\"#ffdca0\"/><stop offset=\"100%\" stop-color=\"#f2b865\"/></linearGradient></defs>"
         "<path d=\"M30 10 H170 A20 20 0 0 1 190 30 V170 A20 20 0 0 1 170 190 H30 A20 20 0 0 1 10 170 V30 A20 20 0 0 1 30 "
         "10 Z\" fill=\"url(#g)\" stroke=\"#a8642a\" stroke-width=\"4\"/>"
         "<path d=\"M20 60 L180 61 L100 140 Z\" fill=\"#3a2410\" fill-opacity=\"0.3\"/>"
         "<circle cx=\"20\" cy=\"20\" r=\"6\" fill=\"#c98a45\" stroke=\"#a8642a\" stroke-width=\"2\"/>"
         "<circle cx=\"180\" cy=\"180\" r=\"6\" fill=\"#c98a45\"/>"
         "</svg>";
}
const std::string kPlain = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">";

SDL_Surface* Whole(const std::string& text, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

struct FillCase {
  const char* what;
  std::string root;
  int width, height;  // the box
  int rasterW, rasterH;
  bool stretched;  // otherwise SDL's own rasterisation at the raster's size
};

class SvgFill : public testing::TestWithParam<FillCase> {};

TEST_P(SvgFill, ComesOutAtTheSizeItIsDrawnAs) {
  const FillCase& c = GetParam();
  const std::string text = Panel(c.root);
  SDL_Surface* filled = RasteriseSvgToFill(text, {200, 200}, c.width, c.height);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->w, c.rasterW);
  EXPECT_EQ(filled->h, c.rasterH);
  SDL_Surface* expected = c.stretched ? RasteriseSvgStretched(text, c.rasterW, c.rasterH) : Whole(text, c.rasterW, c.rasterH);
  ASSERT_NE(expected, nullptr);
  EXPECT_TRUE(SamePixels(filled, expected));
  SDL_FreeSurface(expected);
  SDL_FreeSurface(filled);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SvgFill,
    testing::Values(FillCase{"its own proportions, larger", kPlain, 997, 997, 997, 997, false},
                    FillCase{"its own proportions, smaller", kPlain, 150, 150, 150, 150, false},
                    FillCase{"a tall box", kPlain, 700, 1463, 700, 1463, true},
                    FillCase{"a wide box", kPlain, 1317, 811, 1317, 811, true},
                    FillCase{"attributes in another order",
                             "<svg viewBox=\"0,0,200,200\" height=\"200\" xmlns=\"http://www.w3.org/2000/svg\" "
                             "width=\"200\">",
                             640, 480, 640, 480, true},
                    FillCase{"a view off the origin covers the box",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"10 0 200 200\">",
                             600, 300, 600, 600, false},
                    FillCase{"a view of another size covers the box",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"0 0 100 100\">",
                             300, 600, 600, 600, false},
                    FillCase{"a fitted view covers the box",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"0 0 200 200\" preserveAspectRatio=\"none\">",
                             600, 400, 600, 600, false}),
    test::NameByWhat);

// (Text that is no picture at all is left out: SDL's image library keeps a little of what it
// parsed of it, which the leak checker would report.)
TEST(SvgFill, BrokenPicturesComeOutAsSdlsOwnRasterisationGivesThem) {
  for (const std::string& text : {kPlain + "<path d=\"M0 0 L", kPlain + "<circle r=\"-4\"/><path d=\"Q\"/>"}) {
    SDL_Surface* s = RasteriseSvg(text, 600, 600);
    SDL_Surface* whole = Whole(text, 600, 600);
    EXPECT_EQ(s == nullptr, whole == nullptr) << text;
    if (s && whole) {
      EXPECT_TRUE(SamePixels(s, whole)) << text;
    }
    if (s) SDL_FreeSurface(s);
    if (whole) SDL_FreeSurface(whole);
  }
}

// Stretched over a box of other proportions (as the start panel is drawn), the picture
// comes out as its proportional rasterisation scaled into that box, but for the width of its
// strokes; a root with a view off the origin cannot be stretched.
TEST(SvgFill, AStretchedPictureIsThePictureScaledIntoItsBox) {
  const std::string text = Panel(kPlain);
  SDL_Surface* stretched = RasteriseSvgStretched(text, 300, 450);
  ASSERT_NE(stretched, nullptr);
  EXPECT_EQ(stretched->w, 300);
  EXPECT_EQ(stretched->h, 450);

  // The picture at 450 x 450, squeezed across to 300 by SDL's linear filter.
  SDL_Surface* square = Whole(text, 450, 450);
  ASSERT_NE(square, nullptr);
  SDL_Surface* squeezed = SDL_CreateRGBSurfaceWithFormat(0, 300, 450, 32, square->format->format);
  ASSERT_NE(squeezed, nullptr);
  ASSERT_EQ(SDL_SoftStretchLinear(square, nullptr, squeezed, nullptr), 0) << SDL_GetError();
  double sum = 0;
  for (int y = 0; y < 450; ++y) {
    const auto* a = static_cast<const Uint8*>(stretched->pixels) + y * stretched->pitch;
    const auto* b = static_cast<const Uint8*>(squeezed->pixels) + y * squeezed->pitch;
    for (int x = 0; x < 300 * 4; ++x) sum += std::abs(a[x] - b[x]);
  }
  EXPECT_LT(sum / (300.0 * 450 * 4), 3.0) << "the same picture in the same place";
  SDL_FreeSurface(squeezed);
  SDL_FreeSurface(square);
  SDL_FreeSurface(stretched);

  EXPECT_EQ(RasteriseSvgStretched(Panel("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                                        "viewBox=\"10 0 200 200\">"),
                                  300, 450),
            nullptr)
      << "a view off the origin";
}

// The same picture rasterised on the pool's threads, several at once and again and again,
// comes out byte for byte as it does alone on this thread.
TEST(SvgFill, APictureComesOutTheSameOnAnyThreadAndAnyNumberAtOnce) {
  SetUpSdlForWorkers();  // as the picture reads do before they go to the pool
  const std::string text = Panel(kPlain);
  SDL_Surface* alone = RasteriseSvgToFill(text, {200, 200}, 410, 530);
  ASSERT_NE(alone, nullptr);
  std::vector<SDL_Surface*> together(12, nullptr);
  Workers::Shared().Each(together.size(), [&](std::size_t i) { together[i] = RasteriseSvgToFill(text, {200, 200}, 410, 530); });
  for (std::size_t i = 0; i < together.size(); ++i) {
    ASSERT_NE(together[i], nullptr);
    EXPECT_TRUE(SamePixels(together[i], alone)) << "copy " << i;
    SDL_FreeSurface(together[i]);
  }
  SDL_FreeSurface(alone);
}

}  // namespace
}  // namespace fg
