/*
 * Registers MusicClass with the given registry under its class name.
 */
#include "play/game.h"

#include "platform/registry.h"
#include "play/music_class.h"

namespace fg {

void RegisterGameComponents(Registry& r) {
  r.Add<MusicClass>("MusicClass");
}

}  // namespace fg
