/*
 * Adds each of the engine's component types to a Registry under a string equal to its C++ type
 * name, so that one call covers all ten.
 */
#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/pictures.h"
#include "engine/registry.h"
#include "engine/screen.h"

namespace fg {

void RegisterEngineComponents(Registry& r) {
  r.Add<Body>("Body");
  r.Add<BoxCollider>("BoxCollider");
  r.Add<CircleCollider>("CircleCollider");
  r.Add<Sprite>("Sprite");
  r.Add<Screen>("Screen");
  r.Add<Image>("Image");
  r.Add<Text>("Text");
  r.Add<Button>("Button");
  r.Add<AudioSource>("AudioSource");
  r.Add<ParticleEffect>("ParticleEffect");
}

}  // namespace fg
