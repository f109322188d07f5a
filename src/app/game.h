#pragma once
// Sets a runtime up for the game: registers every component class (with the execution
// orders that level start relies on) and adds the level scenes to the catalog.
#include "platform/app.h"

namespace fg {
class Registry;
class Runtime;
void RegisterGameComponents(Registry& registry);
void SetUpGame(Runtime& runtime);
// The scene the app opens first.
inline constexpr const char* kStartupScene = "Startup";
// The game as the app runs it; a scene opened directly (--scene) gets the audio object that
// the start-up scene would have made.
GameSetUp TheGame();
}  // namespace fg
