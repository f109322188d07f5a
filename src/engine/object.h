#pragma once
// Objects and components: the tree a scene is made of.
//
// An object has a name, a tag, its own active flag, a parent and ordered children, a
// position and its components. It is active in the scene only when it and all its parents
// are active. Objects are owned by the runtime; everybody else holds weak ObjectRefs, so a
// destroyed object is never reached through a kept reference.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/types.h"

namespace fg {

class Runtime;
class Object;
class Component;
class Fields;
struct ColliderRef;

// A weak handle to an object.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* object);  // NOLINT: references are made from objects everywhere
  // Asks whether the object is still there without taking a share of it: the runtime
  // holds the only owning reference and destroys objects on the game thread only.
  Object* get() const { return weak_.expired() ? nullptr : object_; }
  Object* operator->() const { return get(); }
  explicit operator bool() const { return alive(); }
  // Asks without taking a share of the object (the runtime holds the only owning one).
  bool alive() const { return !weak_.expired(); }
  bool operator==(const ObjectRef& o) const;
  // True when this handle was made from an object (alive or not).
  bool empty() const { return weak_.expired() && id_ == 0; }

 private:
  std::weak_ptr<Object> weak_;
  Object* object_ = nullptr;
  std::uint64_t id_ = 0;
};

// A weak handle to a component of an object.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component);  // NOLINT
  T* get() const { return owner_.alive() ? component_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectRef owner_;
  T* component_ = nullptr;
};

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The creation step: when the object is created active, else when it is first shown.
  virtual void Created() {}
  // Once, before the component's first frame, only while its object is active.
  virtual void BeforeFirstFrame() {}
  // Every frame while the object is active. A class without a frame step of its own is
  // marked by this one at its first frame and then passed over (an override must not call
  // it).
  virtual void EveryFrame();
  // Another collider entered or left a trigger collider of this object.
  virtual void TriggerEnter(const ColliderRef& other) {}
  virtual void TriggerLeave(const ColliderRef& other) {}
  // The player tapped a collider of this object.
  virtual void Tapped() {}
  // The public fields that scene data may set.
  virtual void Describe(Fields& fields) {}

  // The owning object. Only valid while objectAlive(): a component can outlive its object
  // when a service (the advertising service's listener list) still holds it.
  Object& object() const { return *object_; }
  bool objectAlive() const { return self_.alive(); }
  Runtime& runtime() const { return *runtime_; }

  // Runs the method registered under `name` after `delay` game seconds.
  void Invoke(const std::string& name, float delay);
  // Runs it after `first` seconds, then every `every` seconds.
  void InvokeRepeating(const std::string& name, float first, float every);
  // Cancels pending calls of `name` (every pending call when the name is empty).
  void CancelInvoke(const std::string& name = {});
  bool IsInvoking(const std::string& name) const;

  // Calls a method registered by name now. Returns false when there is none.
  bool CallMethod(const std::string& name);
  bool HasMethod(const std::string& name) const { return methods_.count(name) != 0; }

  // The name under which the class is registered (e.g. "NavigationController").
  const std::string& className() const { return className_; }
  int executionOrder() const { return executionOrder_; }

  bool created() const { return created_; }
  bool started() const { return started_; }
  std::uint64_t sequence() const { return sequence_; }

 protected:
  // Registers a method that scene data (buttons) and Invoke can call by name.
  void Expose(const std::string& name, std::function<void()> method) { methods_[name] = std::move(method); }

 private:
  friend class Object;
  friend class Runtime;
  Object* object_ = nullptr;
  ObjectRef self_;
  Runtime* runtime_ = nullptr;
  std::string className_;
  int executionOrder_ = 0;
  bool created_ = false;
  bool started_ = false;
  bool noFrameStep_ = false;
  std::uint64_t sequence_ = 0;
  std::map<std::string, std::function<void()>> methods_;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(Runtime& runtime, std::uint64_t id, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint64_t id() const { return id_; }
  Runtime& runtime() const { return *runtime_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  // A change of tag counts as a change to the objects.
  void SetTag(std::string tag);

  bool activeSelf() const { return activeSelf_; }
  bool activeInScene() const;
  // Shows or hides the object (and with it its subtree).
  void SetActive(bool active);

  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  // Child by index, nullptr when out of range.
  Object* child(std::size_t index) const;
  Object* FindChild(const std::string& name) const;
  const std::vector<std::shared_ptr<Object>>& children() const { return children_; }

  // World position (x, y, z).
  Vec3 position() const;
  // Moves the object; a physics body on it is moved along, woken and stopped.
  void SetPosition(const Vec3& world);
  const Vec3& localPosition() const { return local_; }

  // Screen elements carry a layout rectangle.
  const std::optional<Rect>& rect() const { return rect_; }
  void SetRect(const Rect& r) { rect_ = r; }
  // The rectangle in screen reference pixels (parents' offsets added).
  Rect ScreenRect() const;

  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Finds a component by its registered class name.
  Component* GetByName(const std::string& className) const;
  // Adds a component at run time; it is created at once when the object is active.
  template <class T>
  T* Add() {
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    AttachComponent(std::move(owned), "");
    return raw;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Shared ownership of one of this object's components (for services that keep it).
  template <class T>
  std::shared_ptr<T> Share(T* component) const {
    for (const auto& c : components_)
      if (c.get() == component) return std::shared_ptr<T>(c, component);
    return nullptr;
  }

  bool destroyPending() const { return destroyPending_; }
  bool survivesLoads() const { return survivesLoads_; }

  // Engine internals.
  void SetInitialState(bool active, const Vec3& local);
  Component* AttachComponent(std::shared_ptr<Component> component, const std::string& className);
  void AddChild(std::shared_ptr<Object> child);
  std::shared_ptr<Object> DetachChild(Object* child);
  void ForEach(const std::function<void(Object&)>& visit);

 private:
  friend class Runtime;
  friend class Physics;
  Runtime* runtime_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool survivesLoads_ = false;
  Object* parent_ = nullptr;
  std::vector<std::shared_ptr<Object>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  Vec3 local_;
  std::optional<Rect> rect_;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : owner_(component ? &component->object() : nullptr), component_(component) {}

}  // namespace fg
