#pragma once
// Writing a picture to a file through SDL's own writers, checked to the end: a short write
// is an error, logged once, and a regular file that could not be written whole is removed
// (a device or other special file named as the target is left alone).
#include <SDL.h>

#include <filesystem>
#include <string>

namespace fg {

// Writes the picture as a BMP (SDL_SaveBMP_RW) when the file's name ends in ".bmp", in
// any case, otherwise as a PNG (IMG_SavePNG_RW, encoded in memory first: its writes to a
// file are not checked).
bool WritePicture(SDL_Surface& picture, const std::filesystem::path& file);

// A picture file's extension, dot and all, in lower case (".jpg" for "Photo.JPG").
std::string LowerExtension(const std::filesystem::path& file);

}  // namespace fg
