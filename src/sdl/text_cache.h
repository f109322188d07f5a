#pragma once
// Text labels drawn with SDL's font library: each label's picture is made once and kept
// while it is drawn (let go some frames after it was drawn last); fonts are opened once for
// each size and weight.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace fg {

class Catalog;
class RenderTarget;
struct DrawCommand;

class TextCache {
 public:
  // Sets SDL's font library up; without it no text is drawn.
  explicit TextCache(RenderTarget& target);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool enabled() const { return ttf_; }
  // Draws a label (a DrawCommand of kind Label) on this frame; whether it was drawn.
  bool Draw(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame);
  // Makes a label's picture for drawing it on this frame, so that drawing it then only
  // copies it (while the frame's pictures are read on other threads).
  void Prepare(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame);
  // Lets go of the labels not drawn lately.
  void DropUnused(std::uint64_t frame);
  // A new frame is drawn: nothing of it is shown yet.
  void ClearShown() { shown_.clear(); }
  // The frame on the screen stays: the labels it was drawn with are in use, as if drawn again.
  void KeepShown(std::uint64_t frame);
  std::size_t size() const { return texts_.size(); }

 private:
  struct Key {
    std::string text;
    int size;
    std::uint32_t color;
    bool bold;
    int wrap;
    int align;
    int outline;
    std::uint32_t outlineColor;
    auto operator<=>(const Key&) const = default;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* Font(const Catalog& catalog, int size, bool bold);
  // The label's picture, made when it is not kept yet, or nullptr when it cannot be.
  Entry* Made(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame);

  RenderTarget& target_;
  bool ttf_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  // Each font file read: its bytes, which its fonts are opened from and kept on, unless
  // it cannot be read or opened as a font (which is said once).
  struct FontFile {
    std::optional<std::string> bytes;
    int opened = 0;  // fonts open on the bytes
  };
  std::map<std::string, FontFile> fontFiles_;
  std::map<Key, Entry> texts_;
  // The labels the frame on the screen was drawn with.
  std::vector<Entry*> shown_;
};

}  // namespace fg
