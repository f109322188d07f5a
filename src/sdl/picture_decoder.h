#pragma once
// Reading pictures from their files into surfaces, on any thread: nothing here touches a
// renderer. The game's pictures are rasters (PNG, and JPEG for photographs), made at the
// size they are drawn at on the reference screen; a large one drawn smaller is held at the
// size it is drawn.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>


namespace fg {

// A picture to draw at a size in pixels (the largest its frame draws it at).
struct PictureNeed {
  std::string name;
  int width = 1, height = 1;
};

// A picture read from its file, not yet a texture. The surface is the taker's to free.
struct DecodedPicture {
  SDL_Surface* surface = nullptr;
  int fileWidth = 0, fileHeight = 0;  // the size its file holds
  // Told only when asked for: every pixel is opaque.
  bool opaque = false;
  std::string error;  // why there is no surface
};

// Reads a picture's file for `need` (whose name its messages give); a large one that the
// need is smaller than is scaled down to the need (a small one, one the need is larger
// than on a side, and one whose pixels are not of 32 bits, a photograph, is kept as its
// file holds it); `tellOpaque`, whether to find out if it is opaque. A file whose name is of no kind the game reads (".png",
// ".jpg", ".jpeg") is refused unread, and one whose bytes are of another kind than its
// name says is refused undecoded.
// `smaller`, when given, is the same picture made at a smaller size: it is read instead where
// it is not smaller than the need on either side (the size told as the file's is still
// `file`'s, the largest the picture can be read at).
DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need, bool tellOpaque,
                             const std::filesystem::path& smaller = {});

// A picture file to read, for drawing at `need`; `smaller`: see DecodePicture.
struct PictureRead {
  std::filesystem::path file;
  PictureNeed need;
  std::filesystem::path smaller;
};

// Reads the pictures side by side (workers.h), and hands each to `take` on this thread in
// the order of `reads` (with its index there), each as soon as it and those before it are
// read, each told whether it is opaque; `meanwhile`, when given, is done on this thread
// while the first reads run.
void DecodeSideBySide(const std::vector<PictureRead>& reads,
                      const std::function<void(std::size_t index, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile = {});

}  // namespace fg
