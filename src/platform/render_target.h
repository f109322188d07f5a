#pragma once
// Where a frame is drawn: a window with SDL's renderer for it, or an offscreen picture of
// the reference size with SDL's software renderer, which needs no video device.
#include <SDL.h>

#include <cstdint>

namespace fg {

enum class RenderTargetKind { Window, Offscreen };

// Textures (text labels, scaled copies of pictures) not drawn for this many frames are let go.
inline constexpr std::uint64_t kUnusedFramesKept = 300;

class RenderTarget {
 public:
  // A window needs SDL's video subsystem to be up. Throws std::runtime_error when SDL
  // cannot make the window or the renderer.
  RenderTarget(RenderTargetKind kind, int windowWidth, int windowHeight);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  RenderTargetKind kind() const { return kind_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return renderer_; }
  // The offscreen picture, nullptr for a window.
  SDL_Surface* surface() const { return surface_; }
  // Drawing without a GPU (offscreen, or a window on SDL's software renderer).
  bool software() const { return software_; }
  // The pixel format drawn into.
  std::uint32_t format() const { return format_; }
  // The scale the reference picture is letter-boxed into the window at (1 offscreen).
  void GetScale(float& x, float& y) const;
  // Has the system hand over the offscreen picture's memory now (once), so that the first
  // frame's drawing does not wait for it page by page: done while that frame's pictures are
  // read on other threads.
  void Ready();

 private:
  RenderTargetKind kind_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;  // the offscreen picture's pixels
  bool ready_ = false;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  std::uint32_t format_ = 0;
};

// A texture of the surface that blends and scales linearly, or nullptr.
SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace fg
