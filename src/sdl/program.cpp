#include "sdl/program.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/asset_dir.h"
#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/workers.h"
#include "sdl/command_line.h"
#include "sdl/picture_decoder.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_renderer.h"
#include "sdl/sdl_setup.h"
#include "sdl/window_loop.h"

namespace fg {
namespace {

// Whether SDL's video is up on a display someone looks at (not one of the drivers that
// draw nowhere).
bool DisplayUp() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}

// The longest line of a message box, in characters: SDL makes the box as wide as its
// longest line, and at this it stays well inside a small (1366 pixel) screen.
constexpr std::size_t kBoxLine = 80;

// A request to end while an error box is up: SDL shows the box from a child process of
// ours and waits for it, reading no request to end, so the children are ended first, then
// this process as the signal would have ended it without SDL (a start that failed has
// nothing left to save). Only calls that are safe in a signal handler.
void EndWithTheBox(int number) {
  // /proc/self/task/<this thread, the main one, whose id is the process's>/children
  char path[64] = "/proc/self/task/";
  std::size_t at = std::strlen(path);
  char digits[16];
  std::size_t count = 0;
  for (pid_t id = getpid(); id > 0 && count < sizeof digits; id /= 10) digits[count++] = static_cast<char>('0' + id % 10);
  while (count > 0) path[at++] = digits[--count];
  std::memcpy(path + at, "/children", sizeof "/children");
  if (const int fd = open(path, O_RDONLY); fd >= 0) {
    char list[512];
    const ssize_t got = read(fd, list, sizeof list);
    close(fd);
    pid_t child = 0;
    for (ssize_t i = 0; i <= got; ++i) {
      if (i < got && list[i] >= '0' && list[i] <= '9') {
        child = child * 10 + (list[i] - '0');
      } else if (child > 0) {
        kill(child, number);
        child = 0;
      }
    }
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(number, &plain, nullptr);
  raise(number);
}

// Shows the box until it is closed, or until SIGTERM or SIGINT ends the program.
void ShowErrorBox(const std::string& title, const std::string& text) {
  struct sigaction ending {}, term{}, interrupt{};
  ending.sa_handler = EndWithTheBox;
  sigemptyset(&ending.sa_mask);
  sigaction(SIGTERM, &ending, &term);
  sigaction(SIGINT, &ending, &interrupt);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), MessageBoxText(text).c_str(), nullptr);
  sigaction(SIGTERM, &term, nullptr);
  sigaction(SIGINT, &interrupt, nullptr);
}

// Says what went wrong on stderr; and, with a display up (a game started in a window,
// perhaps from the desktop's menu, where no one reads stderr), in a message box too, in
// `lined` when given (the same in short lines), else in the message's words.
void Fail(const GameSetUp& game, const std::string& message, const std::string& lined = {}) {
  if (!game.programName.empty()) std::cerr << game.programName << ": ";
  std::cerr << message << "\n";
  LogToSinkOnly(LogLevel::Error, message);
  if (DisplayUp()) {
    std::cerr.flush();
    ShowErrorBox(game.title.empty() ? game.programName : game.title, lined.empty() ? message : lined);
  }
}

std::filesystem::path DefaultSettingsFile(const GameSetUp& game) {
  if (game.preferenceApp.empty()) return {};
  char* folder = SDL_GetPrefPath(game.preferenceOrg.c_str(), game.preferenceApp.c_str());
  if (!folder) {
    LogWarning(std::string("no preference folder, settings are kept in memory: ") + SDL_GetError());
    return {};
  }
  std::filesystem::path file = std::filesystem::path(folder) / "settings.json";
  SDL_free(folder);
  return file;
}

// The window's event loop; returns when the player quits.
void RunWindow(Runtime& runtime, SdlRenderer& renderer) {
  WindowLoop loop(runtime, renderer);
  while (loop.Step()) {
  }
  runtime.settings().Flush();
}

// The platform of a run, until it ends: a window's opens addresses in the browser, and the
// log goes to <app>.log beside the settings file. What the settings file may not be (a
// FIFO, a device, a folder) the log may not be either: one line says so, and the game goes
// on without a log file.
class RunPlatform {
 public:
  RunPlatform(const std::filesystem::path& settingsFile, const GameSetUp& game, bool headless)
      : inUse_(Made(settingsFile, game, headless)) {
    if (!logProblem_.empty())
      LogWarning("the log file " + ShownFileName(log_.string()) + " " + logProblem_ + "; no log file this run");
  }

 private:
  Platform Made(const std::filesystem::path& settingsFile, const GameSetUp& game, bool headless) {
    SdlPlatformOptions options;
    options.openUrls = !headless;
    if (!settingsFile.empty() && !game.preferenceApp.empty())
      log_ = options.logFile = settingsFile.parent_path() / (game.preferenceApp + ".log");
    return SdlPlatform(options, &logProblem_);
  }

  std::filesystem::path log_;
  std::string logProblem_;
  PlatformInUse inUse_;
};

// What the window cannot be opened on, when SDL found no display: one that is named
// (DISPLAY, WAYLAND_DISPLAY) but could not be reached, or none named at all.
std::string NoDisplay(const std::string& driver) {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (!value || !*value) continue;
    named += (named.empty() ? "" : " nor ") + std::string(variable) + "=" + value;
  }
  const std::string found = " (SDL found only its " + driver + " video driver)";
  if (!named.empty())
    return "cannot reach the display " + named + found + "; check that its server runs, or run with --headless";
  return "no display to open the window on" + found + "; set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
}

// Gives the window the catalog's picture of that name as its icon, read as every other
// picture is: its stated size bounded before it is decoded. A picture that cannot be read
// leaves the window without an icon, with one warning naming it.
void SetWindowIcon(SDL_Window* window, const Catalog& catalog, const std::string& name) {
  const std::filesystem::path file = catalog.PictureFile(name);
  if (file.empty()) {
    LogWarning("no window icon: no picture " + name + " in the catalog");
    return;
  }
  // The size the system shows the icon at, at most (a larger picture is read down to it).
  constexpr int kIconSide = 128;
  const DecodedPicture icon = DecodePicture(file, PictureNeed{name, kIconSide, kIconSide}, false);
  if (!icon.surface) {
    LogWarning("no window icon: " + icon.error);
    return;
  }
  SDL_SetWindowIcon(window, icon.surface);
  SDL_FreeSurface(icon.surface);
}

int Run(const AppOptions& options, const std::filesystem::path& settingsFile, const GameSetUp& game, AdBehaviour ads,
        bool headless) {
  RuntimeOptions runtimeOptions;
  runtimeOptions.settingsFile = settingsFile;
  runtimeOptions.headless = headless;
  runtimeOptions.seed = options.seed;
  runtimeOptions.assetDir = FindAssetDir(options.assetDir, game.assetsVariable);
  // Held to the end of the run, and let go of after the runtime.
  const std::shared_ptr<void> readAhead = game.prepare ? game.prepare(runtimeOptions.assetDir) : nullptr;
  // The catalog is read on the workers while this thread makes the window and its renderer,
  // which need nothing of the game and take the longest of a start (a GL driver sets itself
  // up); SDL's video stays on this thread. The job owns what it reads into, so that a window
  // that cannot be made leaves it nothing to wait for.
  const auto catalog = std::make_shared<Catalog>();
  const Workers::Job catalogRead([catalog, dir = runtimeOptions.assetDir] { catalog->LoadFrom(dir); });
  Workers::Shared().Start(catalogRead);
  std::optional<SdlRenderer> window;
  if (!headless)
    window.emplace(SdlRenderer::Target::Window, SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight,
                   WindowFit::Display);
  catalogRead.Wait();
  Runtime runtime(runtimeOptions, std::move(*catalog));
  if (game.setUp) game.setUp(runtime);
  runtime.SetAdService(std::make_unique<LocalAdService>(runtime, ads, game.adLook));

  const std::string scene = options.scene.empty() ? game.startupScene : options.scene;
  if (!runtime.catalog().HasScene(scene)) {
    Fail(game, "no scene named \"" + scene + "\" in the catalog (scenes: " + SceneListText(runtime.catalog()) + ")");
    return 2;
  }
  if (!options.scene.empty() && game.openDirectly) game.openDirectly(runtime, runtime.catalog().SceneName(scene));
  runtime.OpenScene(scene);

  if (headless) {
    runtime.RunFrames(options.frames.value_or(1));
    runtime.settings().Flush();
    if (!options.screenshot.empty()) {
      if (!SaveScreenshot(runtime, options.screenshot)) {
        Fail(game, "cannot write the screenshot " + options.screenshot.string());
        return 1;
      }
      LogInfo("screenshot written to " + options.screenshot.string());
    }
    return 0;
  }

  SdlRenderer& renderer = *window;
  SDL_SetWindowTitle(renderer.window(), game.title.c_str());
  if (!game.windowIcon.empty()) SetWindowIcon(renderer.window(), runtime.catalog(), game.windowIcon);
  const DrawingWith drawing(&renderer);
  RunWindow(runtime, renderer);
  return 0;
}

}  // namespace

std::string MessageBoxText(std::string_view text) {
  std::string out;
  while (true) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    while (line.size() > kBoxLine) {
      // A word longer than a line gets a line of its own.
      std::size_t cut = line.rfind(' ', kBoxLine);
      if (cut == std::string_view::npos || cut == 0) cut = line.find(' ', kBoxLine);
      if (cut == std::string_view::npos) break;
      out.append(line.substr(0, cut)).push_back('\n');
      line.remove_prefix(cut + 1);
    }
    out.append(line);
    if (end == text.size()) return out;
    out.push_back('\n');
    text.remove_prefix(end + 1);
  }
}

int RunApp(const AppOptions& options, const GameSetUp& game) {
  std::optional<AdBehaviour> ads = options.ads;
  if (!ads) {
    ads = AdBehaviourFromEnvironment(game.adsVariable);
    if (!ads) {
      Fail(game, game.adsVariable + " takes finish, skip, fail, never or normal");
      return 2;
    }
  }
  // A folder, device, FIFO or socket given as the settings file is refused before anything
  // starts: nothing is opened, moved or created there (not even the log beside it).
  if (!options.settingsFile.empty()) {
    if (const std::string problem = SettingsPathProblem(options.settingsFile); !problem.empty()) {
      Fail(game, "--settings " + options.settingsFile.string() + " " + problem);
      return 2;
    }
  }
  const bool headless = options.runsHeadless();
  // The platform with the log beside the settings is in place before anything else starts,
  // so that a start that fails is told there too.
  const std::filesystem::path settingsFile =
      options.settingsFile.empty() ? DefaultSettingsFile(game) : options.settingsFile;
  const RunPlatform platform(settingsFile, game, headless);
  // What SDL works out lazily, worked out here before any thread starts (sdl_setup.h).
  SetUpSdlForWorkers();
  // A click into the window while another has the focus is the click the player meant
  // (a glass lifted), not only the window's focus.
  if (!headless) SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A hang-up ends a game in a window as SDL's quit on SIGTERM does: saved, exit status 0.
  std::optional<HangUpQuits> hangUp;
  if (!headless) hangUp.emplace();
  if (!headless && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail(game, std::string("cannot start the video system: ") + SDL_GetError());
    return 1;
  }
  // With no display to reach, SDL falls back to a driver that draws nowhere: the game would
  // run, invisible, with no way to play it or to close it. Those drivers are used only when
  // asked for by name (SDL_VIDEODRIVER).
  if (!headless) {
    if (const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        (driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
      Fail(game, NoDisplay(driver));
      SDL_Quit();
      return 1;
    }
  }
  int status = 1;
  try {
    status = Run(options, settingsFile, game, *ads, headless);
  } catch (const SceneError& e) {
    Fail(game, std::string("broken scene: ") + e.what());
  } catch (const AssetDirError& e) {
    Fail(game, e.what(), e.lined());
    status = options.assetDir.empty() ? 1 : 2;
  } catch (const std::exception& e) {
    Fail(game, e.what());
  }
  if (!headless) SDL_Quit();
  return status;
}

int AppMain(int argc, char** argv, const GameSetUp& game) {
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  std::string error;
  std::optional<AppOptions> options = ParseAppArguments(args, game, error);
  if (!options) {
    Fail(game, error);
    std::cerr << AppUsage(game);
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage(game);
    return 0;
  }
  if (options->version) {
    std::cout << (game.programName.empty() ? std::string("PROGRAM") : game.programName) << " " << game.version << "\n";
    return 0;
  }
  if (game.runInstead)
    if (const std::optional<int> status = game.runInstead(*options)) return *status;
  return RunApp(*options, game);
}

}  // namespace fg
