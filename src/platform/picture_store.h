#pragma once
// The pictures drawn, read once each by catalog name and kept as textures. A name the
// catalog does not know draws nothing; a picture that cannot be read is remembered as such.
// A vector picture is rasterised at the whole pixels it is first drawn over, so that drawn
// at rest it is copied rather than scaled; it is read again, larger (with headroom), when
// it is drawn larger than it is held.
//
// In a window, a picture drawn only through its scaled copies need not keep its full-size
// texture: it is let go (Release), and read again from its file, as it was read, when it is
// next wanted at a size it has no copy of.
//
// Drawing without a GPU, a fully opaque picture becomes a texture in the target's own
// format, so that drawing it without see-through tint is a copy rather than a blend, which
// comes out the same.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture_decoder.h"

namespace fg {

class Catalog;
class RenderTarget;
class ScaledCopies;

struct Picture {
  // nullptr: not made yet (offscreen, see below), let go (`released`), or the file could
  // not be read.
  SDL_Texture* texture = nullptr;
  // Offscreen, the picture as it was read (one surface, or a large vector picture's bands)
  // until a texture of it is wanted: drawn at its own size, unflipped and untinted, it is
  // blitted from these onto the offscreen picture, as SDL's software renderer blits a
  // texture, without a texture's copy of its pixels being made first.
  SDL_Surface* surface = nullptr;
  // The frame it was first blitted as read on (0: never).
  std::uint64_t blittedOn = 0;
  int width = 0, height = 0;       // raster size
  bool vector = false;
  // Without a GPU: every pixel is opaque (the texture is then in the target's format).
  bool opaque = false;
  // The texture was let go while its copies are drawn: the picture is read again from its
  // file (as it was read: `readFor`, `readFrom`) when it is wanted whole.
  bool released = false;
  PictureNeed readFor;
  std::optional<std::pair<int, int>> readFrom;
  // Held whole: as a texture or as it was read.
  bool whole() const { return texture || surface; }
};

class PictureStore {
 public:
  // `copies`: the scaled copies of the pictures, let go with the picture they are of.
  PictureStore(RenderTarget& target, ScaledCopies& copies);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // The picture for drawing at (w, h) reference pixels, or nullptr. `whole`: it comes with
  // its texture (a picture whose texture was let go is read again, one held as it was read
  // gets its texture); otherwise it comes back as it is (texture nullptr, released set:
  // for drawing from its copies; its surface or bands set: for blitting them).
  Picture* For(const Catalog& catalog, const std::string& name, float w, float h, bool whole = true);
  // Lets go of a picture's texture, keeping what it is and its scaled copies.
  void Release(const std::string& name);
  // What drawing a picture at (w, h) reference pixels needs, in the target's pixels.
  PictureNeed NeedFor(const std::string& name, float w, float h) const;
  // Reads the pictures not read yet that a frame is about to draw, side by side, and does
  // `meanwhile` (when given) on this thread while they are read. They are kept (and those
  // that cannot be read are told) in the order the frame asks for them.
  void ReadNew(const Catalog& catalog, const std::vector<PictureNeed>& wanted,
               const std::function<void()>& meanwhile = {});
  // Whether the picture was read (or found unreadable) already.
  bool Has(const std::string& name) const { return pictures_.count(name) != 0; }
  std::size_t size() const { return pictures_.size(); }
  // The size a picture is held at (a vector picture's raster), or nothing when it was not
  // read or cannot be.
  std::optional<std::pair<int, int>> HeldSize(const std::string& name) const {
    auto it = pictures_.find(name);
    if (it == pictures_.end() || (!it->second.whole() && !it->second.released)) return std::nullopt;
    return std::make_pair(it->second.width, it->second.height);
  }
  // Whether the picture's own full-size pixels are held (not let go, not unreadable).
  bool HoldsWhole(const std::string& name) const {
    auto it = pictures_.find(name);
    return it != pictures_.end() && it->second.whole();
  }

 private:
  // Makes the texture of a decoded picture and keeps it under its name.
  // `keepCopies`: the picture read again as it was, whose copies still hold.
  Picture* Install(const std::string& name, DecodedPicture& d, const PictureNeed& need,
                   const std::optional<std::pair<int, int>>& from, bool keepCopies = false);
  // Makes the texture of a picture held as it was read, and lets go of what it was read as.
  // Whether the picture has its texture.
  bool MakeTexture(Picture& picture);
  // The texture of a decoded picture (which is emptied), or nullptr.
  SDL_Texture* TextureOf(DecodedPicture& d);
  // A texture in the target's format made from a surface in another.
  SDL_Texture* ConvertedTexture(SDL_Surface* surface);
  void Free(const std::string& name, Picture& picture);

  RenderTarget& target_;
  ScaledCopies& copies_;
  std::map<std::string, Picture> pictures_;
};

}  // namespace fg
