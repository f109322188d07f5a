#include "sdl/sdl_setup.h"

#include <SDL.h>
#include <SDL_image.h>

namespace fg {

void SetUpSdlForWorkers() {
  // The processor's features, and the SIMD alignment SDL works out with them; its blitters
  // and sound converters are picked by them later, on whichever thread asks first.
  static_cast<void>(SDL_HasSSE2());
  static_cast<void>(SDL_SIMDGetAlignment());
  // The processor's type (read for its cache line), its count and the memory.
  static_cast<void>(SDL_GetCPUCacheLineSize());
  static_cast<void>(SDL_GetCPUCount());
  static_cast<void>(SDL_GetSystemRAM());
  // The loaders of the bitmap pictures, which a first read sets up otherwise.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

}  // namespace fg
