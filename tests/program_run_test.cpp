// The built program, run as a player's machine runs it: a headless run leaves the same
// picture, settings and log as the app run in this process, and damaged level data stops
// it with the same message and status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/asset_dir.h"
#include "engine/log.h"
#include "fixture.h"
#include "program_run.h"
#include "sdl/command_line.h"
#include "sdl/program.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Outcome = test::ProgramRun;
using test::ReadFileText;

// The app run in this process, as the program's main runs it.
Outcome RunHere(const std::vector<std::string>& args) {
  std::string error;
  auto options = ParseAppArguments(args, TheGame(), error);
  Outcome out;
  if (!options) return out;
  testing::internal::CaptureStderr();
  out.status = RunApp(*options, TheGame());
  out.err = testing::internal::GetCapturedStderr();
  return out;
}

// A headless run of the program leaves the picture, the settings (with the level opened)
// and the log that the app run in this process leaves, and says nothing else.
TEST(ProgramRun, AHeadlessRunLeavesWhatItWasAskedToWrite) {
  test::TempFolder dir;
  struct Run {
    const char* name;
    std::function<Outcome(const std::vector<std::string>&)> run;
  };
  const std::vector<Run> runs = {{"program", [&](const std::vector<std::string>& a) { return test::RunProgram(a); }},
                                 {"here", RunHere}};
  for (const char* format : {"bmp", "png"}) {
    std::vector<std::string> pictures, settings, logs;
    for (const Run& r : runs) {
      const fs::path folder = dir.path / (std::string(r.name) + "-" + format);
      fs::create_directories(folder);
      const fs::path picture = folder / (std::string("shot.") + format);
      const Outcome out = r.run({"--scene", "Level2", "--frames", "40", "--seed", "5", "--screenshot", picture.string(),
                                 "--settings", (folder / "settings.json").string()});
      ASSERT_EQ(out.status, 0) << r.name << ": " << out.err;
      if (r.name == std::string("program")) {
        EXPECT_EQ(out.err, "[info] screenshot written to " + picture.string() + "\n") << "all it says";
      }
      pictures.push_back(ReadFileText(picture));
      settings.push_back(ReadFileText(folder / "settings.json"));
      std::string log = ReadFileText(folder / "fruitglass.log");
      const std::size_t at = log.find(folder.string());
      if (at != std::string::npos) log.replace(at, folder.string().size(), "FOLDER");
      logs.push_back(log);
    }
    ASSERT_FALSE(pictures[0].empty()) << format;
    EXPECT_TRUE(pictures[0] == pictures[1]) << format << ": the program's picture differs from the one drawn here";
    ASSERT_FALSE(settings[0].empty()) << format;
    EXPECT_EQ(json::parse(settings[0]), json::parse(settings[1])) << format;
    EXPECT_EQ(json::parse(settings[0]).dump().find("Level2") != std::string::npos, true) << settings[0];
    EXPECT_EQ(logs[0], logs[1]) << format;
    EXPECT_NE(logs[0].find("[info] screenshot written to FOLDER"), std::string::npos) << logs[0];
  }
}

// A copy of the asset folder with its level and catalog files copied and the rest linked.
fs::path CopyAssets(const fs::path& into) {
  const fs::path from = DefaultAssetDir();
  fs::create_directories(into);
  for (const auto& e : fs::directory_iterator(from)) {
    if (e.path().filename() == "levels" || e.path().filename() == "catalog") {
      fs::copy(e.path(), into / e.path().filename());
    } else {
      fs::create_symlink(fs::absolute(e.path()), into / e.path().filename());
    }
  }
  return into;
}

// Damaged level data or catalog, read ahead while the game starts, still stops the run
// before anything is drawn or saved, naming the file, the level and the path, with or
// without a picture to write.
TEST(ProgramRun, DamagedDataStopsTheRunNamingWhereTheFaultIs) {
  struct Case {
    const char* what;
    const char* file;
    std::function<std::string(const std::string& text)> damage;
    const char* said;
  };
  auto edit = [](std::function<void(json&)> change) {
    return [change](const std::string& text) {
      json j = json::parse(text);
      change(j);
      return j.dump(1);
    };
  };
  const std::vector<Case> cases = {
      {"a time limit that is no number", "levels/levels_101_130.json",
       edit([](json& j) { j["levels"][2]["timeLimit"] = "long"; }),
       "levels/levels_101_130.json: /levels/2/timeLimit: level 103: expected seconds from 1 to 3600\n"},
      {"the first level file cut short", "levels/levels_002_018.json", [](const std::string& t) { return t.substr(0, t.size() / 2); },
       ": /: not valid JSON: parse error at line "},
      {"a level in two files", "levels/levels_131_160.json", edit([](json& j) { j["levels"][0]["level"] = 129; }),
       "levels/levels_131_160.json: /levels/0/level: level 129: the level is also in levels/levels_101_130.json at "
       "/levels/28\n"},
      {"a picture without a file", "catalog/pictures.json",
       edit([](json& j) { j["pictures"]["Fruit/fruit1/apple"] = 7; }),
       "catalog/pictures.json: /pictures/Fruit/fruit1/apple: expected a file name\n"},
  };
  for (const Case& c : cases) {
    test::TempFolder dir;
    const fs::path assets = CopyAssets(dir.path / "assets");
    const fs::path file = assets / c.file;
    const std::string text = ReadFileText(file);
    fs::remove(file);  // a copy of its own, not the game's file
    std::ofstream(file, std::ios::binary) << c.damage(text);
    for (const bool program : {true, false}) {
      for (const bool picture : {true, false}) {
        const fs::path shot = dir.path / "shot.bmp";
        const fs::path settings = dir.path / "settings.json";
        std::vector<std::string> args = {"--assets", assets.string(), "--scene", "Level2", "--frames", "2",
                                         "--settings", settings.string()};
        if (picture) args.insert(args.end(), {"--screenshot", shot.string()});
        const Outcome out = program ? test::RunProgram(args) : RunHere(args);
        const std::string who = std::string(c.what) + (program ? ", the program" : ", here") +
                                (picture ? ", with a picture" : "");
        EXPECT_EQ(out.status, 1) << who;
        // A file that is no JSON is named by its path.
        const std::string named = c.said[0] == ':' ? file.string() : "";
        EXPECT_EQ(out.err.rfind("fruitglass: broken scene: " + named + c.said, 0), 0u) << who << ": " << out.err;
        EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
        EXPECT_FALSE(fs::exists(shot)) << who;
        EXPECT_FALSE(fs::exists(settings)) << who;
      }
    }
  }
}

// What the game starts reading ahead is let go of (and so waited for) before the run
// returns, however it ends: nothing is left reading while the program ends.
TEST(ProgramRun, WhatIsReadAheadIsLetGoOfBeforeTheRunReturns) {
  test::TempFolder dir;
  const fs::path assets = CopyAssets(dir.path / "assets");
  {
    std::ofstream(assets / "catalog" / "scenes.json") << "[]";
  }
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {"a run to its end", {"--scene", "Level2", "--frames", "2"}, 0},
      {"a run with a picture", {"--scene", "Level2", "--screenshot", (dir.path / "shot.bmp").string()}, 0},
      {"an unknown scene", {"--scene", "Nowhere", "--frames", "2"}, 2},
      {"a damaged catalog", {"--assets", assets.string(), "--scene", "Level2", "--frames", "2"}, 1},
      {"a damaged catalog, with a picture",
       {"--assets", assets.string(), "--scene", "Level2", "--screenshot", (dir.path / "shot.bmp").string()}, 1},
  };
  SetLogQuiet(true);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--settings", (dir.path / "settings.json").string()});
    std::string error;
    auto options = ParseAppArguments(args, TheGame(), error);
    ASSERT_TRUE(options) << error;
    GameSetUp game = TheGame();
    int held = 0;
    const auto read = game.prepare;
    game.prepare = [&](const fs::path& assetDir) -> std::shared_ptr<void> {
      std::shared_ptr<void> reading = read(assetDir);
      ++held;
      return std::shared_ptr<void>(nullptr, [&held, reading](void*) { --held; });
    };
    testing::internal::CaptureStderr();
    const int status = RunApp(*options, game);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(held, 0) << c.what;
  }
}

// Waits, while the program runs, until `ready` holds (or a generous time has gone by, which
// only a hang reaches: the run's own checks then fail).
void WaitWhileItRuns(const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ready() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether the settings file holds the level the run opened (saved about a second into play).
bool HoldsTheLevel(const fs::path& settings) {
  const json j = json::parse(ReadFileText(settings), nullptr, false);
  return j.is_object() && j.contains("values") && j["values"].value("LevelNow", "") == "Level2";
}

// A log file that cannot be one (a FIFO, a device, a folder) beside the settings, given
// with --settings or in the preference folder, headless or in a window: one line says so,
// nothing waits on it, and the game plays and saves without a log file, the thing left as
// it was.
TEST(ProgramRun, ALogFileThatIsNoFileIsRefusedAndTheGameGoesOnWithoutOne) {
  const std::vector<std::pair<const char*, std::function<bool(const fs::path&)>>> kinds = {
      {"a FIFO", [](const fs::path& log) { return ::mkfifo(log.c_str(), 0600) == 0; }},
      {"a character device", [](const fs::path& log) {
         std::error_code ec;
         fs::create_symlink("/dev/null", log, ec);
         return !ec;
       }},
      {"a folder", [](const fs::path& log) { return fs::create_directory(log); }},
  };
  test::ScopedVariable driver("SDL_VIDEODRIVER", "dummy");
  test::ScopedVariable audio("SDL_AUDIODRIVER", "dummy");
  for (const auto& [kind, make] : kinds) {
    for (const bool preferenceFolder : {false, true}) {
      for (const bool window : {false, true}) {
        SCOPED_TRACE(std::string(kind) + (preferenceFolder ? ", in the preference folder" : ", beside --settings") +
                     (window ? ", in a window" : ", headless"));
        test::TempFolder dir;
        test::ScopedVariable data("XDG_DATA_HOME", (dir.path / "data").string().c_str());
        const fs::path folder = preferenceFolder ? dir.path / "data" / "fruitglass" / "fruitglass" : dir.path;
        fs::create_directories(folder);
        const fs::path log = folder / "fruitglass.log";
        const fs::path settings = folder / "settings.json";
        ASSERT_TRUE(make(log));
        std::vector<std::string> args = {"--scene", "Level2"};
        if (!preferenceFolder) args.insert(args.end(), {"--settings", settings.string()});
        if (!window) args.insert(args.end(), {"--headless", "--frames", "90"});
        test::StartedProgram program(args);
        if (window) {
          WaitWhileItRuns([&] { return HoldsTheLevel(settings); });
          program.Signal(SIGTERM);
        }
        const Outcome run = program.Wait(60);
        ASSERT_FALSE(run.killed) << "still running: " << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(test::WarningsAndErrors(run.err), "[warning] the log file " + log.string() + " is " + kind +
                               ", not a regular file; no log file this run\n");
        EXPECT_TRUE(HoldsTheLevel(settings));
        EXPECT_EQ(fs::symlink_status(log).type(), std::string(kind) == "a FIFO" ? fs::file_type::fifo
                                                  : std::string(kind) == "a folder" ? fs::file_type::directory
                                                                                    : fs::file_type::symlink);
      }
    }
  }
}

// Closing the terminal the game was started from (SIGHUP) ends it as SIGTERM and SIGINT do:
// what changed since the last save is saved, and the status is 0. The signal comes as soon
// as the first frame has run (the sound device opens after it, which SDL's disk driver
// shows by making its file), well before the save a second after a change.
TEST(ProgramRun, AHangUpDuringPlaySavesTheProgressAsSigtermDoes) {
  test::ScopedVariable driver("SDL_VIDEODRIVER", "dummy");
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    test::TempFolder dir;
    const fs::path settings = dir.path / "settings.json";
    const fs::path sound = dir.path / "sound.raw";
    test::ScopedVariable audio("SDL_AUDIODRIVER", "disk");
    test::ScopedVariable soundFile("SDL_DISKAUDIOFILE", sound.string().c_str());
    test::StartedProgram program({"--scene", "Level2", "--settings", settings.string()});
    WaitWhileItRuns([&] { return fs::exists(sound); });
    program.Signal(signal);
    const Outcome run = program.Wait(60);
    ASSERT_FALSE(run.killed) << run.err;
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(HoldsTheLevel(settings)) << ReadFileText(settings);
  }
}

// A display that is named but cannot be reached is said to be so, not to be missing, and
// the start that failed is written to the log as well.
TEST(ProgramRun, AnUnreachableDisplayIsNamedAndTheFailureLogged) {
  test::TempFolder dir;
  // A display number no server holds here.
  int number = 9000;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  const std::string display = ":" + std::to_string(number);
  test::ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
  test::ScopedVariable x("DISPLAY", display.c_str());
  test::ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
  const Outcome run = test::RunProgram({"--scene", "Level2", "--settings", (dir.path / "settings.json").string()}, 60);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string said = "cannot reach the display DISPLAY=" + display;
  EXPECT_NE(run.err.find("fruitglass: " + said), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("set DISPLAY"), std::string::npos) << run.err;
  EXPECT_NE(ReadFileText(dir.path / "fruitglass.log").find("[error] " + said), std::string::npos);
}

}  // namespace
}  // namespace fg
