/*
 * Turns an asset folder's JSON lists into lookups from a name to a scene, picture, picture set,
 * sound or template. LoadFrom fills the maps, and the lookups then read them. Scenes are held as
 * functions that read their file when asked, while template files are parsed during the load. An
 * unknown scene name throws SceneError; the other lookups answer with an empty value.
 */
#include "platform/scene_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fg {
namespace {

// The cast to unsigned char matters: tolower is undefined for a negative char, which bytes above
// 127 can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// An empty JSON path is shown as "/" but kept empty in path_, so a missing menu.json reads
// "menu.json: /: cannot open the file".
SceneError::SceneError(const std::string& file, const std::string& jsonPath, const std::string& message)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message), file_(file), path_(jsonPath) {}

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw SceneError(file.string(), "", "cannot open the file");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneError(file.string(), "", std::string("not valid JSON: ") + e.what());
  }
}

// Each list file and the template folder may be absent, but a list that is there must have its
// main key, or at() throws the JSON library's own exception. Nothing is cleared first: a second
// load adds to the maps and replaces equal names.
void Catalog::LoadFrom(const std::filesystem::path& assetDir) {
  namespace fs = std::filesystem;
  // Set before any scene is added, because AddSceneFile makes its labels relative to it.
  assetDir_ = assetDir;
  const fs::path catalogDir = assetDir / "catalog";
  if (fs::exists(catalogDir / "scenes.json")) {
    auto j = ReadJsonFile(catalogDir / "scenes.json");
    for (auto& [name, file] : j.at("scenes").items()) AddSceneFile(name, assetDir / file.get<std::string>());
  }
  if (fs::exists(catalogDir / "pictures.json")) {
    auto j = ReadJsonFile(catalogDir / "pictures.json");
    for (auto& [name, file] : j.at("pictures").items()) pictures_[name] = assetDir / file.get<std::string>();
    // Runs after the plain pictures are in the map, since members are looked up there by path.
    if (j.contains("sets")) {
      for (auto& [name, files] : j.at("sets").items()) {
        std::vector<std::string> members;
        for (auto& f : files) {
          const fs::path full = assetDir / f.get<std::string>();
          // Sets list files; members are the catalog names of those files.
          std::string member;
          // There is no early exit, so when several names share the file, the last one met is
          // taken.
          for (auto& [pname, pfile] : pictures_)
            if (pfile == full) member = pname;
          // A file without a name gets one from its set: "art/gold.png" in set "coins" becomes
          // "coins/gold", which PictureFile then finds too.
          if (member.empty()) {
            member = name + "/" + full.stem().string();
            pictures_[member] = full;
          }
          members.push_back(member);
        }
        sets_[name] = std::move(members);
      }
    }
  }
  if (fs::exists(catalogDir / "sounds.json")) {
    auto j = ReadJsonFile(catalogDir / "sounds.json");
    for (auto& [name, file] : j.at("sounds").items()) sounds_[name] = assetDir / file.get<std::string>();
  }
  const fs::path templateDir = assetDir / "templates";
  if (fs::exists(templateDir)) {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(templateDir))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting settles which file wins when two share a stem. Of
    // a/door.json and b/door.json, both named "door", the second stays.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      auto j = ReadJsonFile(f);
      if (!j.contains("object")) throw SceneError(f.string(), "", "a template file holds one object under \"object\"");
      AddTemplate(f.stem().string(), j.at("object"), fs::relative(f, assetDir).string());
    }
  }
}

// Fills both maps together, which Scene relies on. Of names differing only in case, the last added
// answers lookups.
void Catalog::AddScene(const std::string& name, std::function<SceneSource()> source) {
  scenes_[name] = std::move(source);
  lowerNames_[Lower(name)] = name;
}

void Catalog::AddSceneFile(const std::string& name, const std::filesystem::path& file) {
  const std::string label = assetDir_.empty() ? file.string() : std::filesystem::relative(file, assetDir_).string();
  // Captured by value, as the function outlives this call. The file is read anew on each call, so
  // a broken scene shows when it is asked for, not at load.
  AddScene(name, [file, label] { return SceneSource{label, ReadJsonFile(file)}; });
}

void Catalog::AddTemplate(const std::string& name, nlohmann::json object, const std::string& file) {
  // Fresh data each time: replacing a template leaves pointers already handed out on the earlier
  // object.
  auto data = std::make_shared<TemplateData>();
  data->name = name;
  data->file = file;
  data->object = std::move(object);
  templates_[name] = std::move(data);
}

std::string Catalog::SceneName(const std::string& name) const {
  auto it = lowerNames_.find(Lower(name));
  return it == lowerNames_.end() ? std::string() : it->second;
}

SceneSource Catalog::Scene(const std::string& name) const {
  const std::string canonical = SceneName(name);
  if (canonical.empty()) throw SceneError("catalog", "", "no scene named \"" + name + "\"");
  return scenes_.at(canonical)();
}

std::vector<std::string> Catalog::SceneNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : scenes_) names.push_back(name);
  return names;
}

TemplateRef Catalog::Template(const std::string& name) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) return {};
  return TemplateRef{name, it->second};
}

std::vector<std::string> Catalog::TemplateNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : templates_) names.push_back(name);
  return names;
}

// The pointers share the catalog's own data, so marking one checked drops it from the next call's
// result.
std::vector<std::shared_ptr<TemplateData>> Catalog::UncheckedTemplates() const {
  std::vector<std::shared_ptr<TemplateData>> out;
  for (auto& [_, data] : templates_)
    if (!data->checked) out.push_back(data);
  return out;
}

std::filesystem::path Catalog::PictureFile(const std::string& name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? std::filesystem::path() : it->second;
}

// An unknown set and a set without files both give an empty list.
std::vector<std::string> Catalog::PictureSet(const std::string& name) const {
  auto it = sets_.find(name);
  return it == sets_.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> Catalog::PictureNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : pictures_) names.push_back(name);
  return names;
}

std::filesystem::path Catalog::SoundFile(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? std::filesystem::path() : it->second;
}

}  // namespace fg
