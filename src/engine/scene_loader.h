#pragma once
// Builds object trees from scene and template documents.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"

namespace fg {

class Runtime;

// Builds the roots of a scene document ({"objects": [...]}), binds their fields and
// physics, and runs the creation steps of the active ones. Every catalog template not yet
// checked is built first (and thrown away), so a fault in one shows before play. Throws
// SceneError.
std::vector<Object*> BuildScene(Runtime& runtime, const nlohmann::json& document, const std::string& file);

// Builds one object tree from a template's object at a world position.
Object* BuildTemplate(Runtime& runtime, const nlohmann::json& object, const std::string& file, const Vec3& position);

}  // namespace fg
