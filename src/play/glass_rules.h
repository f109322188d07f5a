#pragma once
// The rules that every glass script follows, the levels' and the tutorial's alike.
#include <cstddef>

#include "engine/object.h"

namespace fg {

// A glass holds four fruits.
inline constexpr std::size_t kGlassCapacity = 4;

// Seconds after a glass's first frame before it checks its contents (then every frame).
inline constexpr double kGlassCheckDelay = 2.0;

// Whether a lifted fruit may drop into a glass that holds `count` fruits with `top` on top
// (null when the top fruit is gone): into an empty glass, or onto its own kind while the
// glass has room.
inline bool DropAccepted(const Object& fruit, std::size_t count, const Object* top) {
  return count == 0 || (top && fruit.tag() == top->tag() && count < kGlassCapacity);
}

}  // namespace fg
