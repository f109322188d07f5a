#pragma once
// The packaged catalog of scenes, templates, pictures and sounds, by name, and the fault a
// scene or template file is refused with. The documents themselves are JSON (scene_file.h):
// this header names the JSON type alone, so that what includes the runtime does not compile
// the JSON library.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fields.h"

namespace fg {

// A fault in a scene or template file, raised when the file loads (a template, which needs
// the game's components registered, when the first scene after its addition opens).
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& file, const std::string& jsonPath, const std::string& message);
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return path_; }

 private:
  std::string file_, path_;
};

struct TemplateData;
struct SceneSource;

// The catalog's files, as messages name them.
inline constexpr const char* kScenesCatalog = "catalog/scenes.json";
inline constexpr const char* kPicturesCatalog = "catalog/pictures.json";
inline constexpr const char* kSoundsCatalog = "catalog/sounds.json";

// An entry of a packaged file: the file and the entry's JSON path.
struct JsonEntry {
  std::string file, path;
};

// The packaged catalog: scenes by name (matched without regard to case), templates,
// pictures and sounds by name. Names read from outside are only ever looked up here.
class Catalog {
 public:
  // Reads assets/catalog/*.json and every template under assets/templates/.
  void LoadFrom(const std::filesystem::path& assetDir);

  void AddScene(const std::string& name, std::function<SceneSource()> source);
  // A scene read from its file when it opens; `namedBy`, the entry that names the file, is
  // blamed when the file cannot be read (see ReadNamedJsonFile).
  void AddSceneFile(const std::string& name, const std::filesystem::path& file, const JsonEntry& namedBy = {});
  void AddTemplate(const std::string& name, nlohmann::json object, const std::string& file);

  // The catalog's spelling of a scene name, or empty when there is no such scene.
  std::string SceneName(const std::string& name) const;
  bool HasScene(const std::string& name) const { return !SceneName(name).empty(); }
  SceneSource Scene(const std::string& name) const;
  std::vector<std::string> SceneNames() const;

  TemplateRef Template(const std::string& name) const;
  std::vector<std::string> TemplateNames() const;
  // The templates not yet checked against the registry, in name order.
  std::vector<std::shared_ptr<TemplateData>> UncheckedTemplates() const;

  bool HasPicture(const std::string& name) const { return pictures_.count(name) != 0; }
  // The file of a picture, or empty when the name is not in the catalog.
  std::filesystem::path PictureFile(const std::string& name) const;
  // The file of the same picture made at a smaller size (half its file's, for the large
  // ones, drawn at half the reference size in a player's window), or empty when none ships.
  std::filesystem::path SmallerPictureFile(const std::string& name) const;
  bool HasPictureSet(const std::string& name) const { return sets_.count(name) != 0; }
  // The catalog names of the pictures of a set, in the set's stored order.
  std::vector<std::string> PictureSet(const std::string& name) const;
  std::vector<std::string> PictureNames() const;
  bool HasSound(const std::string& name) const { return sounds_.count(name) != 0; }
  std::filesystem::path SoundFile(const std::string& name) const;
  std::vector<std::string> SoundNames() const;

  void AddPicture(const std::string& name, const std::filesystem::path& file) { pictures_[name] = file; }
  void AddSound(const std::string& name, const std::filesystem::path& file) { sounds_[name] = file; }

  const std::filesystem::path& assetDir() const { return assetDir_; }

 private:
  std::filesystem::path assetDir_;
  std::map<std::string, std::function<SceneSource()>> scenes_;
  std::map<std::string, std::string> lowerNames_;
  std::map<std::string, std::shared_ptr<TemplateData>> templates_;
  std::map<std::string, std::filesystem::path> pictures_;
  std::map<std::string, std::filesystem::path> smallerPictures_;
  std::map<std::string, std::vector<std::string>> sets_;
  std::map<std::string, std::filesystem::path> sounds_;
};

}  // namespace fg
