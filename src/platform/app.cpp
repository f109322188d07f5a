/*
 * Turns command-line arguments into a running game and an exit status. AppMain parses them and
 * calls RunApp, which settles the ad behaviour, checks the settings path and starts SDL; Run then
 * builds the Runtime and opens the scene. Headless, Run steps a set number of frames and may save
 * a screenshot; otherwise it attaches a window renderer and stays in RunWindow until the player
 * quits. The status is 0 on success, 2 for a refused argument, setting or scene name, and 1 when
 * starting or running fails.
 */
#include "platform/app.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"
#include "platform/sdl_renderer.h"
#include "platform/settings_store.h"
#include "platform/url.h"

namespace fg {
namespace {

// Upper limit in seconds on what one frame is told has passed: after a 2 s stall the next frame
// still gets 0.1, so the game does not jump ahead.
constexpr float kLongestFrame = 0.1f;
// Without vsync (some virtual displays) frames are spaced at least this far apart.
constexpr double kShortestFrame = 1.0 / 120.0;

void Fail(const std::string& message) { std::cerr << "fruitglass: " << message << "\n"; }

// Accepts the text only when the whole of it is one number in T's range: "12x" stops before the
// end, "" and " 5" fail, and too large a value sets ec. Since "12x" still stores 12, out counts
// only when this returns true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// An empty path means there is no folder to be had; Run then opens no log file either.
std::filesystem::path DefaultSettingsFile() {
  char* folder = SDL_GetPrefPath("fruitglass", "fruitglass");
  if (!folder) {
    LogWarning(std::string("no preference folder, settings are kept in memory: ") + SDL_GetError());
    return {};
  }
  std::filesystem::path file = std::filesystem::path(folder) / "settings.json";
  // SDL allocated the string, so it goes back through SDL_free, once the path has copied it.
  SDL_free(folder);
  return file;
}

std::string SceneList(const Catalog& catalog) {
  std::string out;
  for (const std::string& name : catalog.SceneNames()) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}

bool OnScreen(float x, float y) { return x >= 0 && y >= 0 && x < kReferenceWidth && y < kReferenceHeight; }

// The window's event loop; returns when the player quits.
void RunWindow(Runtime& runtime, SdlRenderer& renderer) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // No frame has been timed yet, so the first one gets the fixed headless step.
  float dt = Runtime::kHeadlessFrame;
  for (bool running = true; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
          running = false;
          break;
        case SDL_APP_WILLENTERBACKGROUND: runtime.settings().Flush(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime.settings().Flush();
          break;
        case SDL_MOUSEMOTION:
          // Touches arrive as finger events; the mouse events SDL makes of them are skipped.
          if (e.motion.which != SDL_TOUCH_MOUSEID) runtime.SetPointer({float(e.motion.x), float(e.motion.y)});
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
              OnScreen(float(e.button.x), float(e.button.y)))
            runtime.Tap(float(e.button.x), float(e.button.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
          int w = 0, h = 0;
          // Finger positions come as fractions of the window, so they are scaled to window pixels
          // and then mapped to the renderer's logical coordinates: 0.5 in a window 800 wide gives
          // 400 before the mapping.
          SDL_GetWindowSize(renderer.window(), &w, &h);
          float x = 0, y = 0;
          SDL_RenderWindowToLogical(renderer.sdl(), static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                                    static_cast<int>(e.tfinger.y * static_cast<float>(h)), &x, &y);
          runtime.SetPointer({x, y});
          if (e.type == SDL_FINGERDOWN && OnScreen(x, y)) runtime.Tap(x, y);
          break;
        }
        default: break;
      }
    }
    // The quit case leaves only the switch, and the rest of the queue is still drained; this check
    // keeps another frame from running after a quit.
    if (!running) break;
    runtime.Frame(dt);
    Uint64 now = SDL_GetPerformanceCounter();
    double spent = static_cast<double>(now - last) / frequency;
    // A pass of 4 ms waits 4 ms more (4.33 cut to whole milliseconds). The clock is read again
    // after the wait so that the next dt includes it.
    if (spent < kShortestFrame) {
      SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
      now = SDL_GetPerformanceCounter();
      spent = static_cast<double>(now - last) / frequency;
    }
    last = now;
    dt = std::min(static_cast<float>(spent), kLongestFrame);
  }
  runtime.settings().Flush();
}

int Run(const AppOptions& options, const GameSetUp& game, AdBehaviour ads, bool headless) {
  RuntimeOptions runtimeOptions;
  runtimeOptions.settingsFile = options.settingsFile.empty() ? DefaultSettingsFile() : options.settingsFile;
  runtimeOptions.headless = headless;
  runtimeOptions.seed = options.seed;
  if (!runtimeOptions.settingsFile.empty()) OpenLogFile(runtimeOptions.settingsFile.parent_path() / "fruitglass.log");

  Runtime runtime(runtimeOptions);
  if (game.setUp) game.setUp(runtime);
  runtime.SetAdService(std::make_unique<LocalAdService>(runtime, ads));

  const std::string scene = options.scene.empty() ? game.startupScene : options.scene;
  if (!runtime.catalog().HasScene(scene)) {
    Fail("no scene named \"" + scene + "\" in the catalog (scenes: " + SceneList(runtime.catalog()) + ")");
    return 2;
  }
  // Called only when the options name a scene, and before that scene opens; a plain start goes
  // straight to OpenScene.
  if (!options.scene.empty() && game.openDirectly) game.openDirectly(runtime, runtime.catalog().SceneName(scene));
  runtime.OpenScene(scene);

  if (headless) {
    runtime.RunFrames(options.frames.value_or(1));
    runtime.settings().Flush();
    if (!options.screenshot.empty()) {
      if (!SaveScreenshot(runtime, options.screenshot)) {
        Fail("cannot write the screenshot " + options.screenshot.string());
        return 1;
      }
      LogInfo("screenshot written to " + options.screenshot.string());
    }
    return 0;
  }

  SdlRenderer renderer(SdlRenderer::Target::Window);
  // Locals are destroyed in reverse order, so detach goes first, also when RunWindow throws: the
  // runtime lets go of the renderer before the renderer is destroyed, and both are gone before
  // RunApp calls SDL_Quit.
  struct Detach {
    Runtime& runtime;
    ~Detach() {
      runtime.SetRenderer(nullptr);
      AllowUrlLaunch(false);
    }
  } detach{runtime};
  runtime.SetRenderer(&renderer);
  AllowUrlLaunch(true);
  RunWindow(runtime, renderer);
  return 0;
}

}  // namespace

const char* AppUsage() {
  return "usage: fruitglass [--scene NAME] [--settings FILE] [--frames N] [--screenshot FILE.png|FILE.bmp]\n"
         "                  [--headless] [--ads finish|skip|fail|never] [--seed N]\n";
}

// Reads left to right and stops at the first error, leaving its text in error and returning no
// options. A repeated option keeps its last value. Without --ads the field stays unset, which
// sends RunApp to the environment.
std::optional<AppOptions> ParseAppArguments(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // Moves i onto the value, so that the loop's own ++i goes past it.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(v)) return std::nullopt;
      o.settingsFile = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--frames") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n) || n < 1) {
        error = "--frames takes a whole number of frames, at least 1 (not \"" + v + "\")";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seed") {
      std::uint32_t n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n)) {
        error = "--seed takes a whole number (not \"" + v + "\")";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      o.ads = ParseAdBehaviour(v);
      if (!o.ads) {
        error = "--ads takes finish, skip, fail, never or normal (not \"" + v + "\")";
        return std::nullopt;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

int RunApp(const AppOptions& options, const GameSetUp& game) {
  std::optional<AdBehaviour> ads = options.ads;
  if (!ads) {
    ads = AdBehaviourFromEnvironment();
    if (!ads) {
      Fail(std::string(kAdBehaviourVariable) + " takes finish, skip, fail, never or normal");
      return 2;
    }
  }
  // A folder, device, FIFO or socket given as the settings file is refused before anything
  // starts: nothing is opened, moved or created there (not even the log beside it).
  if (!options.settingsFile.empty()) {
    if (const std::string problem = SettingsPathProblem(options.settingsFile); !problem.empty()) {
      Fail("--settings " + options.settingsFile.string() + " " + problem);
      return 2;
    }
  }
  const bool headless = options.runsHeadless();
  if (!headless && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail(std::string("cannot start the video system: ") + SDL_GetError());
    return 1;
  }
  // Stays 1 if Run throws. The stack is unwound before a catch block runs, so the runtime and
  // renderer are already destroyed when SDL_Quit is reached.
  int status = 1;
  try {
    status = Run(options, game, *ads, headless);
  } catch (const SceneError& e) {
    Fail(std::string("broken scene: ") + e.what());
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  if (!headless) SDL_Quit();
  return status;
}

int AppMain(int argc, char** argv, const GameSetUp& game) {
  // Drops the program name; with argc 0 the min keeps the range empty instead of starting past its
  // end.
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  std::string error;
  std::optional<AppOptions> options = ParseAppArguments(args, error);
  if (!options) {
    Fail(error);
    std::cerr << AppUsage();
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage();
    return 0;
  }
  return RunApp(*options, game);
}

}  // namespace fg
