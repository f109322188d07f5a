#include "sdl/picture_header.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

#include "sdl/picture_file.h"

namespace fg {
namespace {

using Bytes = std::string_view;

std::uint32_t Big16(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
std::uint32_t Big32(Bytes b, std::size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }
bool StartsWith(Bytes b, Bytes prefix) { return b.substr(0, prefix.size()) == prefix; }

// A stated size checked against the bounds.
std::optional<PictureHeader> Sized(PictureKind kind, std::uint32_t w, std::uint32_t h, std::string& why) {
  if (w == 0 || h == 0) {
    why = "the picture states no size";
    return std::nullopt;
  }
  if (std::max(w, h) > static_cast<std::uint32_t>(kMaxPictureSide) ||
      static_cast<long long>(w) * h > kMaxPicturePixels) {
    why = "the picture states a size of " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
          std::to_string(kMaxPictureSide) + " on a side or " + std::to_string(kMaxPicturePixels >> 20) + " M pixels";
    return std::nullopt;
  }
  return PictureHeader{kind, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureHeader> Damaged(const char* kind, std::string& why) {
  why = std::string("damaged ") + kind + " header";
  return std::nullopt;
}

std::optional<PictureHeader> PngHeader(Bytes b, std::string& why) {
  // The signature, then the first chunk: IHDR, 13 bytes, width and height first.
  if (b.size() < 24 || Big32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return Damaged("PNG", why);
  // Every chunk (its length, type, data and check sum) lies within the file: the PNG
  // decoder, given a chunk stated longer than what follows, goes on inflating row by row
  // for half a minute before it gives up.
  for (std::size_t at = 8; at < b.size();) {
    if (b.size() - at < 12 || Big32(b, at) > b.size() - at - 12) {
      why = "damaged PNG: a chunk runs past the end of the file";
      return std::nullopt;
    }
    at += 12 + Big32(b, at);
  }
  const std::uint32_t w = Big32(b, 16), h = Big32(b, 20);
  return Sized(PictureKind::Png, w, h, why);
}

std::optional<PictureHeader> JpegHeader(Bytes b, std::string& why) {
  // The markers after the start of the image, each with its length, up to the first frame
  // header (SOF0 to SOF15, but for the table markers DHT, JPG and DAC among them).
  std::size_t at = 2;
  for (;;) {
    if (at >= b.size() || static_cast<unsigned char>(b[at]) != 0xFF) return Damaged("JPEG", why);
    while (at < b.size() && static_cast<unsigned char>(b[at]) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return Damaged("JPEG", why);
    const unsigned marker = static_cast<unsigned char>(b[at]);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      ++at;  // markers without a length
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) {
      why = "the JPEG states no size";
      return std::nullopt;
    }
    if (at + 2 >= b.size()) return Damaged("JPEG", why);
    const std::uint32_t length = Big16(b, at + 1);
    if (length < 2) return Damaged("JPEG", why);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Length, precision, height, width.
      if (length < 8 || at + 8 >= b.size()) return Damaged("JPEG", why);
      return Sized(PictureKind::Jpeg, Big16(b, at + 6), Big16(b, at + 4), why);
    }
    at += 1 + length;
  }
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& why) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return PngHeader(bytes, why);
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return JpegHeader(bytes, why);
  why = "not a PNG or JPEG picture";
  return std::nullopt;
}

std::optional<PictureKind> PictureKindOfName(const std::string& file) {
  const std::string extension = LowerExtension(file);
  if (extension == ".png") return PictureKind::Png;
  if (extension == ".jpg" || extension == ".jpeg") return PictureKind::Jpeg;
  return std::nullopt;
}

SDL_Surface* DecodeRasterPicture(SDL_RWops* rw, PictureKind kind) {
  switch (kind) {
    case PictureKind::Png: return IMG_LoadPNG_RW(rw);
    case PictureKind::Jpeg: return IMG_LoadJPG_RW(rw);
  }
  SDL_SetError("not a PNG or JPEG picture");
  return nullptr;
}

}  // namespace fg
