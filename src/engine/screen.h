#pragma once
// Screen elements: screens (objects carrying Screen) hold elements laid out in reference
// pixels; images, text labels and buttons. They are drawn above the world, in hierarchy
// order, and a tap over one never reaches the world.
#include <functional>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

// The root of a screen; screens with a larger order are drawn above the others.
class Screen : public Component {
 public:
  int order = 0;
  void Describe(Fields& f) override { f.Field("order", order); }
};

// Something drawn on a screen; takes pointer events when raycastTarget is set.
class ScreenElement : public Component {
 public:
  bool raycastTarget = true;
};

class Image : public ScreenElement {
 public:
  PictureRef picture;
  Color color = Color::White();
  void Describe(Fields& f) override;
  void SetPicture(const std::string& name) { picture.name = name; }
};

class Text : public ScreenElement {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 48;
  std::string align = "center";
  bool bold = true;
  // A rim of this many pixels in outlineColor around the glyphs, so that a label stays
  // legible whatever is drawn behind it (0: none).
  int outline = 0;
  Color outlineColor{36, 22, 48, 255};
  // A picture filling the element behind the text, only while there is text to show, so
  // that a display that empties leaves no blank plate behind.
  PictureRef plate;
  void Describe(Fields& f) override;
};

class Button : public ScreenElement {
 public:
  std::vector<ClickBinding> onClick;
  bool interactable = true;
  void Describe(Fields& f) override;
  // A click listener bound by code.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Runs the scene data's bindings, then the listeners bound by code.
  void Click();
  int clicks() const { return clicks_; }

 private:
  std::vector<std::function<void()>> listeners_;
  int clicks_ = 0;
};

// The screen an object belongs to (nullptr when it is not under a Screen).
Screen* ScreenOf(const Object& object);

}  // namespace fg
