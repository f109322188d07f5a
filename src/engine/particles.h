#pragma once
// Particle effects: small pictures (or plain squares) thrown out of a point, pulled by
// gravity, fading from a start colour to an end colour over their lifetime.
//
// An effect whose object lies under a Screen works in reference pixels (y down) around the
// centre of its object's rectangle; any other effect works in world units around its
// object's position. Particles live in that local space, so they follow a moving object.
// The renderer draws them: world effects after the world's sprites, screen effects in
// their screen's hierarchy order.
//
// Each effect draws its randomness from its own generator, seeded from the runtime's seed
// and the component's creation sequence: the same scene with the same seed runs the same
// way, and effects never disturb the game's random numbers.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/fields.h"
#include "engine/object.h"
#include "engine/types.h"

namespace fg {

class ParticleEffect : public Component {
 public:
  struct Particle {
    Vec2 position;  // local: world units, or reference pixels with y down under a screen
    Vec2 velocity;
    float age = 0;
    int picture = -1;  // index into `pictures`, -1: a plain square
  };

  std::vector<PictureRef> pictures;  // each particle takes one at random; none: squares
  float duration = 1.0f;             // seconds of emission per run (per cycle when looping)
  bool loop = false;                 // starts a new cycle, with its burst, when one ends
  float rate = 10.0f;                // particles per second while emitting
  int burst = 0;                     // particles thrown out at the start of each cycle
  float lifetime = 1.0f;             // seconds a particle lives
  float speed = 5.0f;                // units (or pixels) per second
  float speedVariation = 0.0f;       // 0..1: speeds spread down to speed * (1 - variation)
  float spread = 360.0f;             // degrees of the cone particles leave in
  float direction = 90.0f;           // degrees, the cone's middle; 90 is up
  float gravity = 0.0f;              // units (or pixels) per second squared, downwards
  float size = 0.5f;                 // a particle's width and height at birth
  float endSize = -1.0f;             // at death; negative: the same as `size`
  Color startColor = Color::White();
  Color endColor{255, 255, 255, 0};
  bool playOnShow = false;           // Play() when the object is created active or shown again

  ParticleEffect();
  void Describe(Fields& f) override;
  void Created() override;
  void EveryFrame() override;

  // Starts a run with its burst. While the effect still plays (see isPlaying) this does
  // nothing: the run goes on as it was, with no new burst and no fresh emission time. Once
  // the effect has finished, Play starts it again.
  void Play();
  // Stops emitting; the particles already out live their lifetime, and until the last of
  // them is gone the effect still plays.
  void Stop();
  // The effect plays while it emits or any of its particles is alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int liveCount() const { return static_cast<int>(particles_.size()); }
  // Particles thrown out since the component was made.
  std::uint64_t emittedCount() const { return emitted_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Whether the effect works in reference pixels under a screen.
  bool onScreen() const;
  // The point particle positions are relative to: a world position, or the centre of the
  // object's screen rectangle in reference pixels.
  Vec2 origin() const;
  // A particle's size and colour at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  void Emit(int count);
  void Seed();

  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool emitting_ = false;
  double cycleTime_ = 0;  // seconds into the current cycle
  double owed_ = 0;       // fractional particles owed by the rate
  std::uint64_t emitted_ = 0;
  std::uint64_t lastFrame_ = 0;  // the frame this effect last ran in; 0: never
};

}  // namespace fg
