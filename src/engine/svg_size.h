#pragma once
// The sizes a vector picture is rasterised at.
#include <optional>
#include <utility>

namespace fg {

// The largest raster made of a vector picture, per side.
inline constexpr int kMaxRaster = 4096;
// A vector picture drawn larger than it is held is rasterised this much larger than asked,
// so that small size changes (a window being resized, a particle growing) do not rasterise
// it again every frame.
inline constexpr float kRasterHeadroom = 1.25f;

// The raster size of a vector picture drawn at need (w, h) pixels. First read (`held`
// empty), exactly the need: drawn at the size it was rasterised at, the picture is copied
// rather than scaled. Held at a size the need outgrows: the larger of the held size and the
// need with some headroom, side by side, so that it never shrinks on a side; the headroom
// stops at the screen's longer side: a picture that size has no room left to grow into (a
// full-screen shade from a small square).
std::pair<int, int> RasterSize(const std::optional<std::pair<int, int>>& held, int needW, int needH,
                               float screenSide);

// The smallest size with the proportions of (w, h) that covers (coverW, coverH).
std::pair<int, int> CoverSize(int w, int h, int coverW, int coverH);

}  // namespace fg
