#include "sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/packaged_file.h"
#include "engine/workers.h"
#include "sdl/picture_header.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_setup.h"

namespace fg {
namespace {

// True when every pixel of the surface's first `width` x `rows` is fully opaque.
bool Opaque(SDL_Surface* surface, int width, int rows) {
  const SDL_PixelFormat* f = surface->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < rows && opaque; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
      if ((pixel & f->Amask) != f->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

// The most pixels a picture has to be small (see DecodePicture).
constexpr long long kSmallPicture = 256 * 256;

// A picture file's bytes, read whole (so that telling its kind and decoding it do not go
// back to the file), and its header, looked at before it is decoded; nothing, and why, when
// it is not a picture the game reads or not of the kind its name says.
struct CheckedFile {
  std::string bytes;
  PictureHeader header;
};
std::optional<CheckedFile> ReadChecked(const std::filesystem::path& file, const std::string& named, std::string& error) {
  const std::optional<PictureKind> kind = PictureKindOfName(file.string());
  if (!kind) {
    error = "cannot read picture " + named + ": not a PNG or JPEG file by its name";
    return std::nullopt;
  }
  std::string why;
  std::optional<std::string> bytes = ReadPackagedFile(file, kLargestPictureFile, why);
  const std::optional<PictureHeader> header = bytes ? ReadPictureHeader(*bytes, why) : std::nullopt;
  if (!header) {
    error = "cannot read picture " + named + ": " + why;
    return std::nullopt;
  }
  if (header->kind != *kind) {
    error = "cannot read picture " + named + ": its name says " + (*kind == PictureKind::Png ? "PNG" : "JPEG") +
            ", its bytes say otherwise";
    return std::nullopt;
  }
  return CheckedFile{std::move(*bytes), *header};
}

}  // namespace

DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need, bool tellOpaque,
                             const std::filesystem::path& smaller) {
  DecodedPicture d;
  const auto named = [&](const std::filesystem::path& f) { return need.name + " (" + ShownFileName(f.string()) + ")"; };
  std::optional<CheckedFile> read = ReadChecked(file, named(file), d.error);
  if (!read) return d;
  d.fileWidth = read->header.width;
  d.fileHeight = read->header.height;
  // The smaller file where it covers the need: fewer pixels to decode, and none to scale
  // away after.
  std::filesystem::path from = file;
  if (!smaller.empty()) {
    std::optional<CheckedFile> small = ReadChecked(smaller, named(smaller), d.error);
    if (!small) return d;
    if (small->header.width >= need.width && small->header.height >= need.height) {
      read = std::move(small);
      from = smaller;
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(read->bytes.data(), static_cast<int>(read->bytes.size()));
  if (rw) {
    d.surface = DecodeRasterPicture(rw, read->header.kind);
    SDL_RWclose(rw);
  }
  if (!d.surface) {
    d.error = "cannot read picture " + named(from) + ": " + IMG_GetError();
    return d;
  }
  // A large picture drawn smaller than its file holds it (the start panel in a window
  // smaller than the reference screen) is held at the size drawn: scaled down here with the
  // filter SDL's software renderer draws with (without a GPU it comes out as drawn scaled),
  // it holds no more pixels than it shows. One drawn larger on either side is held whole,
  // so that it is scaled once, as it is drawn; a small one (a fruit, an icon) costs little
  // whole.
  const int w = need.width, h = need.height;
  const bool large = static_cast<long long>(d.surface->w) * d.surface->h > kSmallPicture;
  const bool drawnSmaller = w <= d.surface->w && h <= d.surface->h && (w < d.surface->w || h < d.surface->h);
  if (large && drawnSmaller && d.surface->format->BytesPerPixel == 4) {
    SDL_Surface* shrunk = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, d.surface->format->format);
    if (shrunk && SDL_SoftStretchLinear(d.surface, nullptr, shrunk, nullptr) == 0) {
      SDL_FreeSurface(d.surface);
      d.surface = shrunk;
    } else {
      SDL_FreeSurface(shrunk);
    }
  }
  // An opaque picture is drawn without blending (and, without a GPU, becomes a texture in
  // the target's own format, so that drawing it is a copy).
  if (tellOpaque) d.opaque = Opaque(d.surface, d.surface->w, d.surface->h);
  return d;
}

void DecodeSideBySide(const std::vector<PictureRead>& reads,
                      const std::function<void(std::size_t index, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile) {
  // Reading a picture touches no renderer state: the reads run side by
  // side, the largest first (the longest, begun before the small ones take the threads),
  // and only the taker makes textures, here, in the order of the reads.
  std::vector<std::size_t> largestFirst(reads.size());
  for (std::size_t i = 0; i < reads.size(); ++i) largestFirst[i] = i;
  std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](std::size_t a, std::size_t b) {
    return static_cast<long long>(reads[a].need.width) * reads[a].need.height >
           static_cast<long long>(reads[b].need.width) * reads[b].need.height;
  });
  std::vector<DecodedPicture> decoded(reads.size());
  // What the taker did not take (when a read or the taker threw) is let go.
  struct Leftovers {
    std::vector<DecodedPicture>& decoded;
    ~Leftovers() {
      for (DecodedPicture& d : decoded) SDL_FreeSurface(d.surface);
    }
  } leftovers{decoded};
  // Before SDL is called on the pool's threads: see sdl_setup.h.
  SetUpSdlForWorkers();
  Workers::Shared().Each(
      reads.size(),
      [&](std::size_t i) {
        decoded[i] = DecodePicture(reads[i].file, reads[i].need, true, reads[i].smaller);
      },
      [&](std::size_t i) { take(i, decoded[i]); }, meanwhile, largestFirst);
}

}  // namespace fg
