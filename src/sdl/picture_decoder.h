#pragma once
// Reading pictures from their files into surfaces, on any thread: nothing here touches a
// renderer. A vector picture is rasterised, whole, at the size it is needed at (see
// svg_size.h), or read from the raster made of it ahead at that size when it has one.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>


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
  bool vector = false;
  // Told only when asked for: every pixel is opaque.
  bool opaque = false;
  std::string error;  // why there is no surface
};

// Reads a picture's file for drawing at `need`; `held`, the raster size held now of a
// vector picture that has to grow; `tellOpaque`, whether to find out if it is opaque;
// `ready`, the raster of a vector picture made ahead at the need's size (see
// Catalog::ReadyRaster), read in place of rasterising it on its first read.
DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need,
                             std::optional<std::pair<int, int>> held, bool tellOpaque,
                             const std::filesystem::path& ready = {});

// A picture file to read, for drawing at `need` (`held`, `ready`: as DecodePicture's).
struct PictureRead {
  std::filesystem::path file;
  PictureNeed need;
  std::optional<std::pair<int, int>> held;
  std::filesystem::path ready;
};

// Reads the pictures side by side (workers.h), and hands each to `take` on this thread in
// the order of `reads` (with its index there), each as soon as it and those before it are
// read, each told whether it is opaque; `meanwhile`, when given, is done on this thread
// while the first reads run.
void DecodeSideBySide(const std::vector<PictureRead>& reads,
                      const std::function<void(std::size_t index, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile = {});

}  // namespace fg
