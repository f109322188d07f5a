#include "platform/render_target.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/types.h"

namespace fg {
namespace {

constexpr int kReferenceW = static_cast<int>(kReferenceWidth);
constexpr int kReferenceH = static_cast<int>(kReferenceHeight);
// The least a system hands memory over in.
constexpr std::size_t kPage = 4096;

}  // namespace

RenderTarget::RenderTarget(RenderTargetKind kind, int windowWidth, int windowHeight) : kind_(kind) {
  if (kind == RenderTargetKind::Window) {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_DestroyWindow(window_);
      throw std::runtime_error("cannot draw into the window: " + error);
    }
    // The 9:16 picture is letter-boxed into the window, and mouse positions arrive in
    // reference pixels.
    SDL_RenderSetLogicalSize(renderer_, kReferenceW, kReferenceH);
  } else {
    // Zeroed pages the system hands over as they are first written (see Ready), where SDL
    // would clear a picture of its own page by page before anything is drawn.
    pixels_ = SDL_calloc(static_cast<std::size_t>(kReferenceW) * kReferenceH, 4);
    if (pixels_)
      surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_, kReferenceW, kReferenceH, 32, kReferenceW * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      SDL_free(pixels_);
      throw std::runtime_error(std::string("cannot make an offscreen picture: ") + SDL_GetError());
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_FreeSurface(surface_);
      SDL_free(pixels_);
      throw std::runtime_error("cannot draw offscreen: " + error);
    }
  }
  SDL_RendererInfo info{};
  software_ = kind == RenderTargetKind::Offscreen ||
              (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
  format_ = surface_ ? surface_->format->format : SDL_GetWindowPixelFormat(window_);
}

RenderTarget::~RenderTarget() {
  SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  SDL_free(pixels_);
}

void RenderTarget::Ready() {
  if (!pixels_ || ready_) return;
  ready_ = true;
  // A write to each page, of the zero it holds.
  auto* bytes = static_cast<volatile std::uint8_t*>(pixels_);
  const std::size_t size = static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h);
  for (std::size_t at = 0; at < size; at += kPage) bytes[at] = 0;
}

void RenderTarget::GetScale(float& x, float& y) const {
  x = 1;
  y = 1;
  if (window_) SDL_RenderGetScale(renderer_, &x, &y);
}

SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

}  // namespace fg
