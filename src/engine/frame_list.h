#pragma once
// A frame written down as the list of what it draws, in the order drawn (each picture,
// fill and text with its place, size and colour), before anything is drawn:
// the world's sprites (those not under a screen), larger z first so that smaller z ends in
// front (ties in hierarchy order); the world's particle effects; then every screen that is
// active and not nested in another screen, in ascending order, each element in hierarchy
// order (parent before children): its image, its text, its particles.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"

namespace fg {

class Runtime;

// One thing a frame draws.
struct DrawCommand {
  enum class Kind : std::uint8_t { Clear, Picture, Fill, Label };
  // Which of the frame's figures a picture counts in when it is drawn.
  enum class Counts : std::uint8_t { None, Sprite, Image, Particle };
  Kind kind = Kind::Fill;
  Counts counts = Counts::None;
  // Drawn at this size on other frames too (not a particle).
  bool steady = true;
  Rect rect;  // in reference pixels; a negative width or height draws the picture mirrored
  Color color;
  std::string name;  // the picture (Clear: the first sprite's, which may cover the target)
  // A label's text and looks.
  std::string text;
  int fontSize = 0, outline = 0;
  bool bold = false;
  std::string align;
  Color outlineColor;
  // Every field counts: a frame that compares equal to the one on the screen is not drawn
  // again.
  bool operator==(const DrawCommand&) const = default;
};

struct FrameOptions {
  // Texts can be drawn.
  bool texts = true;
};

// Writes the runtime's present frame down into `commands` (emptied first): the clearing
// first, then what is drawn over it.
void WriteFrame(Runtime& runtime, const FrameOptions& options, std::vector<DrawCommand>& commands);

}  // namespace fg
