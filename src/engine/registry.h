#pragma once
// Maps the class names that scene data uses to component classes, with each class's
// execution order: within a frame, components with a smaller order run their steps first.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object.h"

namespace fg {

class Registry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;

  template <class T>
  void Add(const std::string& name, int executionOrder = 0) {
    entries_[name] = {[] { return std::make_shared<T>(); }, executionOrder};
    names_[std::type_index(typeid(T))] = name;
  }
  // A class registered under several names, each making it with its own data; its
  // components carry the name they were made under.
  void Add(const std::string& name, Factory factory, int executionOrder = 0) {
    entries_[name] = {std::move(factory), executionOrder};
  }
  // The registered name of a component's class, or empty.
  std::string NameOf(const Component& component) const;
  std::vector<std::string> Names() const;
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }
  std::shared_ptr<Component> Create(const std::string& name) const;
  int OrderOf(const std::string& name) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Factory factory;
    int order = 0;
  };
  std::map<std::string, Entry> entries_;
  std::map<std::type_index, std::string> names_;
};

// Registers the engine's own components (bodies, colliders, sprites, screen elements,
// audio sources, particle effects).
void RegisterEngineComponents(Registry& registry);

}  // namespace fg
