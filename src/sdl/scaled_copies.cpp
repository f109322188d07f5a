#include "sdl/scaled_copies.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "sdl/picture_header.h"
#include "sdl/render_target.h"

namespace fg {
namespace {
// The finest step a GPU places a corner of what it draws by, in pixels.
constexpr float kCornerPrecision = 1.0f / 256;
}  // namespace

ScaledCopies::~ScaledCopies() {
  for (auto& [_, entry] : copies_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void ScaledCopies::Forget(const std::string& name) {
  for (auto it = copies_.lower_bound({name, INT_MIN, INT_MIN}); it != copies_.end() && it->first.name == name;) {
    std::erase(shown_, &it->second);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = copies_.erase(it);
  }
}

std::size_t ScaledCopies::size() const {
  return static_cast<std::size_t>(
      std::count_if(copies_.begin(), copies_.end(), [](const auto& entry) { return entry.second.texture != nullptr; }));
}

SDL_Texture* ScaledCopies::ScaledCopy(SDL_Texture* texture, int width, int height) {
  SDL_Renderer* renderer = target_.sdl();
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!copy) return nullptr;
  // Copied (not blended) onto the whole of the new texture: the renderer scales it with the
  // filter it uses when drawing the picture at this size.
  SDL_Texture* before = SDL_GetRenderTarget(renderer);
  bool done = SDL_SetRenderTarget(renderer, copy) == 0;
  if (done) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    done = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0;
  }
  SDL_SetRenderTarget(renderer, before);
  if (!done) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  // Without a GPU a copy is blitted as it is or scaled as the picture is; with one it is
  // drawn 1:1, where nearest filtering gives the pixels linear filtering gives, for less.
  SDL_SetTextureScaleMode(copy, target_.software() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return copy;
}

bool ScaledCopies::CopySize(const SDL_FRect& dst, int& w, int& h) const {
  // A window's picture is letter-boxed into it at a scale.
  float scaleX = 1, scaleY = 1;
  target_.GetScale(scaleX, scaleY);
  const float fw = dst.w * scaleX, fh = dst.h * scaleY;
  if (target_.software()) {
    // The software renderer draws at the whole-pixel size it truncates the scaled rectangle to.
    w = static_cast<int>(fw);
    h = static_cast<int>(fh);
    return true;
  }
  // A GPU samples each pixel at its centre: only a copy drawn 1:1 over whole pixels, where
  // nearest filtering finds each of its pixels as it is, shows what the picture scaled as it
  // is drawn shows. Whole up to what a GPU places a corner by (1/256 of a pixel): a picture
  // placed through the world's camera is off by a little float error.
  const auto whole = [](float v) { return std::fabs(v - std::round(v)) <= kCornerPrecision; };
  w = static_cast<int>(std::round(fw));
  h = static_cast<int>(std::round(fh));
  return whole(dst.x * scaleX) && whole(dst.y * scaleY) && whole(fw) && whole(fh);
}

bool ScaledCopies::Holds(const std::string& name, const SDL_FRect& dst) const {
  int w = 0, h = 0;
  if (!CopySize(dst, w, h)) return false;
  auto it = copies_.find({name, w, h});
  return it != copies_.end() && it->second.texture != nullptr;
}

SDL_Texture* ScaledCopies::For(const std::string& name, int width, int height, SDL_FRect& dst, std::uint64_t frame,
                               const std::function<SDL_Texture*()>& whole, bool& copied) {
  copied = false;
  float scaleX = 1, scaleY = 1;
  target_.GetScale(scaleX, scaleY);
  const bool scaled = scaleX != 1 || scaleY != 1;
  int w = 0, h = 0;
  if (!CopySize(dst, w, h) || w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || (w == width && h == height))
    return whole();
  const Key key{name, w, h};
  Entry* e = &copies_[key];
  if (e->firstAsked == 0) e->firstAsked = frame;
  e->lastUsed = frame;
  // A size is copied once it is drawn on a second frame: on its first (a level's first
  // frame, a screenshot, a button growing through sizes) the picture is scaled as it is
  // drawn, which comes out the same and costs less than making the copy.
  if (!e->texture && e->firstAsked == frame) return whole();
  if (!e->texture) {
    // Reading the picture again may have let its copies go.
    SDL_Texture* texture = whole();
    auto it = copies_.find(key);
    if (!texture || it == copies_.end()) return texture;
    e = &it->second;
    e->texture = ScaledCopy(texture, w, h);
    if (!e->texture) return texture;
  }
  shown_.push_back(e);
  copied = true;
  // Scaled, the same rectangle comes to the copy's size.
  if (!scaled) {
    dst.w = static_cast<float>(w);
    dst.h = static_cast<float>(h);
  }
  return e->texture;
}

void ScaledCopies::DropUnused(std::uint64_t frame) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    const Entry& e = it->second;
    // A copy of a size drawn on one frame only (a growing button) goes after that frame;
    // a size not copied yet holds nothing, and is remembered as long as a copy would be.
    const bool once = e.texture && e.firstAsked == e.lastUsed;
    if (e.lastUsed + (once ? 0 : kUnusedFramesKept) < frame) {
      if (e.texture) SDL_DestroyTexture(e.texture);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScaledCopies::KeepShown(std::uint64_t frame) {
  for (Entry* e : shown_) e->lastUsed = frame;
}

}  // namespace fg
