// Where the game's window opens: the largest of its 9:16 shape that fits the display's
// usable area with the window manager's frame, at most 540 x 960, centred, never past the
// area's edges.
#include <gtest/gtest.h>

#include <ostream>

#include "sdl/render_target.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {

struct PlaceCase {
  const char* what;
  SDL_Rect usable;
  WindowFrame frame;
  SDL_Rect area;  // the window's inside
  int minWidth, minHeight;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class WindowPlaceOnADisplay : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaceOnADisplay, IsTheLargestOfTheShapeThatFitsCentred) {
  const PlaceCase& c = GetParam();
  const WindowPlace place = PlaceWindow(c.usable, c.frame, 540, 960);
  const SDL_Rect& a = place.area;
  EXPECT_EQ(a.x, c.area.x);
  EXPECT_EQ(a.y, c.area.y);
  EXPECT_EQ(a.w, c.area.w);
  EXPECT_EQ(a.h, c.area.h);
  EXPECT_EQ(place.minWidth, c.minWidth);
  EXPECT_EQ(place.minHeight, c.minHeight);
  // The shape, exactly, so that the picture fills the window with no bars.
  EXPECT_EQ(a.w * 16, a.h * 9);
  // Frame and all inside the usable area.
  EXPECT_GE(a.x - c.frame.left, c.usable.x);
  EXPECT_GE(a.y - c.frame.top, c.usable.y);
  EXPECT_LE(a.x + a.w + c.frame.right, c.usable.x + c.usable.w);
  EXPECT_LE(a.y + a.h + c.frame.bottom, c.usable.y + c.usable.h);
  EXPECT_LE(place.minWidth, a.w);
  EXPECT_LE(place.minHeight, a.h);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlaceOnADisplay,
    ::testing::Values(
        PlaceCase{"laptop_1366x768", {0, 0, 1366, 768}, {}, {467, 0, 432, 768}, 432, 768},
        PlaceCase{"laptop_1366x768_with_a_title_bar", {0, 0, 1366, 768}, {20, 1, 5, 1}, {476, 23, 414, 736}, 414, 736},
        PlaceCase{"laptop_1366x768_less_a_panel_at_the_top", {0, 27, 1366, 741}, {20, 1, 5, 1}, {485, 53, 396, 704},
                  396, 704},
        PlaceCase{"full_hd_1920x1080", {0, 0, 1920, 1080}, {}, {690, 60, 540, 960}, 459, 816},
        PlaceCase{"full_hd_1920x1080_less_a_dock", {0, 0, 1920, 1040}, {30, 2, 2, 2}, {690, 54, 540, 960}, 459, 816},
        PlaceCase{"old_800x600", {0, 0, 800, 600}, {}, {233, 4, 333, 592}, 333, 592},
        PlaceCase{"uhd_3840x2160", {0, 0, 3840, 2160}, {}, {1650, 600, 540, 960}, 459, 816},
        PlaceCase{"a_second_display_right_of_the_first", {1920, 0, 1366, 768}, {}, {2387, 0, 432, 768}, 432, 768},
        // Too small to hold the smallest playable window: the window still fits, and may
        // not be made smaller than it is.
        PlaceCase{"tiny_320x240", {0, 0, 320, 240}, {}, {92, 0, 135, 240}, 135, 240},
        PlaceCase{"tiny_and_wide_640x200_with_a_frame", {0, 0, 640, 200}, {20, 1, 4, 1}, {270, 20, 99, 176}, 99, 176}),
    test::NameByWhat);

// Asked for less than the largest size, the window is at most that.
TEST(WindowPlace, IsAtMostTheSizeAsked) {
  const WindowPlace place = PlaceWindow({0, 0, 3840, 2160}, {}, 270, 480);
  EXPECT_EQ(place.area.w, 270);
  EXPECT_EQ(place.area.h, 480);
  EXPECT_EQ(place.area.x, (3840 - 270) / 2);
  EXPECT_EQ(place.area.y, (2160 - 480) / 2);
}

}  // namespace
}  // namespace fg::sdl_test
