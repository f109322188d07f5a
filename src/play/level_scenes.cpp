#include "play/level_scenes.h"

#include <functional>

#include "levels/level_rows.h"
#include "platform/runtime.h"
#include "play/boards.h"

namespace fg {
namespace {

using nlohmann::json;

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

// A member of a packaged document, checked where it is read so that a fault names the file
// and the JSON path.
const json& Member(const std::string& file, const json& j, const std::string& path, const char* key) {
  if (!j.is_object()) throw SceneError(file, path, "expected an object");
  auto it = j.find(key);
  if (it == j.end()) throw SceneError(file, path + "/" + key, "missing");
  return *it;
}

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

void Append(json& object, const json& components) {
  if (!object.contains("components")) object["components"] = json::array();
  if (!object["components"].is_array()) return;  // refused with its path when the scene is built
  for (const json& c : components) object["components"].push_back(c);
}

}  // namespace

float TimeLimitOf(const std::filesystem::path& assetDir, int level) {
  static std::map<std::string, json> cache;
  auto& table = cache[assetDir.string()];
  const std::string file = "catalog/time_limits.json";
  if (table.is_null()) table = ReadJsonFile(assetDir / "catalog" / "time_limits.json", file);
  const std::string key = std::to_string(level);
  auto seconds = [&](const json& v, const std::string& path) {
    if (!v.is_number()) throw SceneError(file, path, "expected a number of seconds");
    return v.get<float>();
  };
  if (table.contains("levels") && table["levels"].is_object() && table["levels"].contains(key))
    return seconds(table["levels"][key], "/levels/" + key);
  const std::string board(Info(BoardOfLevel(level)).name);
  return seconds(Member(file, Member(file, table, "", "boards"), "/boards", board.c_str()), "/boards/" + board);
}

SceneSource BuildLevelScene(const std::filesystem::path& assetDir, int level) {
  const LevelRow* row = FindLevelRow(level);
  const std::string sceneName = "Level" + std::to_string(level);
  if (!row) throw SceneError("catalog", "", "no level row for " + sceneName);
  const Board board = *BoardFromName(row->board);
  const BoardInfo& info = Info(board);
  const std::string boardFile = "scenes/boards/" + std::string(info.name) + ".json";
  json boardData = ReadJsonFile(assetDir / boardFile, boardFile);
  const std::string layoutFile = TextOf(boardFile, Member(boardFile, boardData, "", "layout"), "/layout");
  const json& boardBackground = ComponentsOf(boardFile, Member(boardFile, boardData, "", "background"), "/background");
  const std::string& saveMeTemplate =
      TextOf(boardFile, Member(boardFile, Member(boardFile, boardData, "", "saveMe"), "/saveMe", "template"), "/saveMe/template");
  json doc = ReadJsonFile(assetDir / layoutFile, layoutFile);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(layoutFile, "", "a scene file holds a list under \"objects\"");
  const std::string label = boardFile + " on " + layoutFile + " (" + sceneName + ")";

  json* background = FindObject(doc["objects"], "Background");
  if (!background) throw SceneError(label, "/objects", "the layout has no object \"Background\"");
  json setup = {{"type", level == 2 ? std::string("InitFruit") : "InitFruitLv" + std::to_string(level)}};
  for (FruitKind k : KindsOf(board)) {
    std::string field = TemplateField(k);
    setup[field] = "Fruit" + field.substr(6);
  }
  const std::string levelsFile = "catalog/levels.json";
  const json levels = ReadJsonFile(assetDir / "catalog" / "levels.json", levelsFile);
  const json& successScreens = Member(levelsFile, levels, "", "successScreen");
  const json& ratePrompt = ListOf(levelsFile, Member(levelsFile, levels, "", "ratePrompt"), "/ratePrompt");
  const std::string key = std::to_string(level);
  json added = json::array();
  for (json c : boardBackground) {
    // The last level has a success screen of its own.
    if (c.contains("canvasSuccess") && successScreens.is_object() && successScreens.contains(key))
      c["canvasSuccess"] = TextOf(levelsFile, successScreens[key], "/successScreen/" + key);
    added.push_back(c);
  }
  // The save-me screen of the board.
  if (background->contains("components") && (*background)["components"].is_array())
    for (json& c : (*background)["components"])
      if (c.is_object() && c.contains("type") && c["type"] == "NavigationController") c["canvasSaveMe"] = saveMeTemplate;
  added.push_back(setup);
  if (level >= 5) added.push_back({{"type", "WaitActiveLv" + std::to_string(level)}});
  Append(*background, added);

  if (boardData.contains("timer") && !boardData["timer"].empty()) {
    json* timer = FindObject(doc["objects"], "Timer");
    if (!timer) throw SceneError(label, "/objects", "the layout has no object \"Timer\"");
    json timerComponents = ComponentsOf(boardFile, boardData["timer"], "/timer");
    for (json& c : timerComponents)
      if (c.contains("timeLeft") && c["timeLeft"] == "level") c["timeLeft"] = TimeLimitOf(assetDir, level);
    Append(*timer, timerComponents);
  }
  for (const json& n : ratePrompt)
    if (n.is_number_integer() && n == level) doc["objects"].push_back({{"name", "Rate Prompt"}, {"template", "RatePrompt"}});
  return SceneSource{label, std::move(doc)};
}

void AddLevelScenes(Runtime& runtime) {
  const std::filesystem::path assets = runtime.options().assetDir;
  // One save-me screen per board: the common layout with the board's controller.
  const std::string layoutFile = "scenes/boards/save_me.json";
  const json layout = ReadJsonFile(assets / layoutFile, layoutFile);
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101}) {
    const std::string file = "scenes/boards/" + std::string(Info(b).name) + ".json";
    const json saveMe = Member(file, ReadJsonFile(assets / file, file), "", "saveMe");
    std::string text = Member(layoutFile, layout, "", "object").dump();
    const std::string controller = TextOf(file, Member(file, saveMe, "/saveMe", "controller"), "/saveMe/controller");
    const std::string templ = TextOf(file, Member(file, saveMe, "/saveMe", "template"), "/saveMe/template");
    for (std::size_t at; (at = text.find("${controller}")) != std::string::npos;) text.replace(at, 13, controller);
    json object;
    try {
      object = json::parse(text);
    } catch (const json::exception&) {
      throw SceneError(file, "/saveMe/controller", "the controller's name does not fit in " + layoutFile);
    }
    runtime.catalog().AddTemplate(templ, std::move(object), layoutFile + " for " + file);
  }
  for (const LevelRow& row : AllLevelRows()) {
    const int n = row.level;
    runtime.catalog().AddScene("Level" + std::to_string(n), [assets, n] { return BuildLevelScene(assets, n); });
  }
}

}  // namespace fg
