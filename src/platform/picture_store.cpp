#include "platform/picture_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/log.h"
#include "platform/render_target.h"
#include "platform/scaled_copies.h"
#include "platform/scene_file.h"
#include "platform/sdl_setup.h"
#include "platform/svg_size.h"
#include "platform/types.h"

namespace fg {
PictureStore::PictureStore(RenderTarget& target, ScaledCopies& copies) : target_(target), copies_(copies) {
  // Before pictures are read on other threads: see sdl_setup.h.
  SetUpSdlForWorkers();
}

PictureStore::~PictureStore() {
  for (auto& [name, picture] : pictures_) Free(name, picture);
}

SDL_Texture* PictureStore::ConvertedTexture(SDL_Surface* surface) {
  // Converted straight into the texture's pixels: no converted copy of the surface first.
  SDL_Texture* texture = SDL_CreateTexture(target_.sdl(), target_.format(), SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!texture) return TextureFrom(target_.sdl(), surface);
  void* pixels = nullptr;
  int pitch = 0;
  const bool done = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0 &&
                    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                      target_.format(), pixels, pitch) == 0;
  if (pixels) SDL_UnlockTexture(texture);
  if (!done) {
    SDL_DestroyTexture(texture);
    return TextureFrom(target_.sdl(), surface);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SDL_Texture* PictureStore::TextureOf(DecodedPicture& d) {
  SDL_Surface* surface = std::exchange(d.surface, nullptr);
  if (!surface) return nullptr;
  const bool convert =
      d.opaque && target_.format() != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != target_.format();
  SDL_Texture* texture = convert ? ConvertedTexture(surface) : TextureFrom(target_.sdl(), surface);
  SDL_FreeSurface(surface);
  return texture;
}

bool PictureStore::MakeTexture(Picture& picture) {
  if (picture.texture || !picture.surface) return picture.texture != nullptr;
  DecodedPicture d;
  d.surface = std::exchange(picture.surface, nullptr);
  d.opaque = picture.opaque;
  picture.texture = TextureOf(d);
  return picture.texture != nullptr;
}

Picture* PictureStore::Install(const std::string& name, DecodedPicture& d, const PictureNeed& need,
                              const std::optional<std::pair<int, int>>& from, bool keepCopies) {
  auto it = pictures_.find(name);
  Picture fresh;
  if (d.surface) {
    fresh.width = d.surface->w;
    fresh.height = d.surface->h;
    fresh.vector = d.vector;
    fresh.opaque = d.opaque;
    fresh.readFor = need;
    fresh.readFrom = from;
    if (target_.surface()) {
      // Offscreen it is kept as it was read until a texture of it is wanted.
      fresh.surface = std::exchange(d.surface, nullptr);
    } else {
      fresh.texture = TextureOf(d);
    }
  } else {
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
    SDL_FreeSurface(slot.surface);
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
  SDL_FreeSurface(picture.surface);
  picture = {};
  copies_.Forget(name);
}

PictureNeed PictureStore::NeedFor(const std::string& name, float w, float h) const {
  float scaleX = 1, scaleY = 1;
  target_.GetScale(scaleX, scaleY);
  PictureNeed n;
  n.name = name;
  // The whole pixels SDL's software renderer draws the picture over (it cuts the scaled
  // size down to a whole number): rasterised at that size, it is drawn without scaling.
  n.width = std::clamp(static_cast<int>(std::fabs(w) * scaleX), 1, kMaxRaster);
  n.height = std::clamp(static_cast<int>(std::fabs(h) * scaleY), 1, kMaxRaster);
  n.screenSide = kReferenceHeight * std::max(scaleX, scaleY);
  return n;
}

Picture* PictureStore::For(const Catalog& catalog, const std::string& name, float w, float h, bool whole) {
  if (name.empty()) return nullptr;
  // Only catalog names reach the file system.
  const std::filesystem::path file = catalog.PictureFile(name);
  if (file.empty()) return nullptr;
  const PictureNeed need = NeedFor(name, w, h);
  std::optional<std::pair<int, int>> held;
  if (auto it = pictures_.find(name); it != pictures_.end()) {
    Picture* p = &it->second;
    if (p->released && whole) {
      // Read again as it was, so that it comes out as the picture its copies were made of.
      DecodedPicture again = DecodePicture(file, p->readFor, p->readFrom, target_.software());
      const PictureNeed readFor = p->readFor;
      const auto readFrom = p->readFrom;
      p = Install(name, again, readFor, readFrom, true);
      if (!p) return nullptr;
    }
    if (!p->whole() && !p->released) return nullptr;
    const bool atMax = p->width >= kMaxRaster || p->height >= kMaxRaster;
    if (!p->vector || atMax || (need.width <= p->width && need.height <= p->height))
      return whole && !MakeTexture(*p) ? nullptr : p;
    held = std::make_pair(p->width, p->height);
  }
  DecodedPicture d = DecodePicture(file, need, held, target_.software(),
                                   held ? std::filesystem::path() : catalog.ReadyRaster(name, need.width, need.height));
  Picture* p = Install(name, d, need, held);
  return p && whole && !MakeTexture(*p) ? nullptr : p;
}

void PictureStore::ReadNew(const Catalog& catalog, const std::vector<PictureNeed>& wanted,
                           const std::function<void()>& meanwhile) {
  // Each picture not read yet, at the largest size this frame asks for it, in the order the
  // frame first asks for it: the order they are installed (and any that cannot be read
  // are told) in.
  std::vector<PictureRead> reads;
  std::map<std::string, std::size_t> index;
  for (const PictureNeed& n : wanted) {
    if (pictures_.count(n.name) || catalog.PictureFile(n.name).empty()) continue;
    auto [it, added] = index.emplace(n.name, reads.size());
    if (added) {
      reads.push_back({n.name, catalog.PictureFile(n.name), n, {}});
    } else {
      PictureNeed& need = reads[it->second].need;
      need.width = std::max(need.width, n.width);
      need.height = std::max(need.height, n.height);
    }
  }
  if (reads.empty()) {
    if (meanwhile) meanwhile();
    return;
  }
  for (PictureRead& r : reads) r.ready = catalog.ReadyRaster(r.name, r.need.width, r.need.height);
  DecodeSideBySide(
      reads, target_.software(),
      [this, &reads, &index](const std::string& name, DecodedPicture& d) {
        Install(name, d, reads[index.at(name)].need, std::nullopt);
      },
      meanwhile);
}

}  // namespace fg
