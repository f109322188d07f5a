#include "platform/blend_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fg {

// Sixteen channels go at once.
void BlendFill(SDL_Surface& target, const SDL_FRect& rect, Color color) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  using Wide = std::uint16_t __attribute__((vector_size(32)));
  const int x0 = std::max(0, static_cast<int>(rect.x));
  const int y0 = std::max(0, static_cast<int>(rect.y));
  const int x1 = std::min(target.w, static_cast<int>(rect.x) + std::max(static_cast<int>(rect.w), 1));
  const int y1 = std::min(target.h, static_cast<int>(rect.y) + std::max(static_cast<int>(rect.h), 1));
  if (x0 >= x1 || y0 >= y1) return;
  // x / 255 rounded down, for x up to 255 * 255, without a division.
  auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  const std::uint16_t keep = static_cast<std::uint16_t>(255 - color.a);
  // The colour's share of each channel, in the order the bytes of a pixel lie in memory.
  const std::uint32_t a = color.a;
  const std::uint32_t own = (a << 24) | (div255(color.r * a) << 16) | (div255(color.g * a) << 8) | div255(color.b * a);
  std::uint8_t ownBytes[4];
  std::memcpy(ownBytes, &own, 4);
  Bytes ownVector;
  for (int i = 0; i < 16; ++i) ownVector[i] = ownBytes[i % 4];

  const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = static_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.pitch + x0 * 4;
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
      Bytes in;
      std::memcpy(&in, row + i, 16);
      Wide x = __builtin_convertvector(in, Wide) * keep;
      x = (x + 1 + (x >> 8)) >> 8;  // div255, sixteen at once
      const Bytes out = __builtin_convertvector(x, Bytes) + ownVector;
      std::memcpy(row + i, &out, 16);
    }
    for (; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(div255(row[i] * keep) + ownBytes[i % 4]);
  }
}

}  // namespace fg
