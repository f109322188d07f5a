/*
 * Enters the engine's built-in component types in the registry it is given, each under its class
 * name, so changing a string changes the name the type goes by.
 */
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/pictures.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/screen.h"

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
