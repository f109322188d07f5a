#pragma once
// For a picture drawn at the same size frame after frame, a copy scaled to that size (made
// on the second frame it is drawn at that size), so that a frame copies pixels instead of
// scaling them again. The copy is scaled by the same filter SDL scales with, so the picture
// comes out the same. Drawing without a GPU (offscreen, or a window on SDL's software
// renderer) any such picture has its copy; with a GPU, only a picture drawn over whole
// pixels of the window at a whole-pixel size, which its copy fills 1:1 (the background).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fg {

class RenderTarget;

class ScaledCopies {
 public:
  explicit ScaledCopies(RenderTarget& target) : target_(target) {}
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // The texture to draw picture `name` (of width x height pixels) with at dst on this frame,
  // and dst made the size to draw it at. `whole` gives the picture's own texture (nullptr
  // when it cannot), asked for only when no copy will do; `copied` tells whether the
  // texture is a copy. nullptr when the picture's own texture was needed and not given.
  SDL_Texture* For(const std::string& name, int width, int height, SDL_FRect& dst, std::uint64_t frame,
                   const std::function<SDL_Texture*()>& whole, bool& copied);
  // Whether a copy is kept of the size picture `name` drawn at dst (reference pixels, not
  // flipped) comes to: drawn there, it needs no texture of its own.
  bool Holds(const std::string& name, const SDL_FRect& dst) const;
  // The copies of a picture that goes or is read again.
  void Forget(const std::string& name);
  // Lets go of the copies not drawn lately.
  void DropUnused(std::uint64_t frame);
  // A new frame is drawn: nothing of it is shown yet.
  void ClearShown() { shown_.clear(); }
  // The frame on the screen stays: the copies it was drawn with are in use, as if drawn again.
  void KeepShown(std::uint64_t frame);
  // The copies kept.
  std::size_t size() const;

 private:
  struct Key {
    std::string name;
    int width, height;
    auto operator<=>(const Key&) const = default;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t firstAsked = 0;
    std::uint64_t lastUsed = 0;
  };
  SDL_Texture* ScaledCopy(SDL_Texture* texture, int width, int height);
  // Whether a copy may stand in for a picture drawn at dst, and the whole pixels of that
  // copy (see For).
  bool CopySize(const SDL_FRect& dst, int& w, int& h) const;

  RenderTarget& target_;
  std::map<Key, Entry> copies_;
  // The copies the frame on the screen was drawn with.
  std::vector<Entry*> shown_;
};

}  // namespace fg
