#include "sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/packaged_file.h"
#include "engine/svg_size.h"
#include "engine/workers.h"
#include "sdl/picture_header.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_setup.h"
#include "sdl/svg_raster.h"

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

// A vector picture's raster made ahead of time at (w, h) and shipped (a file the game
// reads as it reads a bitmap), or nullptr when it cannot be read or is of another size.
SDL_Surface* ReadyRaster(const std::filesystem::path& file, int w, int h) {
  std::string why;
  const std::optional<std::string> bytes = ReadPackagedFile(file, kLargestPictureFile, why);
  const std::optional<PictureHeader> header = bytes ? ReadPictureHeader(*bytes, why) : std::nullopt;
  if (!header || header->kind == PictureKind::Svg || header->width != w || header->height != h) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* s = rw ? DecodeRasterPicture(rw, header->kind) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (s && (s->w != w || s->h != h)) {
    SDL_FreeSurface(s);
    s = nullptr;
  }
  return s;
}

}  // namespace

DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need,
                             std::optional<std::pair<int, int>> held, bool tellOpaque,
                             const std::filesystem::path& ready) {
  DecodedPicture d;
  // Read whole, so that telling its kind and decoding it do not go back to the file, and
  // looked at before it is decoded.
  const std::string named = need.name + " (" + ShownFileName(file.string()) + ")";
  std::string why;
  const std::optional<std::string> bytes = ReadPackagedFile(file, kLargestPictureFile, why);
  const std::optional<PictureHeader> header = bytes ? ReadPictureHeader(*bytes, why) : std::nullopt;
  if (!header) {
    d.error = "cannot read picture " + named + ": " + why;
    return d;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  d.vector = header->kind == PictureKind::Svg;
  if (!d.vector) {
    if (rw) d.surface = DecodeRasterPicture(rw, header->kind);
  } else {
    // A vector picture is rasterised at the size it is drawn (see RasterSize). Its own
    // size is the one its header reads, which its root is made to state in plain pixels,
    // so that SDL's image library reads it at that size; one larger than the largest
    // raster is read at its proportions within it.
    const std::string restated = SvgStatingItsSize(*bytes, *header);
    const std::string_view text(restated);
    std::optional<std::pair<int, int>> own;
    if (header->width <= kMaxRaster && header->height <= kMaxRaster) {
      own = std::make_pair(header->width, header->height);
    } else {
      d.surface = RasteriseSvg(text, std::min(header->width, kMaxRaster), std::min(header->height, kMaxRaster));
      if (d.surface) own = std::make_pair(d.surface->w, d.surface->h);
    }
    if (own) {
      const auto [w, h] = RasterSize(held, need.width, need.height, need.screenSide);
      if (!d.surface || d.surface->w != w || d.surface->h != h) {
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        // Made ahead at this size, it is read as it was made rather than rasterised again.
        if (!held && !ready.empty()) d.surface = ReadyRaster(ready, w, h);
        // A small picture drawn smaller than it is (a fruit, an icon) is rasterised at its
        // own size, where art drawn on a grid of its own (pixel art) has its shapes' edges
        // on whole pixels and no seams between them, and scaled down here with the filter
        // SDL draws with, as it was drawn when it was scaled as it was drawn.
        if (!d.surface && !held && w <= own->first && h <= own->second && (w < own->first || h < own->second) &&
            static_cast<long long>(own->first) * own->second <= kSmallPicture) {
          SDL_Surface* whole = RasteriseSvg(text, own->first, own->second);
          SDL_Surface* shrunk = whole ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, whole->format->format) : nullptr;
          if (shrunk && SDL_SoftStretchLinear(whole, nullptr, shrunk, nullptr) == 0) {
            d.surface = std::exchange(shrunk, nullptr);
          }
          SDL_FreeSurface(shrunk);
          SDL_FreeSurface(whole);
        }
        if (!d.surface) d.surface = RasteriseSvgToFill(text, *own, w, h);
      }
    }
  }
  if (rw) SDL_RWclose(rw);
  if (!d.surface) {
    d.error = "cannot read picture " + named + ": " + IMG_GetError();
    return d;
  }
  // An opaque picture is drawn without blending (and, without a GPU, becomes a texture in
  // the target's own format, so that drawing it is a copy).
  if (tellOpaque) d.opaque = Opaque(d.surface, d.surface->w, d.surface->h);
  return d;
}

void DecodeSideBySide(const std::vector<PictureRead>& reads,
                      const std::function<void(std::size_t index, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile) {
  // Reading and rasterising a picture touches no renderer state: the reads run side by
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
        decoded[i] = DecodePicture(reads[i].file, reads[i].need, reads[i].held, true, reads[i].ready);
      },
      [&](std::size_t i) { take(i, decoded[i]); }, meanwhile, largestFirst);
}

}  // namespace fg
