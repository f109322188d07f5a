#pragma once
// The runtime the screenshot tools play in: headless frames of a fixed length, the game set
// up, every rewarded video ready at once, the music going and the random numbers fixed, so
// that each run shows the same moments.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "engine/ads.h"
#include "engine/runtime.h"
#include "play/music_class.h"

namespace fg {

// Settings (key, value) are set before the music starts and any scene opens.
inline std::unique_ptr<Runtime> ShotRuntime(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
  RuntimeOptions options;
  options.headless = true;
  options.seed = 7;
  auto runtime = std::make_unique<Runtime>(options);
  SetUpGame(*runtime);
  auto ads = std::make_unique<ScriptedAdService>();
  ads->readyOnLoad = true;
  runtime->SetAdService(std::move(ads));
  for (const auto& [key, value] : settings) runtime->settings().SetString(key, value);
  EnsureMusic(*runtime);
  return runtime;
}

}  // namespace fg
