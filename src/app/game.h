#pragma once
// Sets a runtime up for the game: registers every component class (with the execution
// orders that level start relies on) and adds the level scenes to the catalog.
#include "engine/runtime.h"
#include "sdl/game_setup.h"

namespace fg {
class Registry;
class Runtime;
void RegisterGameComponents(Registry& registry);
void SetUpGame(Runtime& runtime);
// The camera's framing of the boards: 50 world units from top to bottom, centred at y 5.
inline constexpr ViewFraming kGameView{50.0f, 5.0f};
// The scene the app opens first.
inline constexpr const char* kStartupScene = "Startup";
// What a scene opened directly (--scene) finds as if the player had come to it from the
// start-up scene: the audio object and the ad manager that the start-up scene makes, and,
// for a level, the digit-count flags that the start screens up to that level leave.
// Nothing is made twice, and the start-up scene itself gets nothing.
void OpenDirectly(Runtime& runtime, const std::string& scene);
// The program's name, on its usage line and before its error lines.
inline constexpr const char* kProgramName = "fruitglass";
// The environment variable that picks how the local rewarded videos end.
inline constexpr const char* kAdsVariable = "FRUITGLASS_ADS";
// The environment variable that names the asset folder.
inline constexpr const char* kAssetsVariable = "FRUITGLASS_ASSETS";
// The game's pictures on the local rewarded videos: a fruit of the first fruit set, the
// board panel and the orange button.
LocalAdLook GameAdLook();
// The game as the app runs it: its level data read ahead while the catalog loads, with
// OpenDirectly for a scene picked on the command line,
// its program name, window title, preference folder, assets variable and its rewarded
// videos' variable and pictures.
GameSetUp TheGame();
}  // namespace fg
