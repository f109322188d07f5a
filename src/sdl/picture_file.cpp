#include "sdl/picture_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <system_error>
#include <vector>

#include "engine/log.h"

namespace fg {
namespace {

// Logs the failure once and removes a regular file that was left half-written.
bool Failed(const std::filesystem::path& file, const std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
  LogError("cannot write " + file.string() + ": " + why);
  return false;
}

// Writes the file through `write` (which is given it open, and returns whether SDL's
// writes to it went through), then closes it, which flushes what is buffered: a failure
// of either is the file's failure.
template <typename Write>
bool WriteThrough(const std::filesystem::path& file, Write write) {
  SDL_RWops* out = SDL_RWFromFile(file.string().c_str(), "wb");
  if (!out) {
    LogError("cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  SDL_ClearError();
  const bool wrote = write(out);
  std::string why = wrote ? std::string() : std::string(SDL_GetError());
  if (SDL_RWclose(out) != 0 && wrote) why = SDL_GetError();
  if (!wrote || !why.empty()) return Failed(file, why.empty() ? "the write failed" : why);
  return true;
}

bool WritePng(SDL_Surface& picture, const std::filesystem::path& file) {
  // Room for the worst case: deflate's stored blocks and the chunk framing add well under
  // a sixty-fourth to the raw rows with their filter bytes.
  const std::size_t raw = static_cast<std::size_t>(picture.h) * (static_cast<std::size_t>(picture.w) * 4 + 1);
  std::vector<std::uint8_t> encoded(raw + raw / 64 + 65536);
  SDL_RWops* memory = SDL_RWFromMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!memory) {
    LogError("cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  const bool encodedOk = IMG_SavePNG_RW(&picture, memory, 0) == 0;
  const Sint64 size = SDL_RWtell(memory);
  SDL_RWclose(memory);
  if (!encodedOk || size <= 0 || static_cast<std::size_t>(size) >= encoded.size()) {
    LogError("cannot write " + file.string() + ": " + (encodedOk ? std::string("the picture did not fit") : IMG_GetError()));
    return false;
  }
  return WriteThrough(file, [&](SDL_RWops* out) {
    return SDL_RWwrite(out, encoded.data(), 1, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size);
  });
}

}  // namespace

bool WritePicture(SDL_Surface& picture, const std::filesystem::path& file) {
  if (LowerExtension(file) != ".bmp") return WritePng(picture, file);
  // SDL's BMP writer tells a failed write by the error it sets.
  return WriteThrough(file, [&](SDL_RWops* out) { return SDL_SaveBMP_RW(&picture, out, 0) == 0; });
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace fg
