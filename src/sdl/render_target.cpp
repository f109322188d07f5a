#include "sdl/render_target.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "engine/types.h"
#include "sdl/window_renderer.h"

namespace fg {
namespace {

constexpr int kReferenceW = static_cast<int>(kReferenceWidth);
constexpr int kReferenceH = static_cast<int>(kReferenceHeight);
// The least a system hands memory over in.
constexpr std::size_t kPage = 4096;
// The game's shape in its smallest whole pixels (9 x 16).
constexpr int kShapeW = kReferenceW / std::gcd(kReferenceW, kReferenceH);
constexpr int kShapeH = kReferenceH / std::gcd(kReferenceW, kReferenceH);

}  // namespace

WindowPlace PlaceWindow(const SDL_Rect& usable, const WindowFrame& frame, int largestWidth, int largestHeight) {
  const int roomW = std::max(0, usable.w - frame.left - frame.right);
  const int roomH = std::max(0, usable.h - frame.top - frame.bottom);
  // Sizes in whole steps of the shape, so that the picture fills the window exactly.
  const int fits = std::max(1, std::min(roomW / kShapeW, roomH / kShapeH));
  const int steps = std::min({largestWidth / kShapeW, largestHeight / kShapeH, fits});
  const int smallest = std::min({kSmallestWindowWidth / kShapeW, kSmallestWindowHeight / kShapeH, steps});
  WindowPlace place;
  place.area.w = steps * kShapeW;
  place.area.h = steps * kShapeH;
  place.area.x = usable.x + frame.left + std::max(0, roomW - place.area.w) / 2;
  place.area.y = usable.y + frame.top + std::max(0, roomH - place.area.h) / 2;
  place.minWidth = smallest * kShapeW;
  place.minHeight = smallest * kShapeH;
  return place;
}

bool FitWindowFrame(SDL_Window* window, int largestWidth, int largestHeight) {
  WindowFrame frame;
  // A system that does not tell the frame has nothing to wait for.
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return true;
  if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return false;
  SDL_Rect usable;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return true;
  SDL_Rect now;
  SDL_GetWindowPosition(window, &now.x, &now.y);
  SDL_GetWindowSize(window, &now.w, &now.h);
  const bool inside = now.x - frame.left >= usable.x && now.y - frame.top >= usable.y &&
                      now.x + now.w + frame.right <= usable.x + usable.w &&
                      now.y + now.h + frame.bottom <= usable.y + usable.h;
  if (!inside) {
    const WindowPlace place = PlaceWindow(usable, frame, largestWidth, largestHeight);
    SDL_SetWindowMinimumSize(window, place.minWidth, place.minHeight);
    SDL_SetWindowSize(window, place.area.w, place.area.h);
    SDL_SetWindowPosition(window, place.area.x, place.area.y);
  }
  return true;
}

RenderTarget::RenderTarget(RenderTargetKind kind, int windowWidth, int windowHeight, WindowFit fit) : kind_(kind) {
  if (kind == RenderTargetKind::Window) {
    WindowPlace place;
    place.area = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight};
    SDL_Rect usable;
    if (fit == WindowFit::Display && SDL_GetDisplayUsableBounds(0, &usable) == 0)
      place = PlaceWindow(usable, {}, windowWidth, windowHeight);
    window_ = SDL_CreateWindow("", place.area.x, place.area.y, place.area.w, place.area.h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    const WindowRenderer made = MakeWindowRenderer(window_);
    renderer_ = made.renderer;
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_DestroyWindow(window_);
      throw std::runtime_error("cannot draw into the window: " + error);
    }
    // The least size goes to the window as the renderer left it: a GL renderer makes the
    // window system's window again, and that one starts without the old one's size hints.
    if (fit == WindowFit::Display)
      SDL_SetWindowMinimumSize(window_, std::min(place.area.w, kSmallestWindowWidth),
                               std::min(place.area.h, kSmallestWindowHeight));
    LogInfo(made.why);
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
