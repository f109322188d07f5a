// rasterise: turn an SVG into a PNG or JPEG of a given size through SDL2_image's SVG
// reader. The game ships these rasters and reads no SVG itself.
//
// Build (done by gen_art.py):
//   g++ -O2 -std=c++20 rasterise.cpp -o /tmp/fruitglass_rasterise $(pkg-config --cflags --libs sdl2 SDL2_image)
//
// Usage:  rasterise IN.svg WIDTH HEIGHT OUT.png|OUT.jpg
// The picture is fitted into WIDTH x HEIGHT with its proportions kept (a source whose root
// says preserveAspectRatio="none" and states that size fills it exactly). A .jpg is
// written at quality 95, for opaque pictures that must be quick to read. Exit status is
// non-zero when the SVG cannot be read, comes out at another size, or the picture cannot
// be written.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: rasterise IN.svg WIDTH HEIGHT OUT.png|OUT.jpg\n");
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "rasterise: WIDTH and HEIGHT must be whole numbers above 0\n");
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "rasterise: cannot open %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
  SDL_RWclose(in);
  if (!surface) {
    std::fprintf(stderr, "rasterise: cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  if (surface->w != width || surface->h != height) {
    std::fprintf(stderr, "rasterise: %s comes out %dx%d, not %dx%d\n", argv[1], surface->w, surface->h, width, height);
    SDL_FreeSurface(surface);
    return 1;
  }
  const std::string out = argv[4];
  const bool jpeg = out.size() > 4 && out.compare(out.size() - 4, 4, ".jpg") == 0;
  const bool written = (jpeg ? IMG_SaveJPG(surface, out.c_str(), 95) : IMG_SavePNG(surface, out.c_str())) == 0;
  if (!written) std::fprintf(stderr, "rasterise: cannot write %s: %s\n", argv[4], IMG_GetError());
  SDL_FreeSurface(surface);
  return written ? 0 : 1;
}
