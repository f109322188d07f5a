/*
 * Works out raster sizes in whole pixels, rounding up and keeping each side between 1 and
 * kMaxRaster.
 */
#include "engine/svg_size.h"

#include <algorithm>
#include <cmath>

namespace fg {

std::pair<int, int> RasterSize(const std::optional<std::pair<int, int>>& held, int needW, int needH,
                               float screenSide) {
  needW = std::clamp(needW, 1, kMaxRaster);
  needH = std::clamp(needH, 1, kMaxRaster);
  if (!held) return {needW, needH};
  // The floor of 1 keeps a need already past the screen's side from being shrunk. Held 100 x 100,
  // need 200 x 100, screen 1920: k is 1.25, giving 250 x 125.
  const float k = std::max(1.0f, std::min(kRasterHeadroom, screenSide / static_cast<float>(std::max(needW, needH))));
  const auto grown = [k](int need, int was) {
    return std::clamp(std::max(was, static_cast<int>(std::ceil(static_cast<float>(need) * k))), 1, kMaxRaster);
  };
  return {grown(needW, held->first), grown(needH, held->second)};
}

std::pair<int, int> CoverSize(int w, int h, int coverW, int coverH) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The larger ratio covers both sides: 200 x 100 over 300 x 300 takes 3, giving 600 x 300. w and
  // h must be above zero.
  const float k = std::max(static_cast<float>(coverW) / fw, static_cast<float>(coverH) / fh);
  return {std::clamp(static_cast<int>(std::ceil(fw * k)), 1, kMaxRaster),
          std::clamp(static_cast<int>(std::ceil(fh * k)), 1, kMaxRaster)};
}

}  // namespace fg
