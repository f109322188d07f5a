#pragma once
// Reading pictures from their files into surfaces, on any thread: nothing here touches a
// renderer. A vector picture is rasterised at the size it is needed at (see svg_size.h).
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/svg_raster.h"

namespace fg {

// A picture to draw at a size in pixels.
struct PictureNeed {
  std::string name;
  int width = 1, height = 1;
  float screenSide = 0;  // the screen's longer side in pixels
};

// A picture read from its file, not yet a texture. The surface is the taker's to free.
struct DecodedPicture {
  SDL_Surface* surface = nullptr;
  // A large vector picture rasterised in bands comes as its bands instead (no surface),
  // so that they need not be copied into one picture before they become a texture.
  SvgRaster bands;
  bool vector = false;
  // Told only when asked for (drawing without a GPU): every pixel is opaque.
  bool opaque = false;
  std::string error;  // why there is no surface
  int width() const { return surface ? surface->w : bands.width(); }
  int height() const { return surface ? surface->h : bands.height(); }
  // Gives up the picture as one surface (the bands joined when it came in bands).
  SDL_Surface* TakeSurface();
};

// Reads a picture's file for drawing at `need`; `held`, the raster size held now of a
// vector picture that has to grow; `tellOpaque`, whether to find out if it is opaque.
DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need,
                             std::optional<std::pair<int, int>> held, bool tellOpaque);

// A picture file to read, for drawing at `need`.
struct PictureRead {
  std::string name;
  std::filesystem::path file;
  PictureNeed need;
};

// Reads the pictures side by side (workers.h), and hands each to `take` on this thread in
// the order of `reads`, each as soon as it and those before it are read; `meanwhile`, when
// given, is done on this thread while the first reads run.
void DecodeSideBySide(const std::vector<PictureRead>& reads, bool tellOpaque,
                      const std::function<void(const std::string& name, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile = {});

}  // namespace fg
