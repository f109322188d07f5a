/*
 * Simulates short-lived particles on the CPU. Play opens a run with a burst, and EveryFrame then
 * moves and ages the live particles, removes the expired ones and emits what the rate owes for the
 * frame. Stop or the end of a run that does not loop only ends emission, so the effect counts as
 * playing until its list is empty. Size and colour are not stored but derived from a particle's
 * age when asked for.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime.h"
#include "engine/screen.h"

namespace fg {
namespace {

// Rates times frame times are summed in doubles; this keeps 0.5 + 0.5 from landing just
// under one particle.
constexpr double kCountSlack = 1e-6;

// Works in floats so that b may be below a: from 255 to 0 at t 0.5 gives 127.5, rounded to 128.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
  const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

ParticleEffect::ParticleEffect() {
  Expose("Play", [this] { Play(); });
  Expose("Stop", [this] { Stop(); });
}

void ParticleEffect::Describe(Fields& f) {
  f.Field("pictures", pictures);
  f.Field("duration", duration);
  f.Field("loop", loop);
  f.Field("rate", rate);
  f.Field("burst", burst);
  f.Field("lifetime", lifetime);
  f.Field("speed", speed);
  f.Field("speedVariation", speedVariation);
  f.Field("spread", spread);
  f.Field("direction", direction);
  f.Field("gravity", gravity);
  f.Field("size", size);
  f.Field("endSize", endSize);
  f.Field("startColor", startColor);
  f.Field("endColor", endColor);
  f.Field("playOnShow", playOnShow);
}

void ParticleEffect::Seed() {
  if (seeded_) return;
  // Done on first use, not in the constructor, because the runtime and the sequence are not set
  // until the component is attached. The 64-bit sequence goes in as two halves, since a seed_seq
  // keeps 32 bits of each value.
  std::seed_seq seq{runtime().options().seed, static_cast<std::uint32_t>(sequence()),
                    static_cast<std::uint32_t>(sequence() >> 32)};
  rng_.seed(seq);
  seeded_ = true;
}

void ParticleEffect::Created() {
  if (playOnShow) Play();
}

void ParticleEffect::Play() {
  if (isPlaying()) return;
  Seed();
  emitting_ = true;
  cycleTime_ = 0;
  owed_ = 0;
  Emit(burst);
}

void ParticleEffect::Stop() { emitting_ = false; }

bool ParticleEffect::onScreen() const { return ScreenOf(object()) != nullptr; }

Vec2 ParticleEffect::origin() const {
  if (onScreen()) {
    const Rect r = object().ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  const Vec3 p = object().position();
  return {p.x, p.y};
}

float ParticleEffect::SizeOf(const Particle& p) const {
  const float end = endSize < 0 ? size : endSize;
  // A lifetime of zero counts as fully aged, which avoids a division by zero. With size 0.5 and
  // endSize 0.1, a particle halfway through its life measures 0.3.
  const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
  return size + (end - size) * t;
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
  return {Mix(startColor.r, endColor.r, t), Mix(startColor.g, endColor.g, t), Mix(startColor.b, endColor.b, t),
          Mix(startColor.a, endColor.a, t)};
}

void ParticleEffect::Emit(int count) {
  if (count <= 0) return;
  Seed();
  const bool screen = onScreen();
  std::uniform_real_distribution<float> cone(-spread / 2, spread / 2);
  // A factor on the speed: variation 0.25 draws from 0.75 to 1, so speed 5 gives 3.75 to 5. The
  // clamp keeps the lower bound within 0 to 1.
  std::uniform_real_distribution<float> pace(1.0f - std::clamp(speedVariation, 0.0f, 1.0f), 1.0f);
  // The upper bound stays at 0 for an empty list, as a range from 0 to -1 is not valid; nothing is
  // drawn from it then.
  std::uniform_int_distribution<int> pick(0, std::max(0, static_cast<int>(pictures.size()) - 1));
  for (int i = 0; i < count; ++i) {
    const float degrees = direction + (spread > 0 ? cone(rng_) : 0.0f);
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float s = speed * pace(rng_);
    Particle p;
    // Direction 90 means up in both spaces, so the vertical part is negated on screen, where y
    // grows downwards.
    p.velocity = {std::cos(radians) * s, std::sin(radians) * s * (screen ? -1.0f : 1.0f)};
    p.picture = pictures.empty() ? -1 : pick(rng_);
    particles_.push_back(p);
  }
  emitted_ += static_cast<std::uint64_t>(count);
}

void ParticleEffect::EveryFrame() {
  const float dt = runtime().deltaTime();
  // If particles were still out when the effect was hidden, the Play below returns at once and
  // they carry on from where they stood.
  const std::uint64_t frame = runtime().frameCount();
  // A gap in the frames this effect ran in: it was hidden and has been shown again.
  if (playOnShow && lastFrame_ != 0 && frame > lastFrame_ + 1) Play();
  lastFrame_ = frame;

  const float fall = gravity * dt * (onScreen() ? 1.0f : -1.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += fall;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
  }
  // Comes before the emission below, so new particles start at age 0 and are neither moved nor
  // removed in the frame that made them.
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });

  // A frame may span several cycles. With duration 1, a looping effect at 0.75 and a frame of 0.5,
  // the first pass takes 0.25 and ends the cycle with a new burst; the second spends the other
  // 0.25 in the next cycle.
  double left = dt;
  while (emitting_ && left > 0) {
    // Play has already thrown the burst. Without this exit a looping effect would never leave the
    // loop, as each step would be 0.
    if (duration <= 0) {  // a burst and nothing more
      emitting_ = false;
      break;
    }
    const double step = std::clamp(static_cast<double>(duration) - cycleTime_, 0.0, left);
    owed_ += static_cast<double>(rate) * step;
    // The fraction carries over: rate 10 over 0.25 seconds owes 2.5, so 2 go out and 0.5 stays.
    // The slack can round up past what is owed, hence the floor of 0 on the next line.
    const double whole = std::floor(owed_ + kCountSlack);
    owed_ = std::max(0.0, owed_ - whole);
    Emit(static_cast<int>(whole));
    cycleTime_ += step;
    left -= step;
    if (cycleTime_ >= duration - kCountSlack) {
      if (loop) {
        cycleTime_ = 0;
        Emit(burst);
      } else {
        emitting_ = false;
      }
    }
  }
}

}  // namespace fg
