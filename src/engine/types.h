#pragma once
// Small value types shared by the engine layer and the game.
#include <cstdint>
#include <string>

namespace fg {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {255, 255, 255, 255}; }
  static constexpr Color Red() { return {255, 0, 0, 255}; }
};

// A screen element's layout rectangle in reference pixels (1080 x 1920 screen),
// relative to the top-left corner of its parent element.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool operator==(const Rect&) const = default;
};

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

}  // namespace fg
