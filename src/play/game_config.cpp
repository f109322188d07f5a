/*
 * Reads config.json from the asset folder and keeps the result per folder for the life of the
 * program. Config fills the cache on first use, and OpenStorePage takes its address from there.
 */
#include "play/game_config.h"

#include <map>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"

namespace fg {

const GameConfig& Config(const Runtime& runtime) {
  static std::map<std::string, GameConfig> loaded;
  const std::string dir = runtime.options().assetDir.string();
  auto it = loaded.find(dir);
  if (it != loaded.end()) return it->second;
  GameConfig config;
  // A failure is logged, not passed on. Texts read before it are kept, the rest stay empty, and
  // that result is cached, so the file is not tried again.
  try {
    auto j = ReadJsonFile(runtime.options().assetDir / "config.json", "config.json");
    if (!j.is_object()) throw SceneError("config.json", "", "expected an object");
    auto text = [&](const char* key) {
      if (!j.contains(key)) return std::string();
      if (!j[key].is_string()) throw SceneError("config.json", std::string("/") + key, "expected a text");
      return j[key].get<std::string>();
    };
    config.adsGameId = text("adsGameId");
    config.storeUrl = text("storeUrl");
  } catch (const std::exception& e) {
    LogError(std::string("cannot read the game's settings: ") + e.what());
  }
  return loaded.emplace(dir, config).first->second;
}

}  // namespace fg

#include "engine/url.h"

namespace fg {
void OpenStorePage(Runtime& runtime) { OpenUrl(Config(runtime).storeUrl); }
}  // namespace fg
