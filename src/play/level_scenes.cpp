/*
 * Puts level scenes together from JSON: a board file names a layout, and the level's data adds
 * what is particular to the level. AddLevelScenes prepares one save-me template per board and
 * registers a builder for each level. The builder calls BuildLevelScene, which reads the files,
 * adds components to the layout's "Background" and "Timer" objects and returns the finished
 * document. Data of the wrong shape is mostly refused with a SceneError that names the file and
 * the path.
 */
#include "play/level_scenes.h"

#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "play/arrangement.h"
#include "play/boards.h"
#include "play/level_setup.h"

namespace fg {
namespace {

using nlohmann::json;

// Searches depth first and returns the first match, so an object's children come before its next
// sibling. The pointer leads into the document and is good only until the list that holds the
// object grows.
json* FindObject(json& objects, const std::string& name) {
  if (!objects.is_array()) return nullptr;
  for (json& o : objects) {
    if (!o.is_object()) continue;
    if (o.contains("name") && o["name"] == name) return &o;
    if (o.contains("children"))
      if (json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

// The result refers to the text inside `j`, so the document must outlive it.
const std::string& TextOf(const std::string& file, const json& j, const std::string& path) {
  if (!j.is_string()) throw SceneError(file, path, "expected a text");
  return j.get_ref<const std::string&>();
}

const json& ListOf(const std::string& file, const json& j, const std::string& path) {
  if (!j.is_array()) throw SceneError(file, path, "expected a list");
  return j;
}

// A list of component entries: each an object with a "type".
const json& ComponentsOf(const std::string& file, const json& j, const std::string& path) {
  ListOf(file, j, path);
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!j[i].is_object() || !j[i].contains("type") || !j[i]["type"].is_string())
      throw SceneError(file, path + "/" + std::to_string(i), "a component needs a \"type\"");
  return j;
}

// Creates the component list when the object has none, and otherwise adds behind the existing
// entries.
void Append(json& object, const json& components) {
  if (!object.contains("components")) object["components"] = json::array();
  if (!object["components"].is_array()) return;  // refused with its path when the scene is built
  for (const json& c : components) object["components"].push_back(c);
}

// The path in an error includes the key: "/saveMe" and "template" give "/saveMe/template". The
// result refers into `object`.
const std::string& Text(const json& object, const char* key, const std::string& file, const std::string& path) {
  return TextOf(file, Member(file, object, path, key), path + "/" + key);
}

// Whether an object's member `key` is the text `text` (anything else there, of any type,
// is not).
bool HoldsText(const json& object, const char* key, const std::string& text) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == text;
}

// The buttons of the save-me layout that call the screen itself ("target" the screen's
// object, no "component" given) call the board's controller.
void BindToController(json& object, const std::string& screen, const std::string& controller) {
  // Entries of another shape are passed over here rather than refused. A button that already names
  // a component keeps it.
  if (!object.is_object()) return;
  if (object.contains("components") && object["components"].is_array())
    for (json& c : object["components"])
      if (c.is_object() && HoldsText(c, "type", "Button") && c.contains("onClick") && c["onClick"].is_array())
        for (json& b : c["onClick"])
          if (b.is_object() && HoldsText(b, "target", screen) && !b.contains("component")) b["component"] = controller;
  if (object.contains("children") && object["children"].is_array())
    for (json& child : object["children"]) BindToController(child, screen, controller);
}

}  // namespace

SceneSource BuildLevelScene(const std::filesystem::path& assetDir, int level) {
  const std::string sceneName = "Level" + std::to_string(level);
  const LevelData* data = LevelsOf(assetDir).Find(level);
  if (!data) throw SceneError("levels", "", "no level data for " + sceneName);
  const Board board = data->board;
  const BoardInfo& info = Info(board);
  const std::string boardFile = "scenes/boards/" + std::string(info.name) + ".json";
  json boardData = ReadJsonFile(assetDir / boardFile, boardFile);
  const std::string layoutFile = Text(boardData, "layout", boardFile, "");
  if (layoutFile.empty()) throw SceneError(boardFile, "/layout", "expected a file name");
  // This list and the template name below are references into boardData, which must stay unchanged
  // while they are in use.
  const json& boardBackground = ComponentsOf(boardFile, Member(boardFile, boardData, "", "background"), "/background");
  const std::string& saveMeTemplate = Text(Member(boardFile, boardData, "", "saveMe"), "template", boardFile, "/saveMe");
  json doc = ReadNamedJsonFile(assetDir / layoutFile, layoutFile, {boardFile, "/layout"});
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(layoutFile, "", "a scene file holds a list under \"objects\"");
  // Errors about the combined scene name all its sources, since the fault may lie in the board,
  // the layout or the level data.
  const std::string label = boardFile + " on " + layoutFile + " (" + sceneName + ", " + data->file + ")";

  json* background = FindObject(doc["objects"], "Background");
  if (!background) throw SceneError(label, "/objects", "the layout has no object \"Background\"");
  json setup = {{"type", FruitSetupName(level)}};
  for (FruitKind k : KindsOf(board)) {
    std::string field = TemplateField(k);
    // Cuts off the "fruits" prefix: the field "fruitsOrange" gets the template "FruitOrange".
    setup[field] = "Fruit" + field.substr(6);
  }
  // Collects the new components in order: the board's own, the fruit set-up, then the reveal if
  // there is one. They are appended in one go after the layout's own components have been edited.
  json added = json::array();
  // Each entry is a copy, because the success screen may be replaced in it while the board's list
  // is read-only.
  for (json c : boardBackground) {
    // A level with a success screen of its own (the last one) uses it.
    if (c.contains("canvasSuccess") && !data->successScreen.empty()) c["canvasSuccess"] = data->successScreen;
    added.push_back(c);
  }
  // The save-me screen of the board.
  if (background->contains("components") && (*background)["components"].is_array())
    for (json& c : (*background)["components"])
      if (c.is_object() && c.contains("type") && c["type"] == "NavigationController") c["canvasSaveMe"] = saveMeTemplate;
  added.push_back(setup);
  if (data->reveal > 0) added.push_back({{"type", RevealName(level)}});
  Append(*background, added);

  json* timer = FindObject(doc["objects"], "Timer");
  if (!timer) throw SceneError(label, "/objects", "the layout has no object \"Timer\"");
  // The component's type comes from the board file, its time limit from the level.
  Append(*timer, json::array({{{"type", Text(boardData, "timer", boardFile, "")}, {"timeLeft", data->timeLimit}}}));
  // Growing the list can move its objects and invalidate `background` and `timer`, so this comes
  // after their last use.
  if (data->ratePrompt) doc["objects"].push_back({{"name", "Rate Prompt"}, {"template", "RatePrompt"}});
  return SceneSource{label, std::move(doc)};
}

void AddLevelScenes(Runtime& runtime) {
  const std::filesystem::path assets = runtime.options().assetDir;
  // One save-me screen per board: the common layout with the board's controller.
  const std::string layoutFile = "scenes/boards/save_me.json";
  const json layout = ReadJsonFile(assets / layoutFile, layoutFile);
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101}) {
    const std::string file = "scenes/boards/" + std::string(Info(b).name) + ".json";
    // Must be a copy: the parsed file is a temporary that is gone after this statement, while
    // `controller` below refers into saveMe.
    const json saveMe = Member(file, ReadJsonFile(assets / file, file), "", "saveMe");
    const std::string& controller = Text(saveMe, "controller", file, "/saveMe");
    // A fresh copy for each board, so that one board's controller does not end up in the next
    // board's screen.
    json object = Member(layoutFile, layout, "", "object");
    // Refers into `object`. The steps up to its last use add a component and change buttons, but
    // leave the name in place.
    const std::string& screen = Text(object, "name", layoutFile, "/object");
    Append(object, json::array({{{"type", controller}}}));
    BindToController(object, screen, controller);
    runtime.catalog().AddTemplate(Text(saveMe, "template", file, "/saveMe"), std::move(object), layoutFile + " for " + file);
  }
  for (const std::shared_ptr<const LevelData>& level : LevelsOf(assets).all()) {
    const int n = level->level;
    // The pointer aims at the arrangement but shares ownership of the whole LevelData, which keeps
    // the level alive as long as the arrangement is held.
    RegisterLevel(runtime.registry(), std::shared_ptr<const Arrangement>(level, &level->arrangement));
    // The folder and number are captured by value, so the builder does not depend on this
    // function's variables. The board and layout files are read when the builder runs, so a
    // mistake in a layout shows up only then.
    runtime.catalog().AddScene("Level" + std::to_string(n), [assets, n] { return BuildLevelScene(assets, n); });
  }
}

}  // namespace fg
