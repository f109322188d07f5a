/*
 * Works out raster sizes from numbers and from a picture's text, with no state kept between calls.
 * Each function stands on its own, and each size given out lies between 1 and kMaxRaster per side.
 */
#include "platform/svg_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace fg {

std::pair<int, int> RasterSize(const std::optional<std::pair<int, int>>& held, int needW, int needH,
                               float screenSide) {
  needW = std::clamp(needW, 1, kMaxRaster);
  needH = std::clamp(needH, 1, kMaxRaster);
  if (!held) return {needW, needH};
  // The outer max keeps the factor at 1 when the need already exceeds the screen, so the result
  // never falls below the need. Held 100x100, need 200x50, screen side 1920: k is 1.25, giving
  // 250x100.
  const float k = std::max(1.0f, std::min(kRasterHeadroom, screenSide / static_cast<float>(std::max(needW, needH))));
  const auto grown = [k](int need, int was) {
    return std::clamp(std::max(was, static_cast<int>(std::ceil(static_cast<float>(need) * k))), 1, kMaxRaster);
  };
  return {grown(needW, held->first), grown(needH, held->second)};
}

std::pair<int, int> CoverSize(int w, int h, int coverW, int coverH) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The larger ratio covers both sides: 200x100 over 300x300 takes 3, giving 600x300. Both w and h
  // must be above zero, being divisors.
  const float k = std::max(static_cast<float>(coverW) / fw, static_cast<float>(coverH) / fh);
  return {std::clamp(static_cast<int>(std::ceil(fw * k)), 1, kMaxRaster),
          std::clamp(static_cast<int>(std::ceil(fh * k)), 1, kMaxRaster)};
}

std::optional<std::pair<int, int>> StatedSvgSize(std::string_view text) {
  const std::size_t open = text.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view root = text.substr(open, close - open);
  // Each key starts with a space, so that "width" is not found in "stroke-width".
  auto number = [&](std::string_view key) -> std::optional<int> {
    const std::size_t at = root.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t from = at + key.size();
    const std::size_t end = root.find('"', from);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = root.substr(from, end - from);
    // Other units, such as "50%", leave characters unparsed and are refused below.
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    double v = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), v);
    // Written as !(v >= 1) so that NaN, which from_chars accepts, is refused too; the upper bound
    // keeps the cast to int in range.
    if (error != std::errc() || last != value.data() + value.size() || !(v >= 1) || v > kMaxRaster) return std::nullopt;
    return static_cast<int>(std::ceil(v));
  };
  const auto w = number(" width=\""), h = number(" height=\"");
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

}  // namespace fg
