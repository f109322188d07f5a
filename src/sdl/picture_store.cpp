#include "sdl/picture_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/scene_file.h"
#include "engine/types.h"
#include "sdl/picture_file.h"
#include "sdl/picture_header.h"
#include "sdl/render_target.h"
#include "sdl/scaled_copies.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_setup.h"

namespace fg {
PictureStore::PictureStore(RenderTarget& target, ScaledCopies& copies) : target_(target), copies_(copies) {
  // Before pictures are read on other threads: see sdl_setup.h.
  SetUpSdlForWorkers();
}

PictureStore::~PictureStore() {
  for (auto& [name, picture] : pictures_) Free(name, picture);
}

namespace {

// A photograph at least this large has its texture made while it is decoded.
constexpr long long kTextureAheadPixels = 512 * 512;

bool ConvertInto(SDL_Texture* texture, SDL_Surface* surface, std::uint32_t format) {
  void* pixels = nullptr;
  int pitch = 0;
  const bool done = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0 &&
                    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                      format, pixels, pitch) == 0;
  if (pixels) SDL_UnlockTexture(texture);
  return done;
}

}  // namespace

SDL_Texture* PictureStore::ConvertedTexture(SDL_Surface* surface) {
  // Converted straight into the texture's pixels: no converted copy of the surface first.
  SDL_Texture* texture = SDL_CreateTexture(target_.sdl(), target_.format(), SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!texture) return TextureFrom(target_.sdl(), surface);
  if (!ConvertInto(texture, surface, target_.format())) {
    SDL_DestroyTexture(texture);
    return TextureFrom(target_.sdl(), surface);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

std::uint32_t PictureStore::OpaqueTextureFormat() const {
  // Without a GPU the target's own format, so that drawing is a copy (ConvertedTexture); with
  // one, the first format without alpha that the renderer takes, as SDL picks it for an
  // opaque surface in a format it does not take.
  if (target_.software()) return target_.format();
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(target_.sdl(), &info) != 0) return SDL_PIXELFORMAT_UNKNOWN;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    const std::uint32_t f = info.texture_formats[i];
    if (!SDL_ISPIXELFORMAT_FOURCC(f) && !SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BYTESPERPIXEL(f) == 4) return f;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

SDL_Texture* PictureStore::TextureAhead(const PictureRead& read) const {
  // Only a photograph: its decoded pixels are opaque, in a format without alpha, at the
  // size its header states (any other comes out otherwise, and the texture is let go).
  const std::string extension = LowerExtension(read.file);
  if (extension != ".jpg" && extension != ".jpeg") return nullptr;
  std::string why;
  const std::optional<std::string> bytes = ReadPackagedFile(read.file, kLargestPictureFile, why);
  const std::optional<PictureHeader> header = bytes ? ReadPictureHeader(*bytes, why) : std::nullopt;
  if (!header || header->kind != PictureKind::Jpeg ||
      static_cast<long long>(header->width) * header->height < kTextureAheadPixels)
    return nullptr;
  const std::uint32_t format = OpaqueTextureFormat();
  if (format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
  // Without a GPU a streaming texture is the surface it is drawn from, written in place;
  // with one it would keep a second copy of the pixels, so it is filled with an update.
  const int access = target_.software() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* texture = SDL_CreateTexture(target_.sdl(), format, access, header->width, header->height);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

SDL_Texture* PictureStore::FillAhead(SDL_Texture* texture, SDL_Surface* surface) {
  std::uint32_t format = 0;
  int access = 0, w = 0, h = 0;
  const bool fits = SDL_QueryTexture(texture, &format, &access, &w, &h) == 0 && w == surface->w && h == surface->h &&
                    !surface->format->Amask && !SDL_HasColorKey(surface);
  bool done = false;
  if (fits && access == SDL_TEXTUREACCESS_STREAMING) {
    done = ConvertInto(texture, surface, format);
  } else if (fits) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    done = converted && SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch) == 0;
    SDL_FreeSurface(converted);
  }
  if (done) return texture;
  SDL_DestroyTexture(texture);
  return nullptr;
}

SDL_Texture* PictureStore::TextureOf(DecodedPicture& d, SDL_Texture* ahead) {
  SDL_Surface* surface = std::exchange(d.surface, nullptr);
  if (!surface) {
    if (ahead) SDL_DestroyTexture(ahead);
    return nullptr;
  }
  SDL_Texture* texture = ahead ? FillAhead(ahead, surface) : nullptr;
  if (!texture) {
    const bool convert = target_.software() && d.opaque && target_.format() != SDL_PIXELFORMAT_UNKNOWN &&
                         surface->format->format != target_.format();
    texture = convert ? ConvertedTexture(surface) : TextureFrom(target_.sdl(), surface);
  }
  SDL_FreeSurface(surface);
  return texture;
}

Picture* PictureStore::Install(const std::string& name, DecodedPicture& d, const PictureNeed& need, bool keepCopies,
                              SDL_Texture* ahead) {
  auto it = pictures_.find(name);
  Picture fresh;
  if (d.surface) {
    fresh.width = d.surface->w;
    fresh.height = d.surface->h;
    fresh.fileWidth = d.fileWidth;
    fresh.fileHeight = d.fileHeight;
    fresh.opaque = d.opaque;
    fresh.readFor = need;
    fresh.texture = TextureOf(d, ahead);
  } else {
    if (ahead) SDL_DestroyTexture(ahead);
    LogWarning(d.error);
  }
  // What cannot be read is remembered as such; a picture held already stays as it was.
  if (!fresh.whole()) {
    if (it != pictures_.end()) return it->second.whole() ? &it->second : nullptr;
    pictures_[name] = {};
    return nullptr;
  }
  Picture& slot = pictures_[name];
  if (keepCopies) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  } else {
    Free(name, slot);
  }
  slot = std::move(fresh);
  return &slot;
}

void PictureStore::Release(const std::string& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end() || !it->second.texture) return;
  SDL_DestroyTexture(it->second.texture);
  it->second.texture = nullptr;
  it->second.released = true;
}

void PictureStore::Free(const std::string& name, Picture& picture) {
  if (picture.texture) SDL_DestroyTexture(picture.texture);
  picture = {};
  copies_.Forget(name);
}

PictureNeed PictureStore::NeedFor(const std::string& name, float w, float h) const {
  float scaleX = 1, scaleY = 1;
  target_.GetScale(scaleX, scaleY);
  PictureNeed n;
  n.name = name;
  // The whole pixels SDL's software renderer draws the picture over (it cuts the scaled
  // size down to a whole number).
  n.width = std::clamp(static_cast<int>(std::fabs(w) * scaleX), 1, kMaxPictureSide);
  n.height = std::clamp(static_cast<int>(std::fabs(h) * scaleY), 1, kMaxPictureSide);
  return n;
}

Picture* PictureStore::Find(const std::string& name) {
  auto it = pictures_.find(name);
  return it == pictures_.end() || (!it->second.whole() && !it->second.released) ? nullptr : &it->second;
}

std::vector<PictureStore::Reading> PictureStore::ToRead(const Catalog& catalog, const std::vector<PictureUse>& uses) const {
  // Each picture once, at the largest size the frame draws it, wanted whole when any of its
  // draws wants it so, in the order the frame first draws it.
  struct Wanted {
    PictureNeed need;
    bool whole;
  };
  std::vector<Wanted> wanted;
  std::map<std::string, std::size_t> index;
  for (const PictureUse& use : uses) {
    // Only catalog names reach the file system.
    if (use.name.empty() || catalog.PictureFile(use.name).empty()) continue;
    const PictureNeed need = NeedFor(use.name, use.w, use.h);
    auto [it, added] = index.emplace(use.name, wanted.size());
    if (added) {
      wanted.push_back({need, use.whole});
    } else {
      Wanted& w = wanted[it->second];
      w.need.width = std::max(w.need.width, need.width);
      w.need.height = std::max(w.need.height, need.height);
      w.whole = w.whole || use.whole;
    }
  }
  std::vector<Reading> reads;
  for (const Wanted& w : wanted) {
    const std::string& name = w.need.name;
    const std::filesystem::path file = catalog.PictureFile(name), smaller = catalog.SmallerPictureFile(name);
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
      reads.push_back({{file, w.need, smaller}, false});
      continue;
    }
    const Picture& p = it->second;
    if (!p.whole() && !p.released) continue;  // it cannot be read
    const bool larger = (w.need.width > p.width && p.width < p.fileWidth) ||
                        (w.need.height > p.height && p.height < p.fileHeight);
    if (larger) {
      // Never smaller than it is held on either side.
      PictureNeed grown = w.need;
      grown.width = std::max(grown.width, p.width);
      grown.height = std::max(grown.height, p.height);
      reads.push_back({{file, grown, smaller}, false});
    } else if (p.released && w.whole) {
      // Read again as it was, so that it comes out as the picture its copies were made of.
      reads.push_back({{file, p.readFor, smaller}, true});
    }
  }
  return reads;
}

void PictureStore::Read(const std::vector<Reading>& reads, const std::function<void()>& meanwhile) {
  std::vector<PictureRead> files;
  files.reserve(reads.size());
  for (const Reading& r : reads) files.push_back(r.read);
  // A large photograph's texture (a few milliseconds for a GL driver or SDL's software
  // renderer to make) is made on this thread while the photograph is decoded, and filled
  // with its pixels as it is taken.
  std::vector<SDL_Texture*> ahead(reads.size(), nullptr);
  struct Unused {
    std::vector<SDL_Texture*>& textures;
    ~Unused() {
      for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    }
  } unused{ahead};
  DecodeSideBySide(
      files,
      [&](std::size_t i, DecodedPicture& d) {
        Install(reads[i].read.need.name, d, reads[i].read.need, reads[i].again, std::exchange(ahead[i], nullptr));
      },
      [&] {
        for (std::size_t i = 0; i < reads.size(); ++i) ahead[i] = TextureAhead(reads[i].read);
        if (meanwhile) meanwhile();
      });
}

}  // namespace fg
