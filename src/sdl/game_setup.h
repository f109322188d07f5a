#pragma once
// What the SDL backend's program needs from a game (GameSetUp), and the options a command
// line gives it (AppOptions). The game adds options of its own to the one table
// (GameSetUp::options); one of them may ask for a run of the game's own in place of the
// app (GameSetUp::runInstead).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/local_ads.h"

namespace fg {

class Runtime;

struct AppOptions {
  std::string scene;                   // empty: the game's startup scene
  std::filesystem::path settingsFile;  // empty: settings.json in the user's preference folder
  std::optional<int> frames;           // headless frames to run
  std::filesystem::path screenshot;    // PNG of the last headless frame
  bool headless = false;
  std::optional<AdBehaviour> ads;      // unset: the game's ads variable, else normal
  std::uint32_t seed = 0;              // 0: seeded from the clock
  std::filesystem::path assetDir;      // empty: looked for (see FindAssetDir)
  bool help = false;
  bool version = false;
  // What the game's own options read, by the option's name (see GameOption).
  std::map<std::string, std::string> game;

  // A screenshot or a frame count means a headless run.
  bool runsHeadless() const { return headless || frames.has_value() || !screenshot.empty(); }
};

// An option of the game's own, in the one table of the program's options.
struct GameOption {
  std::string name;      // "--level"
  std::string value;     // the shape of its value ("N"); empty: a switch
  std::string help;      // what it does
  std::string variable;  // the game's environment variable that does it too (empty: none)
  std::string before;    // the option the usage lists it before (none such: at the end)
  // Given, the option goes with these alone (and --help); empty: with any.
  std::vector<std::string> goesOnlyWith;
  // Reads the value into the options; returns why it is refused, or "".
  std::function<std::string(AppOptions& options, const std::string& value)> read;
};

// What the app needs from the game: how to set a runtime up, and the scene to open first.
struct GameSetUp {
  // Runs first, with the asset folder, before the runtime reads its catalog: starts
  // reading, on the workers (workers.h), what setUp will need. What it gives back is held
  // until the run ends, every way it ends, and let go of then (which waits for any reading
  // still going, as when the run stops before the game is set up).
  std::function<std::shared_ptr<void>(const std::filesystem::path& assetDir)> prepare;
  std::function<void(Runtime&)> setUp;
  std::string startupScene;
  // Runs before a scene named by --scene (its catalog name) opens in place of the start-up
  // scene: makes what the start-up scene and the screens before it would have left behind.
  std::function<void(Runtime&, const std::string& scene)> openDirectly;
  // The game's own options, and what the usage says of them after the table.
  std::vector<GameOption> options;
  std::string usageNote;
  // Runs, once the command line is read, in place of the app when the game's options ask
  // for a run of its own: its exit status; nothing: the app runs.
  std::function<std::optional<int>(const AppOptions&)> runInstead;
  // The program's name, on the usage line and before each error line ("NAME: …").
  std::string programName;
  // The program's version, printed by --version.
  std::string version;
  // The window's title.
  std::string title;
  // The catalog name of the window's icon picture (empty: none).
  std::string windowIcon;
  // The user's preference folder, as SDL names it (organisation, then app), which holds the
  // settings and the log (<app>.log); with no app name the settings live in memory only.
  std::string preferenceOrg;
  std::string preferenceApp;
  // The environment variable that picks how the local rewarded videos end (unset: none).
  std::string adsVariable;
  // The environment variable that names the asset folder (see FindAssetDir; unset: none).
  std::string assetsVariable;
  // The game's pictures on the local rewarded videos.
  LocalAdLook adLook;
};

}  // namespace fg
