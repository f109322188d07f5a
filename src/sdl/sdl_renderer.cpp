#include "sdl/sdl_renderer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "sdl/blend_fill.h"
#include "sdl/picture_file.h"
#include "sdl/sdl_rect.h"

namespace fg {

SdlRenderer::SdlRenderer(Target target, int windowWidth, int windowHeight, WindowFit fit)
    : target_(target, windowWidth, windowHeight, fit), copies_(target_), pictures_(target_, copies_), texts_(target_) {
  if (SDL_Window* window = target_.window()) {
    windowId_ = SDL_GetWindowID(window);
    SDL_AddEventWatch(&SdlRenderer::WatchWindow, this);
  }
}

SdlRenderer::~SdlRenderer() {
  if (target_.window()) SDL_DelEventWatch(&SdlRenderer::WatchWindow, this);
}

void SdlRenderer::Draw(Runtime& runtime) {
  ++frame_;
  FrameOptions options;
  options.texts = texts_.enabled();
  WriteFrame(runtime, options, commands_);

  // The same frame as the one on the screen is not drawn again.
  const bool windowChanged = WindowChanged();
  const bool stale = stale_.exchange(false);
  if (!windowChanged && !stale && commands_ == drawn_) {
    // What is on the screen is in use, as if drawn again.
    texts_.KeepShown(frame_);
    copies_.KeepShown(frame_);
    texts_.DropUnused(frame_);
    copies_.DropUnused(frame_);
    return;
  }

  ++drawnFrames_;
  stats_ = {};
  texts_.ClearShown();
  copies_.ClearShown();
  // What this frame draws of its pictures, and whether each draw needs the picture's own
  // texture: the pictures it needs and does not hold are read together first (ToRead);
  // meanwhile this thread makes the pictures of its text labels.
  std::vector<PictureStore::PictureUse> uses;
  bool labels = false;
  for (const DrawCommand& c : commands_) {
    labels = labels || c.kind == DrawCommand::Kind::Label;
    if (c.kind != DrawCommand::Kind::Picture || c.name.empty() || c.color.a == 0) continue;
    const bool flipped = c.rect.w < 0 || c.rect.h < 0;
    uses.push_back({c.name, c.rect.w, c.rect.h, flipped || !c.steady || !copies_.Holds(c.name, ToSdl(c.rect))});
  }
  const Catalog& catalog = runtime.catalog();
  const std::vector<PictureStore::Reading> reads = pictures_.ToRead(catalog, uses);
  // In a window, a frame that reads pictures (whose decoded pixels and full-size textures
  // are held at once) makes its labels afterwards, so that their pictures do not add to the
  // peak of the window's memory, which that frame makes.
  if (target_.window() || reads.empty()) labels = false;
  pictures_.Read(reads, [&] {
    target_.Ready();
    if (labels)
      for (const DrawCommand& c : commands_)
        if (c.kind == DrawCommand::Kind::Label) texts_.Prepare(catalog, c, frame_);
  });
  target_.Ready();

  for (const DrawCommand& c : commands_) Paint(catalog, c);
  texts_.DropUnused(frame_);
  copies_.DropUnused(frame_);
  // A picture this frame drew from its scaled copies alone does not keep its full-size
  // texture.
  for (const std::string& name : drawnFromCopies_)
    if (!drawnWhole_.count(name)) pictures_.Release(name);
  drawnFromCopies_.clear();
  drawnWhole_.clear();
  if (target_.window()) {
    SDL_RenderPresent(target_.sdl());
  } else {
    SDL_RenderFlush(target_.sdl());
  }
  std::swap(commands_, drawn_);
}

void SdlRenderer::Paint(const Catalog& catalog, const DrawCommand& c) {
  bool drawn = true;
  switch (c.kind) {
    case DrawCommand::Kind::Clear:
      if (!CoversOutput(c)) {
        SDL_SetRenderDrawBlendMode(target_.sdl(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target_.sdl(), 0, 0, 0, 255);
        SDL_RenderClear(target_.sdl());
        stats_.cleared = true;
      }
      SDL_SetRenderDrawBlendMode(target_.sdl(), SDL_BLENDMODE_BLEND);
      return;
    case DrawCommand::Kind::Picture:
      drawn = c.name.empty() || c.color.a == 0 || PaintPicture(c.name, ToSdl(c.rect), c.color, c.steady);
      if (!drawn) ++stats_.missing;
      break;
    case DrawCommand::Kind::Fill:
      PaintFill(ToSdl(c.rect), c.color);
      break;
    case DrawCommand::Kind::Label:
      if (texts_.Draw(catalog, c, frame_)) ++stats_.texts;
      return;
  }
  if (c.counts == DrawCommand::Counts::Particle) ++stats_.particles;
  if (drawn && c.counts == DrawCommand::Counts::Sprite) ++stats_.sprites;
  if (drawn && c.counts == DrawCommand::Counts::Image) ++stats_.images;
}

bool SdlRenderer::PaintPicture(const std::string& name, const SDL_FRect& rect, Color tint, bool steady) {
  // Read before the frame was drawn (or let go, when its copies will do).
  Picture* p = pictures_.Find(name);
  if (!p) return false;
  SDL_FRect dst = rect;
  int flip = SDL_FLIP_NONE;
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flip |= SDL_FLIP_VERTICAL;
  }
  const auto whole = [p]() -> SDL_Texture* { return p->texture; };
  bool copied = false;
  SDL_Texture* texture = flip == SDL_FLIP_NONE && steady ? copies_.For(name, p->width, p->height, dst, frame_, whole, copied)
                                                         : whole();
  if (!texture) return false;
  // Only a picture still held whole needs a note.
  if (p->whole()) (copied ? drawnFromCopies_ : drawnWhole_).insert(name);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // Blending an opaque picture (scaled or not) with an opaque tint gives its pixels as they are.
  if (flip == SDL_FLIP_NONE && p->opaque && tint.a == 255) blend = SDL_BLENDMODE_NONE;
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_RenderCopyExF(target_.sdl(), texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

bool SdlRenderer::CoversOutput(const DrawCommand& clear) {
  // Only a picture copied as it is, without blending, leaves nothing of what was under it:
  // opaque, untinted but for an opaque colour, unflipped.
  if (clear.name.empty() || clear.color.a != 255 || clear.rect.w < 0 || clear.rect.h < 0) return false;
  const Picture* p = pictures_.Find(clear.name);
  if (!p || !p->opaque || !(p->whole() || copies_.Holds(clear.name, ToSdl(clear.rect)))) return false;
  // Letter-boxed, the bars beside the picture are cleared.
  SDL_Rect viewport{};
  SDL_RenderGetViewport(target_.sdl(), &viewport);
  if (viewport.x != 0 || viewport.y != 0) return false;
  // The whole pixels the picture is drawn over: the rectangle scaled and cut down to whole
  // numbers (the software renderer's; a GPU's, for a picture whose corners are a float
  // error off whole pixels, are the same).
  float scaleX = 1, scaleY = 1;
  target_.GetScale(scaleX, scaleY);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(target_.sdl(), &outW, &outH);
  const int x = static_cast<int>(clear.rect.x * scaleX), y = static_cast<int>(clear.rect.y * scaleY);
  const int w = static_cast<int>(clear.rect.w * scaleX), h = static_cast<int>(clear.rect.h * scaleY);
  return x <= 0 && y <= 0 && x + w >= outW && y + h >= outH;
}

void SdlRenderer::PaintFill(const SDL_FRect& rect, Color color) {
  SDL_Surface* const surface = target_.surface();
  if (color.a == 0) return;
  if (color.a < 255 && surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
      !SDL_GetRenderTarget(target_.sdl())) {
    // What is queued is drawn first; the shade goes over it.
    SDL_RenderFlush(target_.sdl());
    BlendFill(*surface, rect, color);
    return;
  }
  SDL_SetRenderDrawColor(target_.sdl(), color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(target_.sdl(), &rect);
}

bool SdlRenderer::WindowChanged() {
  if (!target_.window()) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_.sdl(), &w, &h);
  const bool changed = w != outputW_ || h != outputH_;
  outputW_ = w;
  outputH_ = h;
  return changed;
}

int SdlRenderer::WatchWindow(void* self, SDL_Event* event) {
  auto* r = static_cast<SdlRenderer*>(self);
  // Anything that happens to the window (shown again, uncovered, resized) or to the
  // renderer's textures may have cost the picture on the screen.
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET ||
      (event->type == SDL_WINDOWEVENT && event->window.windowID == r->windowId_))
    r->stale_ = true;
  return 1;
}

bool SdlRenderer::SavePicture(const std::filesystem::path& file) const {
  SDL_Surface* const surface = target_.surface();
  if (!surface) return false;
  return WritePicture(*surface, file);
}

Color SdlRenderer::PixelAt(int x, int y) const {
  SDL_Surface* const surface = target_.surface();
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {0, 0, 0, 0};
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  std::uint32_t pixel = 0;
  SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  Color c;
  SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& file) {
  try {
    SdlRenderer offscreen(SdlRenderer::Target::Offscreen);
    offscreen.Draw(runtime);
    return offscreen.SavePicture(file);
  } catch (const std::runtime_error& e) {
    LogError(e.what());
    return false;
  }
}

}  // namespace fg
