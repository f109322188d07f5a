#pragma once
// The draw list's rectangles as SDL takes them.
#include <SDL.h>

#include "engine/types.h"

namespace fg {

inline SDL_FRect ToSdl(const Rect& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

}  // namespace fg
