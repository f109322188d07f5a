/*
 * Lists the fields scene data may set on images, texts and buttons, runs a button's click, and
 * finds an object's screen.
 */
#include "engine/screen.h"

#include "engine/log.h"

namespace fg {

void Image::Describe(Fields& f) {
  f.Field("picture", picture);
  f.Field("color", color);
  f.Field("raycastTarget", raycastTarget);
}

void Text::Describe(Fields& f) {
  f.Field("text", text);
  f.Field("color", color);
  f.Field("fontSize", fontSize);
  f.Choice("align", align, {"left", "center", "right"});
  f.Field("bold", bold);
  f.Field("outline", outline);
  f.Field("outlineColor", outlineColor);
  f.Field("plate", plate);
  f.Field("raycastTarget", raycastTarget);
}

void Button::Describe(Fields& f) {
  f.Field("onClick", onClick);
  f.Field("interactable", interactable);
  f.Field("raycastTarget", raycastTarget);
}

void Button::Click() {
  if (!interactable) return;
  // Counted before the handlers run, so one that reads clicks() already sees this click.
  ++clicks_;
  // Copies: a handler may load a scene or rebind the listeners.
  auto bindings = onClick;
  auto listeners = listeners_;
  for (const ClickBinding& b : bindings) {
    Object* target = b.target.get();
    if (!target) continue;
    // Looked up by name at each click; a failed lookup only logs, and the remaining bindings still
    // run.
    Component* c = target->GetByName(b.component);
    if (!c || !c->CallMethod(b.method)) LogWarning("button has no method " + b.component + "." + b.method);
  }
  for (auto& l : listeners) l();
}

// The walk starts at the object itself, so the nearest Screen wins, its own included.
Screen* ScreenOf(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (Screen* s = o->Get<Screen>()) return s;
  return nullptr;
}

}  // namespace fg
