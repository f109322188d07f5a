#include "play/level_scenes.h"

#include <functional>

#include "levels/level_rows.h"
#include "platform/runtime.h"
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

}  // namespace

float TimeLimitOf(const std::filesystem::path& assetDir, int level) {
  static std::map<std::string, json> cache;
  auto& table = cache[assetDir.string()];
  if (table.is_null()) table = ReadJsonFile(assetDir / "catalog" / "time_limits.json");
  const std::string key = std::to_string(level);
  if (table.contains("levels") && table["levels"].contains(key)) return table["levels"][key].get<float>();
  return table.at("boards").at(std::string(Info(BoardOfLevel(level)).name)).get<float>();
}

SceneSource BuildLevelScene(const std::filesystem::path& assetDir, int level) {
  const LevelRow* row = FindLevelRow(level);
  const std::string sceneName = "Level" + std::to_string(level);
  if (!row) throw SceneError("catalog", "", "no level row for " + sceneName);
  const Board board = *BoardFromName(row->board);
  const BoardInfo& info = Info(board);
  const std::string boardFile = "scenes/boards/" + std::string(info.name) + ".json";
  json boardData = ReadJsonFile(assetDir / boardFile);
  const std::string layoutFile = boardData.at("layout").get<std::string>();
  json doc = ReadJsonFile(assetDir / layoutFile);
  const std::string label = boardFile + " on " + layoutFile + " (" + sceneName + ")";

  json* background = FindObject(doc["objects"], "Background");
  if (!background) throw SceneError(label, "/objects", "the layout has no object \"Background\"");
  json setup = {{"type", level == 2 ? std::string("InitFruit") : "InitFruitLv" + std::to_string(level)}};
  for (FruitKind k : KindsOf(board)) {
    std::string field = TemplateField(k);
    setup[field] = "Fruit" + field.substr(6);
  }
  const json levels = ReadJsonFile(assetDir / "catalog" / "levels.json");
  const std::string key = std::to_string(level);
  json added = json::array();
  for (json c : boardData.at("background")) {
    // The last level has a success screen of its own.
    if (c.contains("canvasSuccess") && levels.at("successScreen").contains(key)) c["canvasSuccess"] = levels.at("successScreen")[key];
    added.push_back(c);
  }
  // The save-me screen of the board.
  for (json& c : (*background)["components"])
    if (c.value("type", "") == "NavigationController") c["canvasSaveMe"] = boardData.at("saveMe").at("template");
  added.push_back(setup);
  if (level >= 5) added.push_back({{"type", "WaitActiveLv" + std::to_string(level)}});
  Append(*background, added);

  if (boardData.contains("timer") && !boardData["timer"].empty()) {
    json* timer = FindObject(doc["objects"], "Timer");
    if (!timer) throw SceneError(label, "/objects", "the layout has no object \"Timer\"");
    json timerComponents = boardData["timer"];
    for (json& c : timerComponents)
      if (c.contains("timeLeft") && c["timeLeft"] == "level") c["timeLeft"] = TimeLimitOf(assetDir, level);
    Append(*timer, timerComponents);
  }
  for (const json& n : levels.at("ratePrompt"))
    if (n.get<int>() == level) doc["objects"].push_back({{"name", "Rate Prompt"}, {"template", "RatePrompt"}});
  return SceneSource{label, std::move(doc)};
}

void AddLevelScenes(Runtime& runtime) {
  const std::filesystem::path assets = runtime.options().assetDir;
  // One save-me screen per board: the common layout with the board's controller.
  const json layout = ReadJsonFile(assets / "scenes" / "boards" / "save_me.json");
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101}) {
    const std::string file = "scenes/boards/" + std::string(Info(b).name) + ".json";
    const json saveMe = ReadJsonFile(assets / file).at("saveMe");
    std::string text = layout.at("object").dump();
    const std::string controller = saveMe.at("controller").get<std::string>();
    for (std::size_t at; (at = text.find("${controller}")) != std::string::npos;) text.replace(at, 13, controller);
    runtime.catalog().AddTemplate(saveMe.at("template").get<std::string>(), json::parse(text),
                                  "scenes/boards/save_me.json for " + file);
  }
  for (const LevelRow& row : AllLevelRows()) {
    const int n = row.level;
    RegisterLevel(runtime.registry(), std::make_shared<const Arrangement>(Arrange(row)));
    runtime.catalog().AddScene("Level" + std::to_string(n), [assets, n] { return BuildLevelScene(assets, n); });
  }
}

}  // namespace fg
