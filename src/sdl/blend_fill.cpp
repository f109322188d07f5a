#include "sdl/blend_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fg {
namespace {

// x / 255 rounded down, for x up to 255 * 255, without a division.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The whole pixels a fill covers, and what it makes of each channel.
struct Blend {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint16_t keep = 0;  // each channel's share kept, out of 255
  // The colour's share of each channel, in the order the bytes of a pixel lie in memory.
  std::uint8_t own[4] = {};

  Blend(const SDL_Surface& target, const SDL_FRect& rect, Color color)
      : x0(std::max(0, static_cast<int>(rect.x))),
        y0(std::max(0, static_cast<int>(rect.y))),
        x1(std::min(target.w, static_cast<int>(rect.x) + std::max(static_cast<int>(rect.w), 1))),
        y1(std::min(target.h, static_cast<int>(rect.y) + std::max(static_cast<int>(rect.h), 1))),
        keep(static_cast<std::uint16_t>(255 - color.a)) {
    const std::uint32_t a = color.a;
    const std::uint32_t packed = (a << 24) | (Div255(color.r * a) << 16) | (Div255(color.g * a) << 8) | Div255(color.b * a);
    std::memcpy(own, &packed, 4);
  }
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  std::uint8_t* Row(SDL_Surface& target, int y) const {
    return static_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.pitch + x0 * 4;
  }
  std::size_t RowBytes() const { return static_cast<std::size_t>(x1 - x0) * 4; }
  // Channels [from, to) of a row, one at a time.
  void Channels(std::uint8_t* row, std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) row[i] = static_cast<std::uint8_t>(Div255(row[i] * keep) + own[i % 4]);
  }
};

}  // namespace

void BlendFillScalar(SDL_Surface& target, const SDL_FRect& rect, Color color) {
  const Blend blend(target, rect, color);
  if (blend.empty()) return;
  for (int y = blend.y0; y < blend.y1; ++y) blend.Channels(blend.Row(target, y), 0, blend.RowBytes());
}

#ifdef FG_VECTOR_BLEND
void BlendFillVector(SDL_Surface& target, const SDL_FRect& rect, Color color) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  using Wide = std::uint16_t __attribute__((vector_size(32)));
  const Blend blend(target, rect, color);
  if (blend.empty()) return;
  Bytes ownVector;
  for (int i = 0; i < 16; ++i) ownVector[i] = blend.own[i % 4];
  const std::uint16_t keep = blend.keep;
  const std::size_t bytes = blend.RowBytes();
  for (int y = blend.y0; y < blend.y1; ++y) {
    std::uint8_t* row = blend.Row(target, y);
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
      Bytes in;
      std::memcpy(&in, row + i, 16);
      Wide x = __builtin_convertvector(in, Wide) * keep;
      x = (x + 1 + (x >> 8)) >> 8;  // Div255, sixteen at once
      const Bytes out = __builtin_convertvector(x, Bytes) + ownVector;
      std::memcpy(row + i, &out, 16);
    }
    blend.Channels(row, i, bytes);
  }
}
#endif

void BlendFill(SDL_Surface& target, const SDL_FRect& rect, Color color) {
#ifdef FG_VECTOR_BLEND
  BlendFillVector(target, rect, color);
#else
  BlendFillScalar(target, rect, color);
#endif
}

}  // namespace fg
