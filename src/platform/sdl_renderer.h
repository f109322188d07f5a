#pragma once
// Drawing with SDL: onto a window, or onto an offscreen surface of the reference size that
// needs no video device (headless screenshots).
//
// A frame: the world's sprites (those not under a screen), larger z first so that smaller z ends in front (ties in
// hierarchy order); the world's particle effects; then every screen that is active and not
// nested in another screen, in ascending order, each element in hierarchy order (parent
// before children): its image, its text, its particles.
//
// Pictures are looked up by catalog name only; a name the catalog does not know draws
// nothing. SVG pictures are rasterised at the largest size they have been drawn at.
//
// Drawing without a GPU (offscreen, or a window on SDL's software renderer) keeps, for a
// picture drawn at the same size frame after frame, a copy scaled to that size, so that a
// frame copies pixels instead of scaling them again; the copy is scaled by the same filter
// SDL scales with, so the picture comes out the same. A fully opaque picture drawn without
// see-through tint is copied rather than blended, which also comes out the same.
//
// A frame is first written down as the list of what it draws (each picture, fill and text
// with its place, size and colour); when the list is the one drawn last and the window has
// not changed, the picture on the screen is already the frame, and nothing is drawn.
#include <SDL.h>

#include <atomic>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "platform/render.h"
#include "platform/types.h"

typedef struct _TTF_Font TTF_Font;

namespace fg {

class Catalog;
class Object;
class ParticleEffect;
class Runtime;
class Text;

class SdlRenderer : public Renderer {
 public:
  enum class Target { Window, Offscreen };
  static constexpr int kWindowWidth = 540;
  static constexpr int kWindowHeight = 960;

  // A window needs SDL's video subsystem to be up. Throws std::runtime_error when SDL
  // cannot make the window or the renderer.
  explicit SdlRenderer(Target target, int windowWidth = kWindowWidth, int windowHeight = kWindowHeight);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(Runtime& runtime) override;

  Target target() const { return target_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return renderer_; }
  // The offscreen picture (1080 x 1920), nullptr for a window.
  SDL_Surface* surface() const { return surface_; }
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
  };
  const Stats& stats() const { return stats_; }
  std::size_t cachedPictures() const { return pictures_.size(); }
  std::size_t cachedTexts() const { return texts_.size(); }
  // Scaled copies kept for drawing without a GPU.
  std::size_t cachedSizes() const;
  // Frames drawn (not left as they were because nothing on them changed).
  std::uint64_t framesDrawn() const { return drawnFrames_; }
  // The next frame is drawn whatever it shows.
  void Invalidate() { stale_ = true; }

 private:
  struct Picture {
    SDL_Texture* texture = nullptr;  // nullptr: the file could not be read
    int width = 0, height = 0;       // raster size
    bool vector = false;
    // Without a GPU: every pixel is opaque (the texture is then in the target's format).
    bool opaque = false;
  };
  struct SizedKey {
    std::string name;
    int width, height;
    auto operator<=>(const SizedKey&) const = default;
  };
  struct SizedEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t firstAsked = 0;
    std::uint64_t lastUsed = 0;
  };
  struct TextKey {
    std::string text;
    int size;
    std::uint32_t color;
    bool bold;
    int wrap;
    int align;
    int outline;
    std::uint32_t outlineColor;
    auto operator<=>(const TextKey&) const = default;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };

  // One thing a frame draws, in the order drawn.
  struct Command {
    enum class Kind : std::uint8_t { Clear, Picture, Fill, Label };
    // Which of the frame's figures a picture counts in when it is drawn.
    enum class Counts : std::uint8_t { None, Sprite, Image, Particle };
    Kind kind = Kind::Fill;
    Counts counts = Counts::None;
    bool steady = true;
    SDL_FRect rect{};
    Color color;
    std::string name;  // the picture (Clear: the first sprite's, which may cover the target)
    // A label's text and looks.
    std::string text;
    int fontSize = 0, outline = 0;
    bool bold = false;
    std::string align;
    Color outlineColor;
    bool operator==(const Command& o) const {
      return kind == o.kind && counts == o.counts && steady == o.steady && rect.x == o.rect.x && rect.y == o.rect.y &&
             rect.w == o.rect.w && rect.h == o.rect.h && color == o.color && name == o.name && text == o.text &&
             fontSize == o.fontSize && outline == o.outline && bold == o.bold && align == o.align &&
             outlineColor == o.outlineColor;
    }
  };

  // A picture to draw at a size in pixels.
  struct Need {
    std::string name;
    int width = 1, height = 1;
    float screenSide = 0;  // the screen's longer side in pixels
  };
  // A picture read from its file, not yet a texture.
  struct Decoded {
    SDL_Surface* surface = nullptr;
    bool vector = false;
    bool opaque = false;
    std::string error;  // why there is no surface
  };

  // The texture of a picture for drawing at (w, h) reference pixels, or nullptr.
  Picture* PictureFor(const Catalog& catalog, const std::string& name, float w, float h);
  Need NeedFor(const std::string& name, float w, float h) const;
  // Reads a picture's file for drawing at `need`; `held`, the raster size held now of a
  // vector picture that has to grow. Touches no renderer state: safe on any thread.
  Decoded Decode(const std::filesystem::path& file, const Need& need, std::optional<std::pair<int, int>> held) const;
  // Makes the texture of a decoded picture and keeps it under its name.
  Picture* Install(const std::string& name, Decoded& d);
  // A texture in the target's format made from a surface in another.
  SDL_Texture* ConvertedTexture(SDL_Surface* surface);
  // Reads the pictures not read yet that a frame is about to draw, side by side.
  void ReadNewPictures(const Catalog& catalog, const std::vector<Need>& wanted);
  void FreePicture(const std::string& name, Picture& picture);
  // The texture to draw a picture with at a size, and the size to draw it at.
  SDL_Texture* SizedTexture(const std::string& name, const Picture& picture, SDL_FRect& dst);
  SDL_Texture* ScaledCopy(SDL_Texture* texture, int width, int height);
  // Writing the frame down. `steady`: drawn at this size on other frames too (not a particle).
  void DrawPicture(const std::string& name, const SDL_FRect& rect, Color tint, bool steady = true,
                   Command::Counts counts = Command::Counts::None);
  void FillRect(const SDL_FRect& rect, Color color, Command::Counts counts = Command::Counts::None);
  void DrawScreenTree(Runtime& runtime, const Object& object);
  void DrawText(const Text& text, const Rect& rect);
  void DrawParticles(Runtime& runtime, const ParticleEffect& effect);
  // Drawing what was written down.
  void Paint(const Catalog& catalog, const Command& c);
  // Whether a picture was drawn (false: it could not be).
  bool PaintPicture(const Catalog& catalog, const std::string& name, const SDL_FRect& rect, Color tint, bool steady);
  void PaintText(const Catalog& catalog, const Command& c);
  // Whether the window's picture was lost or changed since the frame drawn last.
  bool WindowChanged();
  static int WatchWindow(void* self, SDL_Event* event);
  // Whether a picture drawn at rect with tint leaves no pixel of the offscreen target as it was.
  bool CoversTarget(const Catalog& catalog, const std::string& name, const SDL_FRect& rect, Color tint);
  void PaintFill(const SDL_FRect& rect, Color color);
  TTF_Font* Font(const Catalog& catalog, int size, bool bold);
  void DropUnusedTexts();
  void DropUnusedSizes();

  Target target_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ttf_ = false;
  bool software_ = false;
  std::uint32_t targetFormat_ = 0;
  std::map<std::string, Picture> pictures_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<TextKey, TextEntry> texts_;
  std::map<SizedKey, SizedEntry> sized_;
  std::uint64_t frame_ = 0;
  Stats stats_;
  // What the frame being made draws, and what the frame drawn last drew.
  std::vector<Command> commands_, drawn_;
  // Set when the frame on the screen may no longer be the one drawn last (from SDL's event
  // watch, which may run on another thread than drawing).
  std::atomic<bool> stale_{true};
  int outputW_ = 0, outputH_ = 0;
  std::uint64_t drawnFrames_ = 0;
  // The text textures and scaled copies the frame on the screen was drawn with.
  std::vector<TextEntry*> shownTexts_;
  std::vector<SizedEntry*> shownSizes_;
  std::uint32_t windowId_ = 0;
};

// Draws the runtime's present state once, offscreen, and writes it to a picture file
// (BMP for a name ending in .bmp, otherwise PNG).
bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& file);

}  // namespace fg
