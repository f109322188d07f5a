#pragma once
// Scene and template files: JSON documents describing object trees.
//
//   { "objects": [ { "name": "Board", "tag": "background", "active": true,
//                    "position": [0, 0, 0], "rect": [0, 0, 1080, 1920],
//                    "components": [ { "type": "InitGlassLv10", "glass": "Glass" } ],
//                    "children": [ ... ] } ] }
//
// A template file holds one object under "object". Component fields are the names that
// the component's Describe() lists; object references are paths of object names from a
// root object of the same file ("Canvas/Bar/Undo"); templates, pictures and sounds are
// catalog names.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/catalog.h"

namespace fg {

struct TemplateData {
  std::string name;
  std::string file;  // for error messages
  nlohmann::json object;
  // Built once against the registry without error (the loader checks every template
  // before the first scene that follows its addition).
  bool checked = false;
};

// What a scene is made of: its file name (for messages) and its document.
struct SceneSource {
  std::string file;
  nlohmann::json document;
};

// Reads a JSON document; any fault of its text is a SceneError naming the file (by `label`
// when one is given, else by its path).
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& label = "");
// The same for a file that an entry of another file names (a catalog's scene, a board's
// layout): a file that cannot be read (not there, no regular file) is blamed on the entry,
// and the message names the file; a fault of its text is blamed on the file itself.
nlohmann::json ReadNamedJsonFile(const std::filesystem::path& file, const std::string& label, const JsonEntry& namedBy);
// The same for a text already read; `label` names it in the error.
nlohmann::json ParseJsonText(std::string_view text, const std::string& label);

// The member `key` of the object `j`, found at `path` of `file`: a SceneError naming the
// file and the JSON path when `j` is no object or has no such member.
const nlohmann::json& Member(const std::string& file, const nlohmann::json& j, const std::string& path, const char* key);

}  // namespace fg
