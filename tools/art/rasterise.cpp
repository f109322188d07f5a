// rasterise: turn an SVG into a PNG of a given size through SDL2_image, the same SVG
// rasteriser the game uses, so a shipped raster looks exactly like the vector drawn live.
//
// Build (done by gen_art.py), with the game's picture reader:
//   g++ -O2 -std=c++20 -pthread -Isrc rasterise.cpp src/sdl/{picture_decoder,svg_raster,sdl_setup,picture_header,sdl_files}.cpp \
//       src/engine/{svg_size,workers,packaged_file,platform}.cpp \
//       -o /tmp/fruitglass_rasterise $(pkg-config --cflags --libs sdl2 SDL2_image)
//
// Usage:  rasterise IN.svg WIDTH HEIGHT OUT.png|OUT.jpg
//         rasterise --as-drawn IN.svg WIDTH HEIGHT OUT.png
// A .jpg is written at quality 95, for opaque pictures that must be quick to read. With
// --as-drawn the picture is the one the game reads of the SVG when it first draws it at
// WIDTH x HEIGHT pixels (stretched over a box of other proportions), byte for byte.
// Exit status is non-zero when the SVG cannot be read or the picture cannot be written.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdl/picture_decoder.h"

int main(int argc, char** argv) {
  const bool asDrawn = argc == 6 && std::string(argv[1]) == "--as-drawn";
  if (asDrawn) {
    --argc;
    ++argv;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: rasterise [--as-drawn] IN.svg WIDTH HEIGHT OUT.png|OUT.jpg\n");
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "rasterise: WIDTH and HEIGHT must be whole numbers above 0\n");
    return 2;
  }
  SDL_Surface* surface = nullptr;
  if (asDrawn) {
    fg::PictureNeed need;
    need.name = argv[1];
    need.width = width;
    need.height = height;
    fg::DecodedPicture read = fg::DecodePicture(argv[1], need, std::nullopt, false);
    if (!read.vector) std::fprintf(stderr, "rasterise: %s is no vector picture\n", argv[1]);
    if (!read.surface || !read.vector) {
      std::fprintf(stderr, "rasterise: %s\n", read.error.c_str());
      SDL_FreeSurface(read.surface);
      return 1;
    }
    surface = read.surface;
  } else {
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
      std::fprintf(stderr, "rasterise: cannot open %s: %s\n", argv[1], SDL_GetError());
      return 1;
    }
    surface = IMG_LoadSizedSVG_RW(in, width, height);
    SDL_RWclose(in);
    if (!surface) {
      std::fprintf(stderr, "rasterise: cannot read %s: %s\n", argv[1], IMG_GetError());
      return 1;
    }
  }
  const std::string out = argv[4];
  const bool jpeg = out.size() > 4 && out.compare(out.size() - 4, 4, ".jpg") == 0;
  const bool written = (jpeg ? IMG_SaveJPG(surface, out.c_str(), 95) : IMG_SavePNG(surface, out.c_str())) == 0;
  if (!written) std::fprintf(stderr, "rasterise: cannot write %s: %s\n", argv[4], IMG_GetError());
  SDL_FreeSurface(surface);
  return written ? 0 : 1;
}
