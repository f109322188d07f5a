#include "play/level_scenes.h"

#include "platform/runtime.h"
#include "play/arrangement.h"
#include "play/boards.h"
#include "play/level_setup.h"

namespace fg {
namespace {

using nlohmann::json;

json* FindObject(json& objects, const std::string& name) {
  for (json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

void Append(json& object, const json& components) {
  if (!object.contains("components")) object["components"] = json::array();
  for (const json& c : components) object["components"].push_back(c);
}

const std::string& Text(const json& object, const char* key, const std::string& file, const std::string& path) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string())
    throw SceneError(file, path + "/" + key, "expected a class or template name");
  return object[key].get_ref<const std::string&>();
}

// The buttons of the save-me layout that call the screen itself ("target" the screen's
// object, no "component" given) call the board's controller.
void BindToController(json& object, const std::string& screen, const std::string& controller) {
  if (object.contains("components"))
    for (json& c : object["components"])
      if (c.value("type", "") == "Button" && c.contains("onClick") && c["onClick"].is_array())
        for (json& b : c["onClick"])
          if (b.is_object() && b.value("target", "") == screen && !b.contains("component")) b["component"] = controller;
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
  json boardData = ReadJsonFile(assetDir / boardFile);
  const std::string layoutFile = Text(boardData, "layout", boardFile, "");
  json doc = ReadJsonFile(assetDir / layoutFile);
  const std::string label = boardFile + " on " + layoutFile + " (" + sceneName + ", " + data->file + ")";

  json* background = FindObject(doc["objects"], "Background");
  if (!background) throw SceneError(label, "/objects", "the layout has no object \"Background\"");
  json setup = {{"type", FruitSetupName(level)}};
  for (FruitKind k : KindsOf(board)) {
    std::string field = TemplateField(k);
    setup[field] = "Fruit" + field.substr(6);
  }
  json added = json::array();
  for (json c : boardData.at("background")) {
    // A level with a success screen of its own (the last one) uses it.
    if (c.contains("canvasSuccess") && !data->successScreen.empty()) c["canvasSuccess"] = data->successScreen;
    added.push_back(c);
  }
  // The save-me screen of the board.
  const std::string& saveMe = Text(boardData.at("saveMe"), "template", boardFile, "/saveMe");
  for (json& c : (*background)["components"])
    if (c.value("type", "") == "NavigationController") c["canvasSaveMe"] = saveMe;
  added.push_back(setup);
  if (data->reveal > 0) added.push_back({{"type", RevealName(level)}});
  Append(*background, added);

  json* timer = FindObject(doc["objects"], "Timer");
  if (!timer) throw SceneError(label, "/objects", "the layout has no object \"Timer\"");
  Append(*timer, json::array({{{"type", Text(boardData, "timer", boardFile, "")}, {"timeLeft", data->timeLimit}}}));
  if (data->ratePrompt) doc["objects"].push_back({{"name", "Rate Prompt"}, {"template", "RatePrompt"}});
  return SceneSource{label, std::move(doc)};
}

void AddLevelScenes(Runtime& runtime) {
  const std::filesystem::path assets = runtime.options().assetDir;
  // One save-me screen per board: the common layout with the board's controller.
  const std::string layoutFile = "scenes/boards/save_me.json";
  const json layout = ReadJsonFile(assets / layoutFile);
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101}) {
    const std::string file = "scenes/boards/" + std::string(Info(b).name) + ".json";
    const json saveMe = ReadJsonFile(assets / file).at("saveMe");
    const std::string& controller = Text(saveMe, "controller", file, "/saveMe");
    json object = layout.at("object");
    const std::string& screen = Text(object, "name", layoutFile, "/object");
    Append(object, json::array({{{"type", controller}}}));
    BindToController(object, screen, controller);
    runtime.catalog().AddTemplate(Text(saveMe, "template", file, "/saveMe"), std::move(object), layoutFile + " for " + file);
  }
  for (const std::shared_ptr<const LevelData>& level : LevelsOf(assets).all()) {
    const int n = level->level;
    RegisterLevel(runtime.registry(), std::shared_ptr<const Arrangement>(level, &level->arrangement));
    runtime.catalog().AddScene("Level" + std::to_string(n), [assets, n] { return BuildLevelScene(assets, n); });
  }
}

}  // namespace fg
