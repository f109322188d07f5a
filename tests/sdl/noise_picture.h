#pragma once
// A picture of varied pixels, see-through ones among them, the same every time for a seed.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fg::sdl_test {

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

inline Surface NoisePicture(int w, int h, std::uint32_t format, std::uint32_t seed) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  if (!s) return s;
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int i = 0; i < w * 4; ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  return s;
}

}  // namespace fg::sdl_test
