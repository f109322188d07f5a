/*
 * Turns the runtime's object tree into a flat list of draw commands. WriteFrame makes a
 * short-lived FrameWriter, whose Write walks the tree once to gather sprites, effects and screen
 * roots, then sorts them and lets the helpers append to the shared list. The order of those calls
 * is therefore the order of drawing. World things are placed through WorldToScreen and
 * PixelsPerUnit, while screen elements use their ScreenRect as it is.
 */
#include "engine/frame_list.h"

#include <algorithm>
#include <utility>

#include "engine/object.h"
#include "engine/particles.h"
#include "engine/pictures.h"
#include "engine/runtime.h"
#include "engine/screen.h"

namespace fg {
namespace {

using Command = DrawCommand;

// Holds references only, so it must not outlive the arguments of WriteFrame.
class FrameWriter {
 public:
  FrameWriter(Runtime& runtime, const FrameOptions& options, std::vector<Command>& commands)
      : runtime_(runtime), options_(options), commands_(commands) {}
  void Write();

 private:
  void DrawPicture(const std::string& name, const Rect& rect, Color tint, bool steady = true,
                   Command::Counts counts = Command::Counts::None);
  void FillRect(const Rect& rect, Color color, Command::Counts counts = Command::Counts::None);
  void DrawText(const Text& text, const Rect& rect);
  void DrawParticles(const ParticleEffect& effect);
  void DrawScreenTree(const Object& object);

  Runtime& runtime_;
  const FrameOptions& options_;
  std::vector<Command>& commands_;
};

void FrameWriter::DrawPicture(const std::string& name, const Rect& rect, Color tint, bool steady,
                              Command::Counts counts) {
  Command c;
  c.kind = Command::Kind::Picture;
  c.counts = counts;
  c.steady = steady;
  c.rect = rect;
  c.color = tint;
  c.name = name;
  commands_.push_back(std::move(c));
}

void FrameWriter::FillRect(const Rect& rect, Color color, Command::Counts counts) {
  Command c;
  c.kind = Command::Kind::Fill;
  c.counts = counts;
  c.rect = rect;
  c.color = color;
  commands_.push_back(std::move(c));
}

void FrameWriter::DrawText(const Text& text, const Rect& rect) {
  // A label that would show nothing leaves no command at all, so a change to it does not make two
  // frames compare unequal.
  if (!options_.texts || text.text.empty() || text.fontSize <= 0 || text.color.a == 0) return;
  Command c;
  c.kind = Command::Kind::Label;
  c.rect = {rect.x, rect.y, rect.w, rect.h};
  c.color = text.color;
  c.text = text.text;
  c.fontSize = text.fontSize;
  c.bold = text.bold;
  c.align = text.align;
  c.outline = text.outline;
  c.outlineColor = text.outlineColor;
  commands_.push_back(std::move(c));
}

void FrameWriter::DrawParticles(const ParticleEffect& effect) {
  const bool screen = effect.onScreen();
  const Vec2 origin = effect.origin();
  // Sizes on a screen are taken as pixels already. In the world a size of 0.5 at 100 pixels per
  // unit becomes 50.
  const float scale = screen ? 1.0f : runtime_.PixelsPerUnit();
  for (const ParticleEffect::Particle& p : effect.particles()) {
    const float size = effect.SizeOf(p) * scale;
    const Color color = effect.ColorOf(p);
    // In the world the offset is added in world units before the conversion; on a screen it is
    // added to the origin directly.
    const Vec2 at = screen ? Vec2{origin.x + p.position.x, origin.y + p.position.y}
                           : runtime_.WorldToScreen({origin.x + p.position.x, origin.y + p.position.y});
    // The particle's position is its centre, while a rect starts at its corner: centre 300 with
    // size 50 starts at 275.
    const Rect rect{at.x - size / 2, at.y - size / 2, size, size};
    // An index outside the effect's pictures, negative ones included, gives a plain square in the
    // particle's colour.
    if (p.picture >= 0 && p.picture < static_cast<int>(effect.pictures.size())) {
      DrawPicture(effect.pictures[static_cast<std::size_t>(p.picture)].name, rect, color, false,
                  Command::Counts::Particle);
    } else {
      FillRect(rect, color, Command::Counts::Particle);
    }
  }
}

// Returning before the recursion hides everything below an inactive element, even children that
// are active themselves.
void FrameWriter::DrawScreenTree(const Object& object) {
  if (!object.activeSelf()) return;
  const Rect rect = object.ScreenRect();
  // An element's image goes under its text, and its particles over both.
  for (const Image* image : object.GetAll<Image>()) {
    if (image->picture.name.empty()) {
      FillRect(rect, image->color, Command::Counts::Image);
    } else {
      DrawPicture(image->picture.name, rect, image->color, true, Command::Counts::Image);
    }
  }
  for (const Text* text : object.GetAll<Text>()) {
    // The plate depends on there being words, so emptying a text takes its plate away too.
    if (!text->plate.name.empty() && !text->text.empty()) DrawPicture(text->plate.name, rect, Color::White());
    DrawText(*text, rect);
  }
  for (const ParticleEffect* effect : object.GetAll<ParticleEffect>()) DrawParticles(*effect);
  // A screen nested in this one is drawn here, at its place in the hierarchy; its own order plays
  // no part.
  for (std::size_t i = 0; i < object.childCount(); ++i) DrawScreenTree(*object.child(i));
}

void FrameWriter::Write() {
  struct WorldSprite {
    float z;
    std::size_t rank;
    const Sprite* sprite;
    Vec3 position;
  };
  struct ScreenRoot {
    int order;
    std::size_t rank;
    const Object* object;
  };
  std::vector<WorldSprite> sprites;
  std::vector<const ParticleEffect*> effects;
  std::vector<ScreenRoot> screens;
  std::size_t rank = 0;
  // One walk over the active objects, in hierarchy order.
  auto visit = [&](auto& self, const Object& o, bool underScreen) -> void {
    if (!o.activeSelf()) return;
    // Numbers the active objects with parents before children, which later settles ties between
    // sprites of equal z.
    ++rank;
    const Screen* screen = o.Get<Screen>();
    // Only the outermost screen is gathered. DrawScreenTree reaches nested ones through their
    // parents, so gathering them here would draw them twice.
    if (screen && !underScreen) screens.push_back({screen->order, rank, &o});
    const bool inScreen = underScreen || screen;
    for (const auto& component : o.components()) {
      if (const auto* sprite = dynamic_cast<const Sprite*>(component.get())) {
        if (!inScreen) sprites.push_back({o.position().z, rank, sprite, o.position()});
      } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
        if (!inScreen) effects.push_back(effect);
      }
    }
    // A lambda cannot name itself, so it is handed to itself as an argument to recurse.
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i), inScreen);
  };
  for (Object* root : runtime_.Roots()) visit(visit, *root, false);

  // Larger z first, so that smaller z is drawn over it.
  std::stable_sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.rank < b.rank;
  });
  const float scale = runtime_.PixelsPerUnit();
  auto rectOf = [&](const WorldSprite& s) {
    const Vec2 c = runtime_.WorldToScreen({s.position.x, s.position.y});
    // A negative size keeps the sprite centred: centre 500 with width -100 gives x 550 and width
    // -100, the same area mirrored.
    const float w = s.sprite->size.x * scale, h = s.sprite->size.y * scale;
    return Rect{c.x - w / 2, c.y - h / 2, w, h};
  };

  // The frame written down: the clearing first (naming the first sprite, a background that
  // may leave nothing to clear), then the world's sprites and particles, then the screens.
  commands_.clear();
  Command clear;
  clear.kind = Command::Kind::Clear;
  // Sprites without a picture are passed over here as in the drawing loop below, so the one named
  // is the first really drawn.
  const auto first = std::find_if(sprites.begin(), sprites.end(),
                                  [](const WorldSprite& s) { return !s.sprite->picture.name.empty(); });
  if (first != sprites.end()) {
    clear.name = first->sprite->picture.name;
    clear.rect = rectOf(*first);
    clear.color = first->sprite->color;
  }
  commands_.push_back(std::move(clear));
  for (const WorldSprite& s : sprites)
    if (!s.sprite->picture.name.empty())
      DrawPicture(s.sprite->picture.name, rectOf(s), s.sprite->color, true, Command::Counts::Sprite);
  for (const ParticleEffect* effect : effects) DrawParticles(*effect);
  // The stable sort keeps screens of equal order as the walk found them, so the later one in the
  // hierarchy ends on top.
  std::stable_sort(screens.begin(), screens.end(),
                   [](const ScreenRoot& a, const ScreenRoot& b) { return a.order < b.order; });
  for (const ScreenRoot& s : screens) DrawScreenTree(*s.object);
}

}  // namespace

void WriteFrame(Runtime& runtime, const FrameOptions& options, std::vector<DrawCommand>& commands) {
  FrameWriter(runtime, options, commands).Write();
}

}  // namespace fg
