#include "platform/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/packaged_file.h"
#include "platform/picture_header.h"
#include "platform/svg_raster.h"
#include "platform/svg_size.h"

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

bool Opaque(const DecodedPicture& d) {
  if (d.surface) return Opaque(d.surface, d.surface->w, d.surface->h);
  for (const SvgRaster::Band& b : d.bands.bands())
    if (!Opaque(b.surface, d.bands.width(), b.rows)) return false;
  return true;
}

// The most pixels a picture has to be small (see DecodePicture).
constexpr long long kSmallPicture = 256 * 256;

// Keeps a raster: as its bands when it comes in more than one.
void Keep(DecodedPicture& d, SvgRaster raster) {
  if (raster.bands().size() > 1) {
    d.bands = std::move(raster);
  } else {
    d.surface = raster.Join();
  }
}

// The size SDL's image library rasterises a picture of (w, h) at when asked to fit it into
// (boxW, boxH) with its proportions kept.
std::pair<int, int> FittedSize(int w, int h, int boxW, int boxH) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float scale = std::min(static_cast<float>(boxW) / fw, static_cast<float>(boxH) / fh);
  return {static_cast<int>(std::ceil(fw * scale)), static_cast<int>(std::ceil(fh * scale))};
}

// The picture `text`, of its own size `own`, rasterised to fill (w, h): with its
// proportions when they fit that box, otherwise stretched over it as it is drawn, or,
// when its root cannot be stretched, at the smallest size of its proportions that covers
// the box (then drawn scaled).
void Rasterise(DecodedPicture& d, std::string_view text, std::pair<int, int> own, int w, int h) {
  if (FittedSize(own.first, own.second, w, h) != std::make_pair(w, h)) {
    SvgRaster stretched = RasteriseSvgStretchedBands(text, w, h, BandsFor(w, h));
    if (stretched) return Keep(d, std::move(stretched));
    std::tie(w, h) = CoverSize(own.first, own.second, w, h);
  }
  Keep(d, RasteriseSvgBands(text, w, h, BandsFor(w, h)));
}

}  // namespace

SDL_Surface* DecodedPicture::TakeSurface() {
  SDL_Surface* s = surface ? surface : bands.Join();
  surface = nullptr;
  return s;
}

DecodedPicture DecodePicture(const std::filesystem::path& file, const PictureNeed& need,
                             std::optional<std::pair<int, int>> held, bool tellOpaque) {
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
      d.surface = RasteriseSvg(text, std::min(header->width, kMaxRaster), std::min(header->height, kMaxRaster), 1);
      if (d.surface) own = std::make_pair(d.surface->w, d.surface->h);
    }
    if (own) {
      const auto [w, h] = RasterSize(held, need.width, need.height, need.screenSide);
      if (!d.surface || d.surface->w != w || d.surface->h != h) {
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        // A small picture drawn smaller than it is (a fruit, an icon) is rasterised at its
        // own size, where art drawn on a grid of its own (pixel art) has its shapes' edges
        // on whole pixels and no seams between them, and scaled down here with the filter
        // SDL draws with, as it was drawn when it was scaled as it was drawn.
        if (!held && w <= own->first && h <= own->second && (w < own->first || h < own->second) &&
            static_cast<long long>(own->first) * own->second <= kSmallPicture) {
          SDL_Surface* whole = RasteriseSvg(text, own->first, own->second, 1);
          SDL_Surface* shrunk = whole ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, whole->format->format) : nullptr;
          if (shrunk && SDL_SoftStretchLinear(whole, nullptr, shrunk, nullptr) == 0) {
            d.surface = std::exchange(shrunk, nullptr);
          }
          SDL_FreeSurface(shrunk);
          SDL_FreeSurface(whole);
        }
        if (!d.surface) Rasterise(d, text, *own, w, h);
      }
    }
  }
  if (rw) SDL_RWclose(rw);
  if (!d.surface && !d.bands) {
    d.error = "cannot read picture " + named + ": " + IMG_GetError();
    return d;
  }
  // An opaque picture drawn without a GPU becomes a texture in the target's own format,
  // so that drawing it is a copy.
  if (tellOpaque) d.opaque = Opaque(d);
  return d;
}

void DecodeSideBySide(const std::vector<PictureRead>& reads, bool tellOpaque,
                      const std::function<void(const std::string& name, DecodedPicture& picture)>& take,
                      const std::function<void()>& meanwhile) {
  // Reading and rasterising a picture touches no renderer state: they run side by side, and
  // only the taker makes textures, here, in the order the reads finish.
  struct Finished {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::size_t> order;  // indices into reads
  } finished;
  // Told as the read's thread lets go of it, whether the read returned or threw.
  struct Tell {
    Finished& finished;
    std::size_t index;
    ~Tell() {
      {
        const std::lock_guard<std::mutex> hold(finished.lock);
        finished.order.push_back(index);
      }
      finished.changed.notify_one();
    }
  };
  std::vector<std::future<DecodedPicture>> decoded;
  decoded.reserve(reads.size());
  for (std::size_t index = 0; index < reads.size(); ++index) {
    decoded.push_back(std::async(std::launch::async, [&finished, index, &read = reads[index], tellOpaque] {
      const Tell tell{finished, index};
      DecodedPicture d = DecodePicture(read.file, read.need, std::nullopt, tellOpaque);
      // SDL keeps an error text per thread; this thread is not SDL's own.
      SDL_TLSCleanup();
      return d;
    }));
  }
  if (meanwhile) meanwhile();
  for (std::size_t taken = 0; taken < decoded.size(); ++taken) {
    std::size_t next = 0;
    {
      std::unique_lock<std::mutex> hold(finished.lock);
      finished.changed.wait(hold, [&] { return finished.order.size() > taken; });
      next = finished.order[taken];
    }
    DecodedPicture d = decoded[next].get();
    take(reads[next].name, d);
  }
}

}  // namespace fg
