#pragma once
// Where a frame is drawn: a window with SDL's renderer for it, or an offscreen picture of
// the reference size with SDL's software renderer, which needs no video device.
#include <SDL.h>

#include <cstdint>

namespace fg {

enum class RenderTargetKind { Window, Offscreen };

// How a window is sized as it is made: at the size asked, or at the largest of the game's
// shape that fits its display, at most the size asked (see PlaceWindow).
enum class WindowFit { AsAsked, Display };

// The frame a window manager draws around a window (title bar, borders), in pixels.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Where a window goes and the least it may be made: its inside, in screen coordinates.
struct WindowPlace {
  SDL_Rect area{};
  int minWidth = 0, minHeight = 0;
  bool operator==(const WindowPlace& o) const {
    return area.x == o.area.x && area.y == o.area.y && area.w == o.area.w && area.h == o.area.h &&
           minWidth == o.minWidth && minHeight == o.minHeight;
  }
};

// The smallest window the game is still played in: the glasses, the buttons and the clock
// stay large enough to tap and to read, and the smallest text (the theme screen's 28 px
// labels) is drawn 9 pixels tall by either renderer (SDL's software one scales them to 8
// at 432 x 768).
inline constexpr int kSmallestWindowWidth = 459;
inline constexpr int kSmallestWindowHeight = 816;

// The window for a display whose usable area (the desktop less its panels and docks) is
// `usable`, with `frame` around it: the largest of the game's 9:16 shape that fits inside
// the area frame and all, at most largestWidth x largestHeight, centred in the area. It may
// be made as small as kSmallestWindow*, or as the area holds when that is less: the window
// and its frame never reach past the area.
WindowPlace PlaceWindow(const SDL_Rect& usable, const WindowFrame& frame, int largestWidth, int largestHeight);

// Places a window made with WindowFit::Display again once the window manager has put its
// frame around it (not known before the window is on the screen), when window and frame
// together reach past the display's usable area. Returns whether the frame is known: until
// it is, this is to be called again as the window's events come.
bool FitWindowFrame(SDL_Window* window, int largestWidth, int largestHeight);

// Textures (text labels, scaled copies of pictures) not drawn for this many frames are let go.
inline constexpr std::uint64_t kUnusedFramesKept = 300;

class RenderTarget {
 public:
  // A window needs SDL's video subsystem to be up. Throws std::runtime_error when SDL
  // cannot make the window or the renderer.
  RenderTarget(RenderTargetKind kind, int windowWidth, int windowHeight, WindowFit fit = WindowFit::AsAsked);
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
