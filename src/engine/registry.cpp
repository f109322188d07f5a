/*
 * Looks up component classes by name or by type; an unregistered one gives null, order 0 or an
 * empty name.
 */
#include "engine/registry.h"

namespace fg {

std::shared_ptr<Component> Registry::Create(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.factory();
}

int Registry::OrderOf(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? 0 : it->second.order;
}

std::string Registry::NameOf(const Component& component) const {
  // `typeid` sees the object's real class through the base reference; classes added by factory
  // alone are not found.
  auto it = names_.find(std::type_index(typeid(component)));
  return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, _] : entries_) out.push_back(name);
  return out;
}

}  // namespace fg
