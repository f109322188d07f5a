#pragma once
// Drawing with SDL: onto a window, or onto an offscreen surface of the reference size that
// needs no video device (headless screenshots).
//
// A frame is first written down as the list of what it draws (see frame_list.h for the
// order); when the list is the one drawn last and the window has not changed, the picture
// on the screen is already the frame, and nothing is drawn. Otherwise the pictures it needs
// and does not hold are read side by side, and the list is drawn.
//
// A window and the offscreen target draw the same way, through the same textures and
// scaled copies: a screenshot is what a player sees in a window of its size.
//
// Pictures are looked up by catalog name only; a name the catalog does not know draws
// nothing. Pictures are held at the size their files hold and scaled as they are drawn
// (picture_store.h). Drawing without a GPU keeps scaled copies
// of pictures drawn at the same size frame after frame (scaled_copies.h), and lays
// translucent fills over the offscreen picture itself (blend_fill.h). A picture drawn from
// its copies alone lets its full-size texture go, and is read again from its file when it
// is wanted at another size (the window resized, a button growing).
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame_list.h"
#include "engine/render.h"
#include "engine/types.h"
#include "sdl/picture_store.h"
#include "sdl/render_target.h"
#include "sdl/scaled_copies.h"
#include "sdl/text_cache.h"

namespace fg {

class Catalog;
class Runtime;

class SdlRenderer : public Renderer {
 public:
  using Target = RenderTargetKind;
  // A window's size unless told otherwise; a window fitted to its display is at most this.
  static constexpr int kWindowWidth = 540;
  static constexpr int kWindowHeight = 960;

  // A window needs SDL's video subsystem to be up. Throws std::runtime_error when SDL
  // cannot make the window or the renderer.
  explicit SdlRenderer(Target target, int windowWidth = kWindowWidth, int windowHeight = kWindowHeight,
                       WindowFit fit = WindowFit::AsAsked);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(Runtime& runtime) override;

  Target target() const { return target_.kind(); }
  // Drawing without a GPU (offscreen, or SDL's software renderer in the window).
  bool software() const { return target_.software(); }
  SDL_Window* window() const { return target_.window(); }
  SDL_Renderer* sdl() const { return target_.sdl(); }
  // The offscreen picture (1080 x 1920), nullptr for a window.
  SDL_Surface* surface() const { return target_.surface(); }
  // Writes the offscreen picture to a file: BMP when its name ends in .bmp (quick to
  // write, as big as the pixels), otherwise PNG.
  bool SavePicture(const std::filesystem::path& file) const;
  // The colour of an offscreen pixel (reference pixels).
  Color PixelAt(int x, int y) const;

  // What the last frame drew.
  struct Stats {
    int sprites = 0;    // world sprites whose picture was drawn
    int images = 0;     // screen images drawn (pictures and plain rectangles)
    int texts = 0;      // text labels drawn
    int particles = 0;  // particles drawn
    int missing = 0;    // pictures asked for that could not be drawn
    bool cleared = false;  // the target was cleared first (not covered by the first sprite)
  };
  const Stats& stats() const { return stats_; }
  std::size_t cachedPictures() const { return pictures_.size(); }
  // Whether a picture's full-size texture is held (it is let go while its copies do).
  bool holdsWhole(const std::string& name) const { return pictures_.HoldsWhole(name); }
  // The size a picture is held at, in pixels.
  std::optional<std::pair<int, int>> pictureSize(const std::string& name) const { return pictures_.HeldSize(name); }
  std::size_t cachedTexts() const { return texts_.size(); }
  // Scaled copies kept for drawing without a GPU.
  std::size_t cachedSizes() const { return copies_.size(); }
  // Frames drawn (not left as they were because nothing on them changed).
  std::uint64_t framesDrawn() const { return drawnFrames_; }
  // The next frame is drawn whatever it shows.
  void Invalidate() { stale_ = true; }

 private:
  // Drawing what was written down.
  void Paint(const Catalog& catalog, const DrawCommand& c);
  // Whether a picture was drawn (false: it could not be).
  bool PaintPicture(const std::string& name, const SDL_FRect& rect, Color tint, bool steady);
  void PaintFill(const SDL_FRect& rect, Color color);
  // Whether the first sprite, which the clearing names, leaves no pixel of the target as it
  // was: then there is nothing to clear.
  bool CoversOutput(const DrawCommand& clear);
  // Whether the window's picture was lost or changed since the frame drawn last.
  bool WindowChanged();
  static int WatchWindow(void* self, SDL_Event* event);

  // First, so that the textures below go before the renderer that made them.
  RenderTarget target_;
  ScaledCopies copies_;
  PictureStore pictures_;
  TextCache texts_;
  std::uint64_t frame_ = 0;
  Stats stats_;
  // What the frame being made draws, and what the frame drawn last drew.
  std::vector<DrawCommand> commands_, drawn_;
  // The pictures the frame being drawn drew from their scaled copies, and whole.
  std::set<std::string> drawnFromCopies_, drawnWhole_;
  // Set when the frame on the screen may no longer be the one drawn last (from SDL's event
  // watch, which may run on another thread than drawing).
  std::atomic<bool> stale_{true};
  int outputW_ = 0, outputH_ = 0;
  std::uint64_t drawnFrames_ = 0;
  std::uint32_t windowId_ = 0;
};

// Draws the runtime's present state once, offscreen, and writes it to a picture file
// (BMP for a name ending in .bmp, otherwise PNG).
bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& file);

}  // namespace fg
