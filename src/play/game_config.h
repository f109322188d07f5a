#pragma once
// Values of the game that are settings rather than code: the advertising service's game
// identifier and the store page address (assets/config.json).
#include <string>

namespace fg {

class Runtime;

struct GameConfig {
  std::string adsGameId;
  std::string storeUrl;
};

// Read once from the runtime's asset folder.
const GameConfig& Config(const Runtime& runtime);

}  // namespace fg

namespace fg {
// Opens the app's page in the store (the address is a setting).
void OpenStorePage(Runtime& runtime);
}  // namespace fg
