#pragma once
// What SDL and its picture library work out the first time something asks, without a lock:
// which processor features SDL may use (and what it picks by them: its blitters, its sound
// converters, its SIMD alignment), the processor's type and count, the memory, the picture
// loaders. Asked from several threads at once, the answers can come out wrong for the whole
// process: a blend without SSE2 that gives other pixels, sound converters missing, so that
// a clip cannot be loaded.
//
// SetUpSdlForWorkers asks all of it on the calling thread, the game's, before SDL is called
// on any other; what SDL keeps per thread the pool's threads let go of as they end (the
// platform table's clean-up, sdl_platform.h). The app calls it at start, the picture store
// and the sound device when they are made, and the picture reads before they go to the
// pool; it is cheap to call again.
namespace fg {

void SetUpSdlForWorkers();

}  // namespace fg
