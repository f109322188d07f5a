#pragma once
// Rasterising a vector picture. A large picture whose root says its own size, with a
// viewBox of that size from the origin (the form the art generator writes), is rasterised
// in bands of rows side by side: each band is the same picture with its viewBox moved down
// to the band's rows, so that its threads share no state and the bands join into the
// picture one rasterisation makes.
#include <SDL.h>

#include <string_view>
#include <vector>

namespace fg {

// A rasterised picture as its bands of rows, top first, each as wide as the picture or
// wider; a picture rasterised whole is one band. Empty when the picture cannot be read.
class SvgRaster {
 public:
  struct Band {
    SDL_Surface* surface;
    int top, rows;  // the picture's rows it holds, from its own first row
  };
  SvgRaster() = default;
  SvgRaster(std::vector<Band> bands, int width, int height);
  SvgRaster(SvgRaster&& other) noexcept;
  SvgRaster& operator=(SvgRaster&& other) noexcept;
  ~SvgRaster();

  explicit operator bool() const { return !bands_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Band>& bands() const { return bands_; }
  // The picture as one surface, which the caller then owns (nullptr when empty or when
  // there is no memory for it); the raster is empty afterwards.
  SDL_Surface* Join();

 private:
  void Free();
  std::vector<Band> bands_;
  int width_ = 0, height_ = 0;
};

// The picture `text` rasterised to fit (width, height) with its proportions kept, as SDL's
// image library does (IMG_LoadSizedSVG_RW), in up to `bands` bands. Safe on any thread.
SvgRaster RasteriseSvgBands(std::string_view text, int width, int height, int bands);

// The same, joined into one surface; nullptr when it cannot be read; `cut`, when given, is
// told how many bands it was rasterised in.
SDL_Surface* RasteriseSvg(std::string_view text, int width, int height, int bands, int* cut = nullptr);

// The picture `text` rasterised to fill (width, height) exactly, its view stretched over
// that box rather than its proportions kept (as a picture drawn into a box of other
// proportions is), in up to `bands` bands. Only a root that can be cut into bands can be
// stretched: empty for any other, and when the picture cannot be read.
SvgRaster RasteriseSvgStretchedBands(std::string_view text, int width, int height, int bands);

// How many bands a picture of (width, height) pixels is worth cutting into on this machine.
int BandsFor(int width, int height);

}  // namespace fg
