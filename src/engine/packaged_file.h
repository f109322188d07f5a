#pragma once
// The game's packaged data as the engine reads it, through the platform (platform.h):
// pictures, fonts, sounds, and the scene, template, catalog and level files, each read
// whole, up to the size that fits its kind.
#include <cstddef>
#include <string>

namespace fg {

// The largest file of each kind that is read (many times the largest the game has).
inline constexpr std::size_t kLargestDataFile = 8u << 20;      // JSON
inline constexpr std::size_t kLargestPictureFile = 32u << 20;  // PNG, JPEG
inline constexpr std::size_t kLargestSoundFile = 32u << 20;
inline constexpr std::size_t kLargestFontFile = 32u << 20;

// "larger than 8 MB", "larger than 9 bytes": why a file past its bound is not read.
std::string LargerThan(std::size_t bytes);

// A file name as a message shows it: a name too long for a line is cut to its start and
// its end, its length said.
std::string ShownFileName(const std::string& name);

}  // namespace fg
