#pragma once
// What a picture file says of itself before it is decoded: its kind, told by its first
// bytes, and the size it states (a PNG's IHDR chunk, a JPEG's frame header, a BMP's info
// header, an SVG's root element). A picture that states a size past the bounds below, or
// a vector picture that asks more of the rasteriser than the game's art ever does, is
// refused before a decoder sees it, so that a damaged or tampered file cannot make the
// game allocate gigabytes or rasterise for minutes.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fg {

// The largest picture decoded, per side and in all.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 64ll << 20;

// Bounds on a vector picture's text, well past what the game's largest art has (68 KB,
// 417 elements, 11,547 numbers in all, 247 in one element). The rasteriser's work on a
// shape grows faster than linearly with the edges that shape has, so the numbers one
// element holds are bounded apart from those of the whole picture; and each element is
// painted over as much of the raster as it covers, so their count is kept close to the
// art's.
inline constexpr std::size_t kLargestSvgText = 1u << 20;
inline constexpr int kMaxSvgElements = 1024;
inline constexpr long long kMaxSvgNumbers = 65536;
inline constexpr long long kMaxSvgNumbersInElement = 4096;
// No number in a vector picture is larger than this (the art's largest is 2083).
inline constexpr double kLargestSvgNumber = 1e6;
// A dashed outline is cut into as many dashes as its length holds: the most dashes a
// picture's outlines may be cut into, counted generously.
inline constexpr double kMaxSvgDashes = 1e6;

enum class PictureKind { Png, Jpeg, Bmp, Svg };

struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  // The size the file states, in pixels (a vector picture's own size: its width and
  // height, or its view box where they are not given in absolute units).
  int width = 0, height = 0;
  // Where a vector picture's root element starts in its text.
  std::size_t svgRoot = 0;
};

// The header of a picture file's bytes; nothing, with `why` saying why, when the picture
// is of no kind the game reads, states no size, or is past a bound.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& why);

// The text of a vector picture with its root stating the size its header gave, in plain
// pixels and before its other attributes, in place of the size it stated (in other units,
// by its view box only, or in a form the reader takes otherwise), so that SDL's image
// library reads it at the size its header was checked at.
std::string SvgStatingItsSize(std::string_view text, const PictureHeader& header);

// Decodes a raster picture of the kind its header gave, with that kind's decoder only (so
// that the decoder is the one whose header was checked); nullptr, with SDL's error set,
// when it cannot. Safe on any thread.
SDL_Surface* DecodeRasterPicture(SDL_RWops* rw, PictureKind kind);

}  // namespace fg
