#pragma once
// A translucent colour laid over a rectangle of an ARGB picture, with the pixels and
// rectangle SDL's software renderer gives (the rectangle cut to whole pixels, at least one
// wide; each channel c becomes c * (255 - a) / 255 plus the colour's own c * a / 255,
// rounded down). SDL blends a pixel at a time: a shade over the whole screen cost more than
// all the rest of a frame.
//
// With GCC or Clang sixteen channels go at once, through the compiler's vector extensions;
// other compilers blend a channel at a time. Both give the same pixels.
#include <SDL.h>

#include "engine/types.h"

#if defined(__GNUC__) || defined(__clang__)
#define FG_VECTOR_BLEND 1
#endif

namespace fg {

void BlendFill(SDL_Surface& target, const SDL_FRect& rect, Color color);

// The two ways of blending, named so that they can be held to the same pixels.
void BlendFillScalar(SDL_Surface& target, const SDL_FRect& rect, Color color);
#ifdef FG_VECTOR_BLEND
void BlendFillVector(SDL_Surface& target, const SDL_FRect& rect, Color color);
#endif

}  // namespace fg
