// Renders each board and the theme screen as a player's window shows them, in a window of
// SDL's dummy video driver read back, into PNG files:
//   fruitglass_window_shots OUTPUT_DIR
// Every frame is drawn in the window, as a player's launch draws them, so what the window
// keeps between frames (its pictures, their scaled copies) is what it would keep. Used to
// check that a change to the drawing leaves what a player sees as it was (cmp the files).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "play/navigation.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_renderer.h"
#include "shot_runtime.h"

namespace fg {
namespace {

// What the window shows now, as a PNG file.
bool SaveShown(SDL_Renderer* renderer, const std::filesystem::path& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
  SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shown) return false;
  const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown->pixels, shown->pitch) == 0 &&
                  IMG_SavePNG(shown, file.string().c_str()) == 0;
  SDL_FreeSurface(shown);
  return ok;
}

// Opens the scene in a new window, lets it play as a player would (the start tapped on a
// level), and writes what the window shows after the reveal and once the fruits have settled.
bool Shoot(const std::filesystem::path& dir, const std::string& scene) {
  const std::unique_ptr<Runtime> shot = ShotRuntime();
  Runtime& runtime = *shot;
  SdlRenderer window(SdlRenderer::Target::Window);
  const DrawingWith drawing(&window);
  runtime.OpenScene(scene);
  runtime.RunSeconds(1);
  bool ok = SaveShown(window.sdl(), dir / (scene + "-opened.png"));
  if (NavigationController* nav = FindNavigation(runtime)) {
    const Rect start = nav->startScreen()->child(4)->ScreenRect();
    runtime.Tap(start.x + start.w / 2, start.y + start.h / 2);
    runtime.RunSeconds(4);
    ok = SaveShown(window.sdl(), dir / (scene + "-settled.png")) && ok;
  }
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", scene.c_str());
  return ok;
}

}  // namespace
}  // namespace fg

int main(int argc, char** argv) {
  fg::UsePlatform(fg::SdlPlatform());
  const char* usage =
      "usage: fruitglass_window_shots OUTPUT_DIR\n"
      "renders the six boards and the theme screen in a dummy-driver window into PNG files in\n"
      "OUTPUT_DIR (made if missing); it takes no options\n";
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help" || arg == "-h") {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 2 || arg.empty() || arg[0] == '-') {
    std::fputs(usage, stderr);
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fruitglass_window_shots: no dummy video: %s\n", SDL_GetError());
    return 1;
  }
  fg::SetLogQuiet(true);
  std::filesystem::create_directories(arg);
  bool ok = true;
  // One level of each board (the first to use it), then the theme screen.
  for (const char* scene : {"Level2", "Level3", "Level5", "Level10", "Level31", "Level101", "Theme"})
    ok = fg::Shoot(arg, scene) && ok;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok ? 0 : 1;
}
