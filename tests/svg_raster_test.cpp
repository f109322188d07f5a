// A large vector picture is rasterised in bands of rows on several threads. Joined, the
// bands must give the picture one rasterisation gives: no seam, no row lost or doubled,
// the same size; a picture whose root cannot be cut is rasterised whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/svg_raster.h"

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

// How two pictures of the same size and format differ: the largest difference of a
// channel, and the share of channels that differ at all.
struct Difference {
  int largest = 0;
  double share = 0;
};
Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  long differing = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 4; ++x) {
      const int diff = std::abs(ra[x] - rb[x]);
      d.largest = std::max(d.largest, diff);
      differing += diff > 0;
    }
  }
  d.share = static_cast<double>(differing) / (4.0 * a->w * a->h);
  return d;
}

struct BandCase {
  const char* what;
  std::string root;
  int width, height, bands;
  int cut;  // the bands it comes in
};

class SvgBands : public testing::TestWithParam<BandCase> {};

TEST_P(SvgBands, JoinIntoThePictureOneRasterisationGives) {
  const BandCase& c = GetParam();
  const std::string text = Panel(c.root);
  SDL_Surface* whole = Whole(text, c.width, c.height);
  int cut = 0;
  SDL_Surface* banded = RasteriseSvg(text, c.width, c.height, c.bands, &cut);
  EXPECT_EQ(cut, c.cut);
  ASSERT_NE(whole, nullptr) << IMG_GetError();
  ASSERT_NE(banded, nullptr);
  EXPECT_EQ(banded->w, whole->w);
  ASSERT_EQ(banded->h, whole->h);
  EXPECT_EQ(banded->format->format, whole->format->format);
  // The rasteriser follows a slanted edge down in fixed point from where it starts; a band
  // starts it again at its top, so the edge's anti-aliased pixels may come out a shade
  // apart (a quarter of a pixel at most). A row lost, doubled or shifted moves every level
  // edge by a whole pixel.
  const Difference d = Compare(banded, whole);
  EXPECT_LE(d.largest, 64);
  EXPECT_LE(d.share, 0.005);

  // Kept as bands (for handing on band by band), they cover the picture's rows in order,
  // each once, and hold the joined picture's pixels.
  SvgRaster raster = RasteriseSvgBands(text, c.width, c.height, c.bands);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster.width(), banded->w);
  EXPECT_EQ(raster.height(), banded->h);
  ASSERT_EQ(raster.bands().size(), static_cast<std::size_t>(c.cut));
  int next = 0;
  for (const SvgRaster::Band& b : raster.bands()) {
    EXPECT_EQ(b.top, next);
    ASSERT_GE(b.surface->w, raster.width());
    ASSERT_GE(b.surface->h, b.rows);
    EXPECT_EQ(b.surface->format->format, banded->format->format);
    for (int y = 0; y < b.rows; ++y)
      ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(b.surface->pixels) + y * b.surface->pitch,
                            static_cast<const Uint8*>(banded->pixels) + (b.top + y) * banded->pitch,
                            static_cast<std::size_t>(banded->w) * 4),
                0)
          << "row " << b.top + y;
    next = b.top + b.rows;
  }
  EXPECT_EQ(next, raster.height());
  SDL_FreeSurface(whole);
  SDL_FreeSurface(banded);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SvgBands,
    testing::Values(BandCase{"square, two bands", kPlain, 600, 600, 2, 2},
                    BandCase{"rows not a multiple of the bands", kPlain, 997, 997, 7, 7},
                    BandCase{"fitted by its width in a tall box", kPlain, 700, 1463, 5, 5},
                    BandCase{"fitted by its height in a wide box", kPlain, 1317, 811, 3, 3},
                    BandCase{"more bands than rows allow", kPlain, 300, 300, 64, 300 / 96},
                    BandCase{"attributes in another order",
                             "<svg viewBox=\"0,0,200,200\" height=\"200\" xmlns=\"http://www.w3.org/2000/svg\" "
                             "width=\"200\">",
                             640, 640, 4, 4},
                    BandCase{"a viewBox off the origin is drawn whole",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"10 0 200 200\">",
                             600, 600, 4, 1},
                    BandCase{"a viewBox of another size is drawn whole",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"0 0 100 100\">",
                             600, 600, 4, 1},
                    BandCase{"a fitted view is drawn whole",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                             "viewBox=\"0 0 200 200\" preserveAspectRatio=\"none\">",
                             600, 600, 4, 1}),
    [](const testing::TestParamInfo<BandCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// (Text that is no picture at all is left out: SDL's image library keeps a little of what it
// parsed of it, which the leak checker would report.)
TEST(SvgBands, BrokenPicturesComeOutAsOneRasterisationGivesThem) {
  for (const std::string& text : {kPlain + "<path d=\"M0 0 L", kPlain + "<circle r=\"-4\"/><path d=\"Q\"/>"})
    for (int bands : {1, 4}) {
      SDL_Surface* s = RasteriseSvg(text, 600, 600, bands);
      // Whatever comes out is the whole rasterisation's answer.
      SDL_Surface* whole = Whole(text, 600, 600);
      EXPECT_EQ(s == nullptr, whole == nullptr) << text << " in " << bands;
      if (s && whole) {
        ASSERT_EQ(s->w, whole->w);
        ASSERT_EQ(s->h, whole->h);
        EXPECT_LE(Compare(s, whole).largest, 64) << text << " in " << bands;
      }
      if (s) SDL_FreeSurface(s);
      if (whole) SDL_FreeSurface(whole);
    }
}

// Stretched over a box of other proportions (as the start panel is drawn), the picture
// comes out as its proportional rasterisation scaled into that box, but for the width of its
// strokes; in bands, as the same stretch done in one go; a root that cannot be cut cannot be
// stretched either.
TEST(SvgBands, AStretchedPictureIsThePictureScaledIntoItsBox) {
  const std::string text = Panel(kPlain);
  SvgRaster one = RasteriseSvgStretchedBands(text, 300, 450, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one.width(), 300);
  EXPECT_EQ(one.height(), 450);
  SDL_Surface* whole = one.Join();
  ASSERT_NE(whole, nullptr);

  SvgRaster cut = RasteriseSvgStretchedBands(text, 300, 450, 4);
  ASSERT_EQ(cut.bands().size(), 4u);
  int next = 0;
  for (const SvgRaster::Band& b : cut.bands()) {
    EXPECT_EQ(b.top, next);
    next = b.top + b.rows;
  }
  EXPECT_EQ(next, 450);
  SDL_Surface* joined = cut.Join();
  ASSERT_NE(joined, nullptr);
  const Difference bands = Compare(joined, whole);
  EXPECT_LE(bands.largest, 64);
  EXPECT_LE(bands.share, 0.005);

  // The picture at 450 x 450, squeezed across to 300 by SDL's linear filter.
  SDL_Surface* square = Whole(text, 450, 450);
  ASSERT_NE(square, nullptr);
  SDL_Surface* squeezed = SDL_CreateRGBSurfaceWithFormat(0, 300, 450, 32, square->format->format);
  ASSERT_NE(squeezed, nullptr);
  ASSERT_EQ(SDL_SoftStretchLinear(square, nullptr, squeezed, nullptr), 0) << SDL_GetError();
  double sum = 0;
  for (int y = 0; y < 450; ++y) {
    const auto* a = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch;
    const auto* b = static_cast<const Uint8*>(squeezed->pixels) + y * squeezed->pitch;
    for (int x = 0; x < 300 * 4; ++x) sum += std::abs(a[x] - b[x]);
  }
  EXPECT_LT(sum / (300.0 * 450 * 4), 3.0) << "the same picture in the same place";
  SDL_FreeSurface(squeezed);
  SDL_FreeSurface(square);
  SDL_FreeSurface(joined);
  SDL_FreeSurface(whole);

  EXPECT_FALSE(RasteriseSvgStretchedBands(Panel("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
                                                "viewBox=\"10 0 200 200\">"),
                                          300, 450, 4))
      << "a view off the origin";
}

TEST(SvgBands, OnlyLargePicturesAreCut) {
  EXPECT_EQ(BandsFor(256, 256), 1);
  EXPECT_EQ(BandsFor(0, 2000), 1);
  EXPECT_GE(BandsFor(1317, 1463), 1);
  EXPECT_LE(BandsFor(1317, 1463), 1463 / 96);
}

}  // namespace
}  // namespace fg
