#include "sdl/app.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/asset_dir.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/settings_store.h"
#include "engine/url.h"
#include "engine/workers.h"
#include "sdl/picture_decoder.h"
#include "sdl/picture_file.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_renderer.h"
#include "sdl/sdl_setup.h"
#include "sdl/sdl_system.h"

namespace fg {
namespace {

constexpr float kLongestFrame = 0.1f;
// Without vsync (some virtual displays) frames are spaced at least this far apart.
constexpr double kShortestFrame = 1.0 / 120.0;
// In the background, the longest the loop sleeps for an event before it looks again (ms).
constexpr int kBackgroundWait = 500;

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
  LogToFileOnly(LogLevel::Error, message);
  if (DisplayUp()) {
    std::cerr.flush();
    ShowErrorBox(game.title.empty() ? game.programName : game.title, lined.empty() ? message : lined);
  }
}

// Set by a hang-up (the terminal the game was started from closed): the window's loop
// ends at its next step, as it does when SDL turns SIGTERM or SIGINT into a quit.
volatile std::sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

// Takes SIGHUP for the run in a window, unless it is ignored (as under nohup); gives it
// back as it was at the end.
class HangUpQuits {
 public:
  HangUpQuits() {
    struct sigaction now{};
    now.sa_handler = &OnHangUp;
    sigemptyset(&now.sa_mask);
    if (::sigaction(SIGHUP, nullptr, &was_) == 0 && was_.sa_handler != SIG_IGN)
      taken_ = ::sigaction(SIGHUP, &now, nullptr) == 0;
  }
  ~HangUpQuits() {
    if (taken_) ::sigaction(SIGHUP, &was_, nullptr);
  }
  HangUpQuits(const HangUpQuits&) = delete;
  HangUpQuits& operator=(const HangUpQuits&) = delete;

 private:
  struct sigaction was_{};
  bool taken_ = false;
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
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

// The catalog's scene names for an error line: a run of three or more numbered scenes of
// one name (Level1 ... Level400) is named by its first and last, so that the line stays
// readable; the rest are named one by one.
std::string SceneList(const Catalog& catalog) {
  std::map<std::string, std::vector<long>> numbered;
  std::vector<std::pair<std::string, std::string>> parts;  // sort key, text
  for (const std::string& name : catalog.SceneNames()) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::size_t count = name.size() - digits;
    // A number with a leading zero or too long to read is part of the name.
    if (digits == 0 || count == 0 || count > 9 || name[digits] == '0') {
      parts.emplace_back(name, name);
      continue;
    }
    numbered[name.substr(0, digits)].push_back(std::stol(name.substr(digits)));
  }
  for (auto& [stem, numbers] : numbered) {
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size();) {
      std::size_t j = i;
      while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
      const std::string first = stem + std::to_string(numbers[i]);
      if (j - i >= 2) {
        parts.emplace_back(first, first + " to " + stem + std::to_string(numbers[j]));
      } else {
        for (std::size_t k = i; k <= j; ++k) parts.emplace_back(stem + std::to_string(numbers[k]), stem + std::to_string(numbers[k]));
      }
      i = j + 1;
    }
  }
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part.second;
  return out.empty() ? "none" : out;
}

bool OnScreen(float x, float y) { return x >= 0 && y >= 0 && x < kReferenceWidth && y < kReferenceHeight; }

// The window's event loop; returns when the player quits.
void RunWindow(Runtime& runtime, SdlRenderer& renderer) {
  WindowLoop loop(runtime, renderer);
  while (loop.Step()) {
  }
  runtime.settings().Flush();
}

// Opens the log (<app>.log) beside the settings file. What the settings file may not be
// (a FIFO, a device, a folder) the log may not be either: one line says so, and the game
// goes on without a log file.
void OpenLogBeside(const std::filesystem::path& settingsFile, const GameSetUp& game) {
  const std::filesystem::path log = settingsFile.parent_path() / (game.preferenceApp + ".log");
  std::string problem = SettingsPathProblem(log);
  if (problem.empty()) problem = OpenLogFile(log);
  if (!problem.empty()) LogWarning("the log file " + ShownFileName(log.string()) + " " + problem + "; no log file this run");
}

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
  runtimeOptions.audio = OpenSdlAudio;
  runtimeOptions.seed = options.seed;
  runtimeOptions.assetDir = FindAssetDir(options.assetDir, game.assetsVariable, ProgramDir());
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
    Fail(game, "no scene named \"" + scene + "\" in the catalog (scenes: " + SceneList(runtime.catalog()) + ")");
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
  struct Detach {
    Runtime& runtime;
    ~Detach() {
      runtime.SetRenderer(nullptr);
      AllowUrlLaunch(false);
    }
  } detach{runtime};
  runtime.SetRenderer(&renderer);
  SetUrlLauncher(&OpenUrlWithSdl);
  AllowUrlLaunch(true);
  RunWindow(runtime, renderer);
  return 0;
}

// One command-line option: its name, the shape of its value (none for a switch), what it
// does (and the game's environment variable that does it too), the only options it goes
// with (none: any), and how its value is read.
struct Option {
  std::string name;
  std::string value;
  std::string help;
  std::string variable;
  std::vector<std::string> goesOnlyWith;
  std::function<std::string(AppOptions& o, const std::string& value)> read;
};

// The options every game has, in the order the usage lists them.
std::vector<Option> EngineOptions(const GameSetUp& game) {
  return {
      {"--scene", "NAME", "opens the scene NAME instead of the start-up scene", "", {},
       [](AppOptions& o, const std::string& v) {
         o.scene = v;
         return std::string();
       }},
      {"--settings", "FILE", "keeps the settings in FILE instead of the preference folder", "", {},
       [](AppOptions& o, const std::string& v) {
         o.settingsFile = v;
         return std::string();
       }},
      {"--assets", "DIR", "reads the game's assets from DIR", game.assetsVariable, {},
       [](AppOptions& o, const std::string& v) {
         o.assetDir = v;
         return std::string();
       }},
      {"--headless", "", "runs without a window (with --frames or --screenshot)", "", {},
       [](AppOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--frames", "N", "runs N frames headless, then stops", "", {},
       [](AppOptions& o, const std::string& v) {
         int n = 0;
         if (!ParseNumber(v, n) || n < 1) return "takes a whole number of frames, at least 1 (not \"" + v + "\")";
         o.frames = n;
         return std::string();
       }},
      {"--screenshot", "FILE.png|FILE.bmp", "writes the last headless frame as a picture", "", {},
       [](AppOptions& o, const std::string& v) {
         const std::filesystem::path file = v;
         // The writer reads the extension in any case (shot.PNG is a PNG).
         if (const std::string extension = LowerExtension(file); extension != ".png" && extension != ".bmp")
           return "writes a .png or a .bmp picture (not \"" + v + "\")";
         o.screenshot = file;
         return std::string();
       }},
      {"--seed", "N", "fixes the random numbers", "", {},
       [](AppOptions& o, const std::string& v) {
         std::uint32_t n = 0;
         if (!ParseNumber(v, n)) return "takes a whole number (not \"" + v + "\")";
         o.seed = n;
         return std::string();
       }},
      {"--help", "", "prints this list and exits", "", {},
       [](AppOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
      {"--version", "", "prints the program's name and version and exits", "", {},
       [](AppOptions& o, const std::string&) {
         o.version = true;
         return std::string();
       }},
  };
}

// The one table of the program's options: the engine's, with the game's each put before
// the option it names (or at the end).
std::vector<Option> Options(const GameSetUp& game) {
  std::vector<Option> table = EngineOptions(game);
  for (const GameOption& g : game.options) {
    const auto at = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == g.before; });
    table.insert(at, Option{g.name, g.value, g.help, g.variable, g.goesOnlyWith, g.read});
  }
  return table;
}

const Option* FindOption(const std::vector<Option>& table, const std::string& name) {
  const std::string wanted = name == "-h" ? "--help" : name;
  for (const Option& option : table)
    if (wanted == option.name) return &option;
  return nullptr;
}

std::string BuildUsage(const GameSetUp& game) {
  const std::vector<Option> table = Options(game);
  auto left = [](const Option& option) {
    return "  " + option.name + (option.value.empty() ? std::string() : " " + option.value);
  };
  std::size_t width = 0;
  for (const Option& option : table) width = std::max(width, left(option).size() + 2);
  std::string out = "usage: " + (game.programName.empty() ? std::string("PROGRAM") : game.programName) + " [OPTION]...\n";
  for (const Option& option : table) {
    std::string line = left(option);
    line.resize(width, ' ');
    line += option.help;
    if (!option.variable.empty()) line += " (also " + option.variable + ")";
    out += line + "\n";
  }
  out += game.usageNote;
  return out;
}

// "--seed N and --assets DIR": the options named, each with the shape of its value.
std::string Listed(const std::vector<Option>& table, const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
    if (const Option* o = FindOption(table, names[i]); o && !o->value.empty()) out += " " + o->value;
  }
  return out;
}

}  // namespace

WindowLoop::WindowLoop(Runtime& runtime, SdlRenderer& renderer)
    : runtime_(runtime),
      renderer_(renderer),
      windowId_(SDL_GetWindowID(renderer.window())),
      frequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      last_(SDL_GetPerformanceCounter()),
      dt_(Runtime::kHeadlessFrame) {}

bool WindowLoop::Step() {
  SDL_Event e;
  // In the background nothing runs until something happens.
  if (background_ && SDL_WaitEventTimeout(&e, kBackgroundWait) && !Handle(e)) return false;
  while (SDL_PollEvent(&e))
    if (!Handle(e)) return false;
  if (hungUp) {
    LogInfo("the terminal hung up: the game saves and ends");
    return false;
  }
  // Told once the events are through: a window made again as its renderer is made is
  // hidden and shown at once, which is no going away.
  if (background_ != toldBackground_) {
    toldBackground_ = background_;
    LogInfo(background_ ? "in the background: the game waits" : "back on the screen: the game goes on");
  }
  if (background_) return true;
  runtime_.Frame(dt_);
  Uint64 now = SDL_GetPerformanceCounter();
  double spent = static_cast<double>(now - last_) / frequency_;
  if (spent < kShortestFrame) {
    SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
    spent = static_cast<double>(now - last_) / frequency_;
  }
  last_ = now;
  dt_ = std::min(static_cast<float>(spent), kLongestFrame);
  return true;
}

void WindowLoop::Background(bool background) {
  if (background == background_) return;
  background_ = background;
  runtime_.audio().Pause(background);
  if (background) {
    runtime_.settings().Flush();
  } else {
    // The time away is no part of the game's time.
    last_ = SDL_GetPerformanceCounter();
    dt_ = Runtime::kHeadlessFrame;
  }
}

bool WindowLoop::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_APP_WILLENTERBACKGROUND: runtime_.settings().Flush(); break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId_) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime_.settings().Flush(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Background(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: Background(false); break;
        default: break;
      }
      if (!frameFitted_)
        frameFitted_ = FitWindowFrame(renderer_.window(), SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight);
      break;
    case SDL_MOUSEMOTION:
      // Touches arrive as finger events; the mouse events SDL makes of them are skipped.
      if (e.motion.which != SDL_TOUCH_MOUSEID) runtime_.SetPointer({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
          OnScreen(float(e.button.x), float(e.button.y)))
        runtime_.Tap(float(e.button.x), float(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      int w = 0, h = 0;
      SDL_GetWindowSize(renderer_.window(), &w, &h);
      float x = 0, y = 0;
      SDL_RenderWindowToLogical(renderer_.sdl(), static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                                static_cast<int>(e.tfinger.y * static_cast<float>(h)), &x, &y);
      runtime_.SetPointer({x, y});
      if (e.type == SDL_FINGERDOWN && OnScreen(x, y)) runtime_.Tap(x, y);
      break;
    }
    default: break;
  }
  return true;
}

std::string AppUsage(const GameSetUp& game) { return BuildUsage(game); }

bool ReadWholeNumber(const std::string& text, int& out) { return ParseNumber(text, out); }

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

std::optional<AppOptions> ParseAppArguments(const std::vector<std::string>& args, const GameSetUp& game,
                                            std::string& error) {
  const std::vector<Option> table = Options(game);
  AppOptions o;
  std::vector<const Option*> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* option = FindOption(table, a);
    if (!option) {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
    if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
      error = option->name + " is given twice";
      return std::nullopt;
    }
    seen.push_back(option);
    std::string value;
    if (!option->value.empty()) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = option->name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (std::string why = option->read(o, value); !why.empty()) {
      error = option->name + " " + why;
      return std::nullopt;
    }
  }
  for (const Option* option : seen) {
    if (option->goesOnlyWith.empty()) continue;
    for (const Option* other : seen) {
      const std::vector<std::string>& with = option->goesOnlyWith;
      if (other == option || other->name == "--help" || std::find(with.begin(), with.end(), other->name) != with.end())
        continue;
      error = option->name + " goes only with " + Listed(table, with) + " (not \"" + other->name + "\")";
      return std::nullopt;
    }
  }
  if (o.headless && !o.frames && o.screenshot.empty() && !o.help) {
    error = "--headless alone does nothing: give --frames N, --screenshot FILE or both";
    return std::nullopt;
  }
  return o;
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
  // The log beside the settings is open before anything else starts, so that a start that
  // fails is told there too.
  const std::filesystem::path settingsFile =
      options.settingsFile.empty() ? DefaultSettingsFile(game) : options.settingsFile;
  if (!settingsFile.empty() && !game.preferenceApp.empty()) OpenLogBeside(settingsFile, game);
  // What SDL works out lazily, worked out here before any thread starts (sdl_setup.h).
  SetUpSdlForWorkers();
  const bool headless = options.runsHeadless();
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
