/*
 * Keeps a tree of objects whose world values are worked out on demand: position, screen rectangle
 * and activity come from walking the parent links, so nothing cached goes stale when a parent
 * changes. Changes of flag, tag or tree shape are reported to the runtime, while a move goes to
 * the physics. Components pass their timed calls to the runtime by method name, and CallMethod
 * finds the function in the component's own table.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/runtime.h"

namespace fg {

// The weak pointer tells whether the object still lives, while the copied id outlasts it, so
// handles to a destroyed object still compare equal to each other. Null leaves the handle empty,
// with id 0.
ObjectRef::ObjectRef(Object* object) {
  if (object) {
    weak_ = object->weak_from_this();
    object_ = object;
    id_ = object->id();
  }
}

bool ObjectRef::operator==(const ObjectRef& o) const { return id_ == o.id_; }

void Component::EveryFrame() {
  noFrameStep_ = true;
  if (runtime_) runtime_->frameStepsFound_ = true;
}

void Component::Invoke(const std::string& name, float delay) { runtime_->Schedule(*this, name, delay, 0); }

void Component::InvokeRepeating(const std::string& name, float first, float every) {
  // Invoke passes a period of 0 for a single call, so a period of zero or less becomes a tiny
  // positive one here and still repeats.
  runtime_->Schedule(*this, name, first, every > 0 ? every : 1e-6);
}

void Component::CancelInvoke(const std::string& name) { runtime_->Cancel(*this, name); }

bool Component::IsInvoking(const std::string& name) const { return runtime_->IsScheduled(*this, name); }

bool Component::CallMethod(const std::string& name) {
  auto it = methods_.find(name);
  if (it == methods_.end()) return false;
  it->second();
  return true;
}

Object::Object(Runtime& runtime, std::uint64_t id, std::string name)
    : runtime_(&runtime), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInScene() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under a hidden parent the object's state in the scene does not change, so the flag is only
  // recorded. The flag is set before the runtime is told, so activeInScene() already gives the new
  // answer there.
  const bool parentActive = !parent_ || parent_->activeInScene();
  activeSelf_ = active;
  runtime_->ObjectsChanged();
  if (parentActive) runtime_->ActivationChanged(*this);
}

void Object::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  runtime_->ObjectsChanged();
}

Object* Object::child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

Object* Object::FindChild(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Offsets are simply added, with no rotation or scale: local x 2 under a parent at x 5 gives 7.
Vec3 Object::position() const {
  Vec3 p = local_;
  for (const Object* o = parent_; o; o = o->parent_) p = p + o->local_;
  return p;
}

void Object::SetPosition(const Vec3& world) {
  Vec3 parentWorld = parent_ ? parent_->position() : Vec3{};
  // Must come before MoveBody, which reads position() again for this object and its subtree.
  local_ = world - parentWorld;
  runtime_->physics().MoveBody(*this, world);
}

Rect Object::ScreenRect() const {
  // Without a rectangle of its own the object counts as the whole reference screen. Parents add
  // only their offsets: 10,20 inside a parent at 100,200 gives 110,220, with the size unchanged.
  Rect r = rect_.value_or(Rect{0, 0, kReferenceWidth, kReferenceHeight});
  for (const Object* o = parent_; o; o = o->parent_) {
    if (o->rect_) {
      r.x += o->rect_->x;
      r.y += o->rect_->y;
    }
  }
  return r;
}

Component* Object::GetByName(const std::string& className) const {
  for (const auto& c : components_)
    if (c->className_ == className) return c.get();
  return nullptr;
}

Component* Object::AttachComponent(std::shared_ptr<Component> component, const std::string& className) {
  Component* raw = component.get();
  runtime_->Attach(*this, std::move(component), className);
  return raw;
}

// Unlike SetActive and SetPosition, this neither announces an activation change nor moves a
// physics body.
void Object::SetInitialState(bool active, const Vec3& local) {
  activeSelf_ = active;
  local_ = local;
  runtime_->ObjectsChanged();
}

void Object::AddChild(std::shared_ptr<Object> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  runtime_->ObjectsChanged();
}

std::shared_ptr<Object> Object::DetachChild(Object* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  // This share keeps the object alive once the erase drops the parent's.
  std::shared_ptr<Object> owned = *it;
  children_.erase(it);
  owned->parent_ = nullptr;
  runtime_->ObjectsChanged();
  return owned;
}

void Object::ForEach(const std::function<void(Object&)>& visit) {
  visit(*this);
  // Children may be added while visiting; index rather than iterate.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEach(visit);
}

}  // namespace fg
