/*
 * Fills tables of scenes, pictures, sounds and templates from the JSON files of an asset folder
 * and answers lookups by name. Catalog::LoadFrom does the filling. Templates are parsed there and
 * then, while a scene is kept as a function that reads its file when Catalog::Scene calls it, so a
 * fault inside a scene file shows only when that scene is asked for. Faults found in the data are
 * thrown as SceneError with the file and the JSON path, which the small checking helpers pass
 * along.
 */
#include "engine/scene_file.h"

#include <algorithm>
#include <optional>

#include "engine/packaged_file.h"
#include "engine/platform.h"

namespace fg {
namespace {

// The bytes are taken as unsigned char because std::tolower is undefined for negative values,
// which the bytes of a non-ASCII name can be in a plain char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// An empty path means the whole file and is shown as "/": file "a.json" with message "missing"
// reads "a.json: /: missing". The stored path stays empty.
SceneError::SceneError(const std::string& file, const std::string& jsonPath, const std::string& message)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message), file_(file), path_(jsonPath) {}

nlohmann::json ParseJsonText(std::string_view text, const std::string& label) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Any fault of the text: bad syntax, and also a number too large for a double (1e400).
    std::string what = e.what();
    // Drops the library's own tag, so "[json.exception.parse_error.101] parse error at ..."
    // becomes "parse error at ...". Without the test for "] ", a failed find would still erase a
    // character.
    if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) what.erase(0, what.find("] ") + 2);
    throw SceneError(label, "", "not valid JSON: " + what);
  }
}

// The result refers into j, so j must outlive it.
const nlohmann::json& Member(const std::string& file, const nlohmann::json& j, const std::string& path,
                             const char* key) {
  // Tested first because find on a value that is no object also gives end(), which would be
  // reported as a missing key.
  if (!j.is_object()) throw SceneError(file, path, "expected an object");
  auto it = j.find(key);
  if (it == j.end()) throw SceneError(file, path + "/" + key, "missing");
  return *it;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& label) {
  return ReadNamedJsonFile(file, label, {});
}

// A file that cannot be read is blamed on the catalog entry that names it, when there is one. A
// file that is read but does not parse is blamed on itself, since the entry is then right.
nlohmann::json ReadNamedJsonFile(const std::filesystem::path& file, const std::string& label, const JsonEntry& namedBy) {
  const std::string name = label.empty() ? file.string() : label;
  std::string why;
  const std::optional<std::string> text = ReadFile(file, kLargestDataFile, why);
  if (!text) {
    if (namedBy.file.empty()) throw SceneError(ShownFileName(name), "", why);
    throw SceneError(namedBy.file, namedBy.path, "cannot read \"" + ShownFileName(name) + "\": " + why);
  }
  return ParseJsonText(*text, name);
}

namespace {

using nlohmann::json;

// The pieces of a catalog file, each checked where it is read so that a fault names the
// file and the JSON path, as Member() does.
const json& Table(const std::string& file, const json& j, const std::string& path) {
  if (!j.is_object()) throw SceneError(file, path, "expected an object of names");
  return j;
}

// An empty name is refused because joining it to the asset folder would give the folder itself.
const std::string& FileName(const std::string& file, const json& j, const std::string& path) {
  if (!j.is_string() || j.get_ref<const std::string&>().empty()) throw SceneError(file, path, "expected a file name");
  return j.get_ref<const std::string&>();
}

}  // namespace

void Catalog::LoadFrom(const std::filesystem::path& assetDir) {
  namespace fs = std::filesystem;
  // Set before any scene is added, because AddSceneFile makes its labels relative to this folder.
  assetDir_ = assetDir;
  std::error_code ec;
  // A catalog file that does not exist is passed over and leaves its tables as they were; one that
  // exists must hold its main table.
  if (fs::exists(assetDir / kScenesCatalog, ec)) {
    const std::string label = kScenesCatalog;
    auto j = ReadJsonFile(assetDir / label, label);
    for (auto& [name, file] : Table(label, Member(label, j, "", "scenes"), "/scenes").items()) {
      const std::string at = "/scenes/" + name;
      AddSceneFile(name, assetDir / FileName(label, file, at), {label, at});
    }
  }
  if (fs::exists(assetDir / kPicturesCatalog, ec)) {
    const std::string label = kPicturesCatalog;
    auto j = ReadJsonFile(assetDir / label, label);
    for (auto& [name, file] : Table(label, Member(label, j, "", "pictures"), "/pictures").items())
      pictures_[name] = assetDir / FileName(label, file, "/pictures/" + name);
    if (j.contains("smaller")) {
      for (auto& [name, file] : Table(label, j.at("smaller"), "/smaller").items()) {
        const std::string at = "/smaller/" + name;
        // The pictures table has to be filled before this point, as a smaller picture is accepted
        // only for a name already in it.
        if (!pictures_.count(name)) throw SceneError(label, at, "not a picture of the catalog");
        smallerPictures_[name] = assetDir / FileName(label, file, at);
      }
    }
    if (j.contains("sets")) {
      for (auto& [name, files] : Table(label, j.at("sets"), "/sets").items()) {
        const std::string at = "/sets/" + name;
        if (!files.is_array()) throw SceneError(label, at, "expected a list of file names");
        std::vector<std::string> members;
        for (std::size_t i = 0; i < files.size(); ++i) {
          // The index goes into the path, so a bad third entry of set "gems" is reported at
          // "/sets/gems/2".
          const fs::path full = assetDir / FileName(label, files[i], at + "/" + std::to_string(i));
          // Sets list files; members are the catalog names of those files.
          std::string member;
          // Paths are compared as written, without asking the file system. If several names share
          // the file, the last one visited is taken.
          for (auto& [pname, pfile] : pictures_)
            if (pfile == full) member = pname;
          // A file the catalog has not named gets a name from the set: "pics/red.png" in set
          // "gems" becomes "gems/red". It joins pictures_ so that PictureFile finds it, and a
          // later set listing the same file reuses that name.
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
  if (fs::exists(assetDir / kSoundsCatalog, ec)) {
    const std::string label = kSoundsCatalog;
    auto j = ReadJsonFile(assetDir / label, label);
    for (auto& [name, file] : Table(label, Member(label, j, "", "sounds"), "/sounds").items())
      sounds_[name] = assetDir / FileName(label, file, "/sounds/" + name);
  }
  const fs::path templateDir = assetDir / "templates";
  if (fs::exists(templateDir, ec)) {
    // Every entry named *.json is a template file: one that is no regular file is refused
    // when it is read, rather than passed over.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(templateDir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json" && !it->is_directory(ec)) files.push_back(it->path());
    // The loop stops at the end and also when a step fails; this keeps a partly listed folder from
    // passing as complete.
    if (ec) throw SceneError("templates/", "", "cannot be read: " + ec.message());
    // Directory order is unspecified. Templates are named by file stem alone, so with
    // "a/Coin.json" and "b/Coin.json" sorting makes the second one stay every time.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      const std::string label = f.lexically_relative(assetDir).string();
      auto j = ReadJsonFile(f, label);
      if (!j.is_object() || !j.contains("object")) throw SceneError(label, "", "a template file holds one object under \"object\"");
      AddTemplate(f.stem().string(), j.at("object"), label);
    }
  }
}

// The source is only stored here. Names differing in case share one key of lowerNames_, which
// points to the one added last.
void Catalog::AddScene(const std::string& name, std::function<SceneSource()> source) {
  scenes_[name] = std::move(source);
  lowerNames_[Lower(name)] = name;
}

void Catalog::AddSceneFile(const std::string& name, const std::filesystem::path& file, const JsonEntry& namedBy) {
  // Told apart by its place under the asset folder, without asking the system (a name too
  // long for it is the reading's to refuse).
  const std::string label = assetDir_.empty() ? file.string() : file.lexically_relative(assetDir_).string();
  // Everything is captured by value, since the function runs after the arguments are gone. Each
  // call reads the file afresh.
  AddScene(name, [file, label, namedBy] { return SceneSource{label, ReadNamedJsonFile(file, label, namedBy)}; });
}

// A known name gets a new data object instead of having the old one altered, so its checked flag
// starts over too.
void Catalog::AddTemplate(const std::string& name, nlohmann::json object, const std::string& file) {
  auto data = std::make_shared<TemplateData>();
  data->name = name;
  data->file = file;
  data->object = std::move(object);
  templates_[name] = std::move(data);
}

// Gives the name as it was added, so "MAIN" finds "Main"; an unknown name gives an empty string.
std::string Catalog::SceneName(const std::string& name) const {
  auto it = lowerNames_.find(Lower(name));
  return it == lowerNames_.end() ? std::string() : it->second;
}

SceneSource Catalog::Scene(const std::string& name) const {
  const std::string canonical = SceneName(name);
  if (canonical.empty()) throw SceneError("catalog", "", "no scene named \"" + name + "\"");
  // The lookup finds its entry because AddScene fills scenes_ and lowerNames_ together.
  return scenes_.at(canonical)();
}

std::vector<std::string> Catalog::SceneNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : scenes_) names.push_back(name);
  return names;
}

// Case matters here, unlike for scenes, and an unknown name gives an empty reference instead of an
// exception.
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

// The pointers share their data with the table, so setting checked through one of them takes that
// template off the next list.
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

// Empty also for a known picture that has no smaller file.
std::filesystem::path Catalog::SmallerPictureFile(const std::string& name) const {
  auto it = smallerPictures_.find(name);
  return it == smallerPictures_.end() ? std::filesystem::path() : it->second;
}

// The members are picture names to pass to PictureFile, in the order the set lists them. An
// unknown set and an empty one look the same.
std::vector<std::string> Catalog::PictureSet(const std::string& name) const {
  auto it = sets_.find(name);
  return it == sets_.end() ? std::vector<std::string>() : it->second;
}

// Includes the names made for set members, such as "gems/red".
std::vector<std::string> Catalog::PictureNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : pictures_) names.push_back(name);
  return names;
}

std::vector<std::string> Catalog::SoundNames() const {
  std::vector<std::string> names;
  for (auto& [name, _] : sounds_) names.push_back(name);
  return names;
}

// LoadFrom does not look whether the sound file exists, so a path returned here may lead to
// nothing.
std::filesystem::path Catalog::SoundFile(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? std::filesystem::path() : it->second;
}

}  // namespace fg
