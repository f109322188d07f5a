// Translucent fills laid over an ARGB picture: the channel-at-a-time way (for compilers
// without vector extensions) and the sixteen-at-once way give the same pixels, and both the
// ones SDL's software renderer gives, on colours, alphas and rectangles that cut rows short,
// reach past the edges or shrink below a pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "noise_picture.h"
#include "sdl/blend_fill.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {

constexpr int kW = 41, kH = 7;  // rows of 164 bytes: ten sixteen-byte steps and a tail


// A picture of varied pixels, see-through ones among them, the same every time.
Surface Picture() { return NoisePicture(kW, kH, SDL_PIXELFORMAT_ARGB8888, 12345); }

std::vector<std::uint8_t> Pixels(const SDL_Surface& s) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
    out.insert(out.end(), row, row + s.w * 4);
  }
  return out;
}

struct FillCase {
  const char* what;
  SDL_FRect rect;
  Color color;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class BlendFillWays : public ::testing::TestWithParam<FillCase> {};

TEST_P(BlendFillWays, GiveThePixelsOfSdlsSoftwareRenderer) {
  const FillCase& c = GetParam();
  Surface scalar = Picture(), sdl = Picture();
  ASSERT_TRUE(scalar && sdl) << SDL_GetError();
  const std::vector<std::uint8_t> before = Pixels(*scalar);
  BlendFillScalar(*scalar, c.rect, c.color);

  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
  SDL_RenderFillRectF(renderer, &c.rect);
  SDL_RenderFlush(renderer);
  SDL_DestroyRenderer(renderer);
  EXPECT_EQ(Pixels(*scalar), Pixels(*sdl)) << "a channel at a time";

#ifdef FG_VECTOR_BLEND
  Surface vector = Picture();
  ASSERT_TRUE(vector) << SDL_GetError();
  BlendFillVector(*vector, c.rect, c.color);
  EXPECT_EQ(Pixels(*vector), Pixels(*scalar)) << "sixteen channels at once";
#endif
  Surface chosen = Picture();
  ASSERT_TRUE(chosen) << SDL_GetError();
  BlendFill(*chosen, c.rect, c.color);
  EXPECT_EQ(Pixels(*chosen), Pixels(*scalar)) << "the way the renderer takes";
  const bool seen = c.color.a > 0 && c.rect.x < kW && c.rect.y < kH && c.rect.x + c.rect.w > 0 && c.rect.y + c.rect.h > 0;
  if (seen) {
    EXPECT_NE(Pixels(*scalar), before) << "the fill changed nothing";
  } else {
    EXPECT_EQ(Pixels(*scalar), before) << "a fill that shows nowhere changed pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendFillWays,
    ::testing::Values(FillCase{"the_whole_picture_half_seen", {0, 0, kW, kH}, {200, 40, 90, 128}},
                      FillCase{"a_faint_black_shade", {0, 0, kW, kH}, {0, 0, 0, 1}},
                      FillCase{"an_almost_opaque_white", {0, 0, kW, kH}, {255, 255, 255, 254}},
                      FillCase{"opaque", {3, 1, 20, 4}, {10, 250, 30, 255}},
                      FillCase{"fully_see_through", {0, 0, kW, kH}, {255, 0, 0, 0}},
                      FillCase{"a_row_cut_short_inside", {5, 2, 9, 3}, {17, 99, 201, 77}},
                      FillCase{"fractions_cut_to_whole_pixels", {2.7f, 1.9f, 13.6f, 2.2f}, {64, 128, 192, 160}},
                      FillCase{"thinner_than_a_pixel", {10.5f, 3.2f, 0.3f, 0.4f}, {255, 128, 0, 200}},
                      FillCase{"past_the_left_and_top", {-6, -2, 15, 5}, {90, 90, 255, 100}},
                      FillCase{"past_the_right_and_bottom", {30, 4, 40, 10}, {1, 2, 3, 250}},
                      FillCase{"wholly_outside", {kW + 2, 1, 5, 5}, {255, 255, 255, 128}}),
    test::NameByWhat);

}  // namespace
}  // namespace fg::sdl_test
