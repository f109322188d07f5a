#pragma once
// The sizes a vector picture is rasterised at.
#include <optional>
#include <string_view>
#include <utility>

namespace fg {

// The largest raster made of a vector picture, per side.
inline constexpr int kMaxRaster = 4096;
// A grown vector picture is rasterised this much larger than asked, so that small size
// changes (a pulsing button) do not rasterise it again every frame.
inline constexpr float kRasterHeadroom = 1.25f;

// The raster size a vector picture held at old (w, h) grows to when it is drawn at need
// (w, h): it covers the need, keeps the picture's proportions, and has some headroom, which
// stops at the screen's longer side: a picture that size has no room left to grow into (a
// full-screen shade from a small square).
std::pair<int, int> GrownSize(int oldW, int oldH, int needW, int needH, float screenSide);

// The size in pixels a vector picture gives itself: the width and height of its root
// element, when both are plain numbers (or pixels). Nothing when it says it otherwise.
std::optional<std::pair<int, int>> StatedSvgSize(std::string_view text);

}  // namespace fg
