#pragma once
// Writing a picture to a file, checked to the end: a short write is an error, logged once,
// and a regular file that could not be written whole is removed.
#include <SDL.h>

#include <filesystem>

namespace fg {

// A 32-bit BMP with an alpha mask (the layout SDL_SaveBMP writes for such a picture),
// written in a few large writes.
bool WriteBmp(const SDL_Surface& picture, const std::filesystem::path& file);
// A PNG, encoded in memory first and then written as the BMP is.
bool WritePng(SDL_Surface& picture, const std::filesystem::path& file);

}  // namespace fg
