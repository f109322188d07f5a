#pragma once
// Writing a picture to a file, checked to the end: a short write is an error, logged once,
// and a regular file that could not be written whole is removed (a device or other special
// file named as the target is left alone).
#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define FG_GATHERED_WRITES 1
#endif

namespace fg {

// A file's bytes, as parts that follow one another.
struct FilePart {
  const void* data;
  std::size_t size;
};
// Writes the parts to the file, in order, as said above.
using FileWriter = bool (*)(const std::filesystem::path& file, const std::vector<FilePart>& parts);

// In gathered writes straight from the parts (POSIX systems).
#ifdef FG_GATHERED_WRITES
bool WriteFileGathered(const std::filesystem::path& file, const std::vector<FilePart>& parts);
#endif
// Joined into one buffer first, then written through the C++ library (other systems).
bool WriteFileBuffered(const std::filesystem::path& file, const std::vector<FilePart>& parts);
// The system's way.
inline constexpr FileWriter kWriteFile =
#ifdef FG_GATHERED_WRITES
    &WriteFileGathered;
#else
    &WriteFileBuffered;
#endif

// A 32-bit BMP with an alpha mask (the layout SDL_SaveBMP writes for such a picture),
// written in a few large writes.
bool WriteBmp(const SDL_Surface& picture, const std::filesystem::path& file, FileWriter write = kWriteFile);
// A PNG, encoded in memory first and then written as the BMP is.
bool WritePng(SDL_Surface& picture, const std::filesystem::path& file, FileWriter write = kWriteFile);

// A picture file's extension, dot and all, in lower case (".jpg" for "Photo.JPG").
std::string LowerExtension(const std::filesystem::path& file);

}  // namespace fg
