#pragma once
// What a picture file says of itself before it is decoded: its kind, told by its first
// bytes, and the size it states (a PNG's IHDR chunk, a JPEG's frame header). A picture that
// states a size past the bounds below is refused before a decoder sees it, so that a
// damaged or tampered file cannot make the game allocate gigabytes.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace fg {

// The largest picture decoded, per side and in all.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 64ll << 20;

enum class PictureKind { Png, Jpeg };

struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  int width = 0, height = 0;  // the size the file states, in pixels
};

// The header of a picture file's bytes; nothing, with `why` saying why, when the picture
// is of no kind the game reads, states no size, or is past a bound.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& why);

// The kind of picture a file's name says it holds (".png", ".jpg" or ".jpeg", in any
// case); nothing for any other name: the game reads no other kind.
std::optional<PictureKind> PictureKindOfName(const std::string& file);

// Decodes a raster picture of the kind its header gave, with that kind's decoder only (so
// that the decoder is the one whose header was checked); nullptr, with SDL's error set,
// when it cannot. Safe on any thread.
SDL_Surface* DecodeRasterPicture(SDL_RWops* rw, PictureKind kind);

}  // namespace fg
