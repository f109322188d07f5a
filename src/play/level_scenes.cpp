#include "play/level_scenes.h"

#include <functional>

#include "levels/level_rows.h"
#include "platform/runtime.h"
#include "play/boards.h"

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
  json added = json::array();
  for (const json& c : boardData.at("background")) added.push_back(c);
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
  return SceneSource{label, std::move(doc)};
}

void AddLevelScenes(Runtime& runtime) {
  const std::filesystem::path assets = runtime.options().assetDir;
  for (const LevelRow& row : AllLevelRows()) {
    const int n = row.level;
    runtime.catalog().AddScene("Level" + std::to_string(n), [assets, n] { return BuildLevelScene(assets, n); });
  }
}

}  // namespace fg
