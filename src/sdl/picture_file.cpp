#include "sdl/picture_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"

#ifdef FG_GATHERED_WRITES
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace fg {
namespace {

// Logs the failure once and removes a regular file that was left half-written.
bool Failed(const std::filesystem::path& file, const std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
  LogError("cannot write " + file.string() + ": " + why);
  return false;
}

#ifdef FG_GATHERED_WRITES
// Writes every part, in order, however the system splits the writes.
bool WriteAll(int fd, std::vector<iovec>& parts) {
  constexpr std::size_t kAtOnce = 1024;  // the least IOV_MAX a system may have
  std::size_t next = 0;
  while (next < parts.size()) {
    const int count = static_cast<int>(std::min(kAtOnce, parts.size() - next));
    const ssize_t wrote = ::writev(fd, &parts[next], count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto left = static_cast<std::size_t>(wrote);
    while (next < parts.size() && left >= parts[next].iov_len) left -= parts[next++].iov_len;
    if (left > 0) {
      parts[next].iov_base = static_cast<std::uint8_t*>(parts[next].iov_base) + left;
      parts[next].iov_len -= left;
    }
  }
  return true;
}
#endif

}  // namespace

#ifdef FG_GATHERED_WRITES
bool WriteFileGathered(const std::filesystem::path& file, const std::vector<FilePart>& parts) {
  std::vector<iovec> gathered;
  gathered.reserve(parts.size());
  for (const FilePart& part : parts) gathered.push_back({const_cast<void*>(part.data), part.size});
  const int out = ::open(file.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    LogError("cannot write " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(out, gathered);
  int error = ok ? 0 : errno;
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok || Failed(file, std::strerror(error));
}
#endif

bool WriteFileBuffered(const std::filesystem::path& file, const std::vector<FilePart>& parts) {
  std::size_t total = 0;
  for (const FilePart& part : parts) total += part.size;
  std::vector<char> joined;
  joined.reserve(total);
  for (const FilePart& part : parts) {
    const auto* bytes = static_cast<const char*>(part.data);
    joined.insert(joined.end(), bytes, bytes + part.size);
  }
  // The library says only that a step failed; the system's reason, where it gives one.
  auto reason = [] { return errno != 0 ? std::string(std::strerror(errno)) : std::string("the write failed"); };
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    LogError("cannot write " + file.string() + ": " + reason());
    return false;
  }
  errno = 0;
  out.write(joined.data(), static_cast<std::streamsize>(joined.size()));
  out.flush();
  if (!out) return Failed(file, reason());
  out.close();
  if (!out) return Failed(file, reason());
  return true;
}

// A 32-bit BMP with an alpha mask (the layout SDL_SaveBMP writes for such a picture),
// written in a few large writes: a row at a time is thousands of small writes for a
// full-screen picture.
bool WriteBmp(const SDL_Surface& picture, const std::filesystem::path& file, FileWriter write) {
  SDL_Surface* converted = nullptr;
  const SDL_Surface* s = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) {
      LogError("cannot write " + file.string() + ": " + SDL_GetError());
      return false;
    }
    s = converted;
  }
  const std::uint32_t row = static_cast<std::uint32_t>(s->w) * 4;
  const std::uint32_t imageSize = row * static_cast<std::uint32_t>(s->h);
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 108;
  std::vector<std::uint8_t> header(kFileHeader + kInfoHeader, 0);
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    header[at] = static_cast<std::uint8_t>(v);
    header[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  header[0] = 'B';
  header[1] = 'M';
  put32(2, kFileHeader + kInfoHeader + imageSize);
  put32(10, kFileHeader + kInfoHeader);
  put32(14, kInfoHeader);
  put32(18, static_cast<std::uint32_t>(s->w));
  put32(22, static_cast<std::uint32_t>(s->h));  // positive: the bottom row comes first
  put16(26, 1);                                  // planes
  put16(28, 32);                                 // bits per pixel
  put32(30, 3);                                  // the channels are given by masks
  put32(34, imageSize);
  put32(54, 0x00ff0000);  // red
  put32(58, 0x0000ff00);  // green
  put32(62, 0x000000ff);  // blue
  put32(66, 0xff000000);  // alpha
  put32(70, 0x57696e20);  // "Win ": the system's own colour space

  // The rows go out bottom row first, straight from the picture (in large gathered writes
  // where the system has them).
  std::vector<FilePart> parts;
  parts.reserve(static_cast<std::size_t>(s->h) + 1);
  parts.push_back({header.data(), header.size()});
  const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
  for (int y = s->h - 1; y >= 0; --y) parts.push_back({pixels + static_cast<std::ptrdiff_t>(y) * s->pitch, row});
  const bool ok = write(file, parts);
  if (converted) SDL_FreeSurface(converted);
  return ok;
}

// A PNG, encoded in memory first and then written as the BMP is, so that a disk that
// fills up or a file that can't take it is seen (the encoder's own file writes are not
// checked to the end).
bool WritePng(SDL_Surface& picture, const std::filesystem::path& file, FileWriter write) {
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
  return write(file, {{encoded.data(), static_cast<std::size_t>(size)}});
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace fg
