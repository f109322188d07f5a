#pragma once
// A translucent colour laid over a rectangle of an ARGB picture, with the pixels and
// rectangle SDL's software renderer gives (the rectangle cut to whole pixels, at least one
// wide; each channel c becomes c * (255 - a) / 255 plus the colour's own c * a / 255,
// rounded down). SDL blends a pixel at a time: a shade over the whole screen cost more than
// all the rest of a frame.
#include <SDL.h>

#include "platform/types.h"

namespace fg {

void BlendFill(SDL_Surface& target, const SDL_FRect& rect, Color color);

}  // namespace fg
