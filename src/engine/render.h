#pragma once
// Drawing: the world's sprites by z (smaller z in front), then the screens in hierarchy
// order, onto a window or an offscreen target of the reference size.
namespace fg {

class Runtime;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(Runtime& runtime) = 0;
};

}  // namespace fg
