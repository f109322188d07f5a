#pragma once
// The pictures drawn, read by catalog name and kept as textures. A name the catalog does
// not know draws nothing; a picture that cannot be read is remembered as such. A large
// picture is held at the whole pixels it is first drawn over where that is smaller than its
// file, so that drawn at rest it is copied rather than scaled; it is read again, larger,
// when it is drawn larger than it is held, up to its file's size.
//
// A picture drawn only through its scaled copies need not keep its full-size texture: it is
// let go (Release), and read again from its file, as it was read, when a frame next wants it
// at a size it has no copy of. Every read is made before the frame that needs it is drawn
// (ToRead).
//
// A fully opaque picture is drawn without see-through tint as a copy rather than a blend,
// which comes out the same; drawing without a GPU, it becomes a texture in the target's own
// format for that.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdl/picture_decoder.h"

namespace fg {

class Catalog;
class RenderTarget;
class ScaledCopies;

struct Picture {
  // nullptr: let go (`released`), or the file could not be read.
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;          // the size held
  int fileWidth = 0, fileHeight = 0;  // the size its file holds
  // Every pixel is opaque (without a GPU the texture is then in the target's format).
  bool opaque = false;
  // The texture was let go while its copies are drawn: the picture is read again from its
  // file (as it was read: `readFor`) when it is wanted whole.
  bool released = false;
  PictureNeed readFor;
  // Held whole: its texture.
  bool whole() const { return texture != nullptr; }
};

class PictureStore {
 public:
  // `copies`: the scaled copies of the pictures, let go with the picture they are of.
  PictureStore(RenderTarget& target, ScaledCopies& copies);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // What a frame is about to draw of a picture: at (w, h) reference pixels, and whether it
  // needs the picture's own texture there (no scaled copy of that size will do).
  struct PictureUse {
    std::string name;
    float w, h;
    bool whole;
  };
  // A picture file to read before the frame is drawn; `again`: a picture let go, read again
  // as it was, whose scaled copies still hold.
  struct Reading {
    PictureRead read;
    bool again;
  };
  // The one rule for when a picture is read: before a frame is drawn, each picture it draws
  // whose pixels it needs are not held is read from its file, at the largest size the frame
  // draws it at. That is a picture never read, one drawn larger than it is held (and than
  // its file allows), and one let go that the frame wants whole. In the order the frame
  // first draws them.
  std::vector<Reading> ToRead(const Catalog& catalog, const std::vector<PictureUse>& uses) const;
  // Reads them side by side and keeps them in that order (telling those that cannot be
  // read), doing `meanwhile` (when given) on this thread while they are read.
  void Read(const std::vector<Reading>& reads, const std::function<void()>& meanwhile = {});
  // The picture as it is held (its texture nullptr when let go: for drawing from its
  // copies), or nullptr when it was never read or cannot be.
  Picture* Find(const std::string& name);
  // Lets go of a picture's texture, keeping what it is and its scaled copies.
  void Release(const std::string& name);
  // What drawing a picture at (w, h) reference pixels needs, in the target's pixels.
  PictureNeed NeedFor(const std::string& name, float w, float h) const;
  std::size_t size() const { return pictures_.size(); }
  // The size a picture is held at, or nothing when it was not read or cannot be.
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
  // `ahead`: the texture made for it while it was read (TextureAhead), or nullptr.
  Picture* Install(const std::string& name, DecodedPicture& d, const PictureNeed& need, bool keepCopies,
                   SDL_Texture* ahead);
  // The texture of a decoded picture (which is emptied): `ahead` filled with its pixels
  // when it fits them, else one made for them; nullptr when there is none.
  SDL_Texture* TextureOf(DecodedPicture& d, SDL_Texture* ahead);
  // The texture of a large photograph about to be read, made from its header (the size it
  // states) before it is decoded; nullptr for any other picture.
  SDL_Texture* TextureAhead(const PictureRead& read) const;
  // A texture made ahead, filled with an opaque surface's pixels; nullptr (and the texture
  // let go) when they do not fit it.
  static SDL_Texture* FillAhead(SDL_Texture* texture, SDL_Surface* surface);
  // The format an opaque picture's texture is made in.
  std::uint32_t OpaqueTextureFormat() const;
  // A texture in the target's format made from a surface in another.
  SDL_Texture* ConvertedTexture(SDL_Surface* surface);
  void Free(const std::string& name, Picture& picture);

  RenderTarget& target_;
  ScaledCopies& copies_;
  std::map<std::string, Picture> pictures_;
};

}  // namespace fg
