#pragma once
// Rasterising a vector picture. A large picture whose root says its own size, with a
// viewBox of that size from the origin (the form the art generator writes), is rasterised
// in bands of rows side by side: each band is the same picture with its viewBox moved down
// to the band's rows, so that its threads share no state and the bands join into the
// picture one rasterisation makes.
#include <SDL.h>

#include <string_view>

namespace fg {

// The picture `text` rasterised to fit (width, height) with its proportions kept, as SDL's
// image library does (IMG_LoadSizedSVG_RW), in up to `bands` bands; nullptr when it cannot
// be read; `cut`, when given, is told how many bands it was rasterised in. Safe on any thread.
SDL_Surface* RasteriseSvg(std::string_view text, int width, int height, int bands, int* cut = nullptr);

// How many bands a picture of (width, height) pixels is worth cutting into on this machine.
int BandsFor(int width, int height);

}  // namespace fg
