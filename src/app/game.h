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
// What a scene opened directly (--scene) finds as if the player had come to it from the
// start-up scene: the audio object and the ad manager that the start-up scene makes, and,
// for a level, the digit-count flags that the start screens up to that level leave.
// Nothing is made twice, and the start-up scene itself gets nothing.
void OpenDirectly(Runtime& runtime, const std::string& scene);
// The game as the app runs it, with OpenDirectly for a scene picked on the command line.
GameSetUp TheGame();
}  // namespace fg
