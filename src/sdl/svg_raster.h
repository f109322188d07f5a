#pragma once
// Rasterising a vector picture, always whole: its pixels depend only on its text and the
// size it is rasterised at. Safe on any thread (SDL's image library's rasteriser).
#include <SDL.h>

#include <string_view>
#include <utility>

namespace fg {

// The picture `text` rasterised to fit (width, height) with its proportions kept, as SDL's
// image library does (IMG_LoadSizedSVG_RW); nullptr when it cannot be read.
SDL_Surface* RasteriseSvg(std::string_view text, int width, int height);

// The picture `text` rasterised to fill (width, height) exactly, its view stretched over
// that box rather than its proportions kept (as a picture drawn into a box of other
// proportions is). Only a root whose width and height are plain numbers, with a viewBox of
// that size from the origin and nothing that moves or fits the view otherwise (the form the
// art generator writes), can be stretched: nullptr for any other, and when the picture
// cannot be read.
SDL_Surface* RasteriseSvgStretched(std::string_view text, int width, int height);

// The picture `text`, of its own size `own`, rasterised to fill (width, height): with its
// proportions when they fit that box, otherwise stretched over it, or, when its root
// cannot be stretched, at the smallest size of its proportions that covers the box (to be
// drawn scaled). nullptr when it cannot be read.
SDL_Surface* RasteriseSvgToFill(std::string_view text, std::pair<int, int> own, int width, int height);

}  // namespace fg
