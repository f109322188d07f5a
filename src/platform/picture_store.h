#pragma once
// The pictures drawn, read once each by catalog name and kept as textures. A name the
// catalog does not know draws nothing; a picture that cannot be read is remembered as such.
// A vector picture is read again, larger, when it is drawn larger than it is held.
//
// Drawing without a GPU, a fully opaque picture becomes a texture in the target's own
// format, so that drawing it without see-through tint is a copy rather than a blend, which
// comes out the same.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/picture_decoder.h"

namespace fg {

class Catalog;
class RenderTarget;
class ScaledCopies;

struct Picture {
  SDL_Texture* texture = nullptr;  // nullptr: the file could not be read
  int width = 0, height = 0;       // raster size
  bool vector = false;
  // Without a GPU: every pixel is opaque (the texture is then in the target's format).
  bool opaque = false;
};

class PictureStore {
 public:
  // `copies`: the scaled copies of the pictures, let go with the picture they are of.
  PictureStore(RenderTarget& target, ScaledCopies& copies);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // The picture for drawing at (w, h) reference pixels, or nullptr.
  Picture* For(const Catalog& catalog, const std::string& name, float w, float h);
  // What drawing a picture at (w, h) reference pixels needs, in the target's pixels.
  PictureNeed NeedFor(const std::string& name, float w, float h) const;
  // Reads the pictures not read yet that a frame is about to draw, side by side.
  void ReadNew(const Catalog& catalog, const std::vector<PictureNeed>& wanted);
  // Whether the picture was read (or found unreadable) already.
  bool Has(const std::string& name) const { return pictures_.count(name) != 0; }
  std::size_t size() const { return pictures_.size(); }

 private:
  // Makes the texture of a decoded picture and keeps it under its name.
  Picture* Install(const std::string& name, DecodedPicture& d);
  // A texture in the target's format made from a surface in another.
  SDL_Texture* ConvertedTexture(SDL_Surface* surface);
  // The texture of a picture that came in bands, made band by band, or nullptr.
  SDL_Texture* BandedTexture(const SvgRaster& raster);
  void Free(const std::string& name, Picture& picture);

  RenderTarget& target_;
  ScaledCopies& copies_;
  std::map<std::string, Picture> pictures_;
};

}  // namespace fg
