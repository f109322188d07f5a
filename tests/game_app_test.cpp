// The game's app: its own options on the command line, headless runs and their exit status,
// a level opened straight from the command line, and runs that cannot start or finish.
//
// Sections: the game's options; runs (headless, in a window, a level opened directly);
// exit status; runs that cannot start or finish.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_image.h>

#include <filesystem>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

#include "app/game.h"
#include "fixture.h"
#include "level_fixture.h"
#include "sdl/command_line.h"
#include "sdl/program.h"

namespace fg {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- the game's options

struct ArgsCase {
  const char* what;
  std::vector<std::string> args;
  bool ok;
  const char* errorPart;  // for a refused command line
};
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.what; }


class GameAppArguments : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(GameAppArguments, AreReadOrRefusedWithAReason) {
  const ArgsCase& c = GetParam();
  std::string error;
  auto options = ParseAppArguments(c.args, TheGame(), error);
  EXPECT_EQ(options.has_value(), c.ok) << error;
  if (!c.ok) {
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

// The engine's own options are read and refused by the SDL backend's suite; these are the
// game's, in the game's table beside them.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameAppArguments,
    ::testing::Values(ArgsCase{"every option", {"--scene", "Showcase", "--settings", "/tmp/s.json", "--frames", "30",
                                                "--screenshot", "a.png", "--headless", "--ads", "skip", "--seed", "9",
                                                "--assets", "/tmp/a"},
                               true, ""},
                      ArgsCase{"an unknown ad behaviour", {"--ads", "maybe"}, false, "finish, skip, fail, never"},
                      ArgsCase{"a level dump of a word", {"--dump-level", "5x"}, false, "--dump-level takes a level"},
                      ArgsCase{"a level dump of level 0", {"--dump-level", "0"}, false, "(not \"0\")"},
                      ArgsCase{"a level dump with a scene", {"--dump-level", "3", "--scene", "Level3"}, false,
                               "--dump-level goes only with --seed N and --assets DIR (not \"--scene\")"},
                      ArgsCase{"a level dump with its options",
                               {"--seed", "4", "--dump-level", "all", "--assets", "/tmp/a"}, true, ""}),
    test::NameByWhat);

TEST(GameApp, OptionsAreReadIntoTheirPlaces) {
  std::string error;
  auto o =
      ParseAppArguments({"--scene", "Showcase", "--frames", "30", "--ads", "never", "--seed", "9"}, TheGame(), error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->scene, "Showcase");
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->ads, AdBehaviour::Never);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_TRUE(o->runsHeadless()) << "a frame count means headless";
  o = ParseAppArguments({"--screenshot", "x.png"}, TheGame(), error);
  EXPECT_TRUE(o->runsHeadless());
  o = ParseAppArguments({"--scene", "Showcase"}, TheGame(), error);
  EXPECT_FALSE(o->runsHeadless());
  EXPECT_EQ(o->assetDir, "") << "looked for unless given";
  EXPECT_FALSE(o->game.count("--dump-level"));

  o = ParseAppArguments({"--dump-level", "12", "--assets", "/opt/fg"}, TheGame(), error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->game.at("--dump-level"), "12");
  EXPECT_EQ(o->assetDir, "/opt/fg");
  EXPECT_EQ(o->seed, 1u) << "a level dump is seeded with 1 unless told";
  o = ParseAppArguments({"--dump-level", "all", "--seed", "5"}, TheGame(), error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->game.at("--dump-level"), "all");
  EXPECT_EQ(o->seed, 5u);
}

// Every option the parser takes is in the help, with the shape of its value.
TEST(GameApp, HelpListsEveryOption) {
  struct Listed {
    const char* name;
    const char* shape;   // as the help shows the value, "" for a switch
    const char* sample;  // a value the parser takes
  };
  const Listed options[] = {{"--scene", "NAME", "Theme"},
                            {"--settings", "FILE", "s.json"},
                            {"--assets", "DIR", "/opt/fg"},
                            {"--ads", "finish|skip|fail|never", "skip"},
                            {"--headless", "", ""},  // with --frames, as it is alone refused
                            {"--frames", "N", "3"},
                            {"--screenshot", "FILE.png", "a.png"},
                            {"--seed", "N", "3"},
                            {"--dump-level", "N|all", "all"},
                            {"--help", "", ""},
                            {"--version", "", ""}};
  const std::string usage = AppUsage(TheGame());
  std::string error;
  for (const Listed& o : options) {
    EXPECT_NE(usage.find(std::string("\n  ") + o.name + (*o.shape ? " " : "") + o.shape), std::string::npos) << o.name;
    std::vector<std::string> args{o.name};
    if (*o.sample) args.push_back(o.sample);
    if (args[0] == "--headless") args.insert(args.end(), {"--frames", "1"});
    EXPECT_TRUE(ParseAppArguments(args, TheGame(), error)) << o.name << ": " << error;
  }
  std::size_t listed = 0;
  for (std::size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) ++listed;
  EXPECT_EQ(listed, std::size(options)) << "the help lists an option this test does not know:\n" << usage;
}

// ---------------------------------------------------------------- runs

// Runs the app as main would, with the game's set-up plus a broken scene.
int RunGame(const std::vector<std::string>& args, const std::string& startup = kStartupScene) {
  std::string error;
  auto options = ParseAppArguments(args, TheGame(), error);
  if (!options) return -1;
  GameSetUp game = TheGame();
  game.setUp = [](Runtime& runtime) {
    SetUpGame(runtime);
    test::AddTestScenes(runtime);
    runtime.catalog().AddScene("Broken", [] {
      return SceneSource{"broken.json", json::parse(R"({"objects": [{"components": [{"type": "Nope"}]}]})")};
    });
  };
  game.startupScene = startup;
  game.openDirectly = {};
  game.runInstead = {};
  return RunApp(*options, game);
}

// An unknown scene is answered with the scenes there are, the numbered ones as runs: the
// catalog's 400 levels make one short line, not four hundred names.
TEST(GameApp, AnUnknownSceneNamesTheScenesThereAreInRuns) {
  test::TempFolder dir;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunGame({"--frames", "1", "--scene", "Nowhere", "--settings", (dir.path / "settings.json").string()}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no scene named \"Nowhere\""), std::string::npos) << err;
  EXPECT_NE(err.find("Level1 to Level400"), std::string::npos) << err;
  for (const char* scene : {"Broken", "Showcase", "Startup", "Theme"}) EXPECT_NE(err.find(scene), std::string::npos) << scene;
  EXPECT_EQ(err.find("Level2,"), std::string::npos) << err;
  EXPECT_LT(err.size(), 400u) << err;
}

TEST(GameApp, AHeadlessRunWritesTheLastFrameAsAPng) {
  test::TempFolder dir;
  const auto png = dir.path / "shot.png";
  const auto settings = dir.path / "settings.json";
  ASSERT_EQ(RunGame({"--scene", "showcase", "--frames", "3", "--screenshot", png.string(), "--settings", settings.string()}), 0);
  SDL_Surface* s = IMG_Load(png.string().c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  SDL_FreeSurface(s);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "fruitglass.log")) << "the log sits beside the settings";
}

// With no display to reach SDL falls back to a video driver that shows nothing; the game
// says so and stops instead of running where no one can see or close it. A driver asked for
// by name is used as asked.
TEST(GameApp, NoDisplayIsAnErrorUnlessADriverIsAskedFor) {
  test::TempFolder dir;
  test::ScopedVariable noX("DISPLAY", nullptr);
  test::ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  // Runs the game in a window with SDL_VIDEODRIVER as given; a window that opens closes at
  // once, as the loop ends at the first quit it reads. Gives the status, whether the game
  // was set up, and what was said.
  struct Outcome {
    int status = -1;
    bool ran = false;
    std::string said;
  };
  auto windowWith = [&](const char* driver, bool capture) {
    test::ScopedVariable named("SDL_VIDEODRIVER", driver);
    std::string error;
    auto options =
        ParseAppArguments({"--scene", "Level2", "--settings", (dir.path / "settings.json").string()}, TheGame(), error);
    Outcome out;
    if (!options) return out;
    GameSetUp game = TheGame();
    game.setUp = [&out](Runtime& runtime) {
      SetUpGame(runtime);
      out.ran = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    };
    if (capture) testing::internal::CaptureStderr();
    out.status = RunApp(*options, game);
    if (capture) out.said = testing::internal::GetCapturedStderr();
    return out;
  };
  // SDL's offscreen driver, which it also falls back to with no display, loads graphics
  // libraries that keep a little memory they never give back: those runs are made in a
  // child process, which ends without the leak check. Their "ran" is told by the settings
  // file, which the game writes as it quits.
  auto inChild = [&](const char* driver) {
    Outcome out;
    std::filesystem::remove(dir.path / "settings.json");
    const auto said = dir.path / "said.txt";
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) ::_exit(100);
      ::dup2(fd, STDERR_FILENO);
      std::cerr.clear();
      const Outcome inside = windowWith(driver, false);
      ::_exit(inside.status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return out;
    out.status = WEXITSTATUS(status);
    out.ran = std::filesystem::exists(dir.path / "settings.json");
    out.said = test::ReadFileText(said);
    return out;
  };
  const Outcome none = inChild(nullptr);
  EXPECT_EQ(none.status, 1);
  EXPECT_FALSE(none.ran);
  EXPECT_NE(none.said.find("fruitglass: no display to open the window on"), std::string::npos) << none.said;
  EXPECT_NE(none.said.find("or run with --headless"), std::string::npos) << none.said;
  for (const bool dummy : {true, false}) {
    const Outcome asked = dummy ? windowWith("dummy", true) : inChild("offscreen");
    EXPECT_EQ(asked.status, 0) << asked.said;
    EXPECT_TRUE(asked.ran) << (dummy ? "dummy" : "offscreen");
  }
}

TEST(GameApp, OnlyAScenePickedOnTheCommandLineRunsTheDirectOpening) {
  test::TempFolder dir;
  for (const bool direct : {true, false}) {
    std::vector<std::string> args{"--frames", "2", "--settings", (dir.path / "settings.json").string()};
    if (direct) args.insert(args.end(), {"--scene", "level2"});
    std::string error;
    auto options = ParseAppArguments(args, TheGame(), error);
    ASSERT_TRUE(options) << error;
    int calls = 0;
    std::string sceneAtTheCall = "none";
    std::string sceneNamed = "none";
    GameSetUp game = TheGame();
    auto make = game.openDirectly;
    game.openDirectly = [&](Runtime& runtime, const std::string& scene) {
      ++calls;
      sceneAtTheCall = runtime.activeScene();
      sceneNamed = scene;
      make(runtime, scene);
    };
    ASSERT_EQ(RunApp(*options, game), 0);
    EXPECT_EQ(calls, direct ? 1 : 0);
    if (direct) {
      EXPECT_EQ(sceneAtTheCall, "") << "before the scene opens";
      EXPECT_EQ(sceneNamed, "Level2") << "the scene's catalog name";
    }
  }
}

// A level opened straight from the command line plays: without the audio object that the
// start-up scene makes, every button and glass would stop at its sound.
TEST(GameApp, ALevelOpenedDirectlyIsPlayable) {
  test::LevelPlay p;
  TheGame().openDirectly(p.rt(), "Level2");
  TheGame().openDirectly(p.rt(), "Level2");
  int music = 0;
  p.rt().ForEachObject([&](Object& o) { music += o.tag() == "music" ? 1 : 0; });
  EXPECT_EQ(music, 1);
  p.rt().OpenScene("Level2");
  p.Frames(1);
  ASSERT_TRUE(p.TapStart());
  p.Frames(1);
  EXPECT_FALSE(FindNavigation(p.rt())->startScreen()->activeSelf());
  p.Settle();
  p.TapGlass(0);
  EXPECT_EQ(p.settings().GetInt("onMove"), 1) << "the lift went through";
}

// ---------------------------------------------------------------- exit status

struct ExitCase {
  const char* what;
  std::vector<std::string> args;
  const char* startup;
  int status;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }


class GameAppExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GameAppExit, StatusTellsWhatWentWrong) {
  const ExitCase& c = GetParam();
  test::TempFolder dir;
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--settings", (dir.path / "settings.json").string()});
  EXPECT_EQ(RunGame(args, c.startup), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameAppExit,
    ::testing::Values(ExitCase{"a scene of the catalog", {"--frames", "1", "--scene", "Showcase"}, kStartupScene, 0},
                      ExitCase{"an unknown scene", {"--frames", "1", "--scene", "Nowhere"}, kStartupScene, 2},
                      ExitCase{"no startup scene", {"--frames", "1"}, "NoStartupHere", 2},
                      ExitCase{"a broken scene", {"--frames", "1", "--scene", "Broken"}, kStartupScene, 1},
                      ExitCase{"an asset folder that holds no assets", {"--frames", "1", "--assets", "/nonexistent-fg"},
                               kStartupScene, 2},
                      ExitCase{"a screenshot that cannot be written",
                               {"--scene", "Showcase", "--screenshot", "/nonexistent-folder/x.png"}, kStartupScene, 1}),
    test::NameByWhat);

// ---------------------------------------------------------------- runs that cannot start or finish

// A settings path that is not a regular file is refused before anything starts: exit
// status 2, one message naming it, and nothing opened, moved or created there.
TEST(GameApp, SettingsPathThatIsNotAFileIsRefusedBeforeStart) {
  const std::vector<std::pair<const char*, std::function<std::filesystem::path(const std::filesystem::path&)>>> cases = {
      {"a folder", [](const std::filesystem::path& d) {
         std::filesystem::create_directories(d / "settings.json" / "inside");
         return d / "settings.json";
       }},
      {"a FIFO", [](const std::filesystem::path& d) {
         EXPECT_EQ(::mkfifo((d / "settings.json").c_str(), 0600), 0);
         return d / "settings.json";
       }},
      {"a link to a device", [](const std::filesystem::path& d) {
         std::filesystem::create_symlink("/dev/null", d / "settings.json");
         return d / "settings.json";
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    test::TempFolder dir;
    const std::filesystem::path settings = make(dir.path);
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) before.push_back(e.path().filename().string());
    for (const bool headless : {true, false}) {
      std::vector<std::string> args{"--scene", "Level2", "--settings", settings.string()};
      if (headless) args.insert(args.end(), {"--headless", "--frames", "1"});
      SCOPED_TRACE(headless ? "headless" : "in a window");
      ::testing::internal::CaptureStderr();
      const int status = RunGame(args);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(status, 2);
      EXPECT_NE(err.find("--settings " + settings.string() + " is "), std::string::npos) << err;
      EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) after.push_back(e.path().filename().string());
    EXPECT_EQ(after, before) << "nothing set aside or created beside it";
  }
}

// A screenshot that can't be written to the end, PNG or BMP: exit 1, one logged error, no
// word of success and nothing half-written left behind; a device named as the target stays.
TEST(GameApp, AScreenshotThatCannotBeWrittenFailsAndLeavesNothingHalfWritten) {
  struct Case {
    const char* what;
    const char* name;      // in the test's folder
    bool toFullDevice;     // the name is a link to /dev/full; else a file the size limit cuts
  };
  const Case cases[] = {
      {"a png cut short by the file size limit", "cut.png", false},
      {"a bmp cut short by the file size limit", "cut.bmp", false},
      {"a png to a full device", "full.png", true},
      {"a bmp to a full device", "full.bmp", true},
  };
  const bool haveFull = std::filesystem::is_character_file("/dev/full");
  SetLogQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.toFullDevice && !haveFull) continue;
    test::TempFolder dir;
    const auto shot = dir.path / c.name;
    if (c.toFullDevice) std::filesystem::create_symlink("/dev/full", shot);
    ClearRecentLogLines();
    int status = -1;
    {
      // Far below a 1080 x 1920 picture, well above the settings and the log.
      const test::FileSizeLimit limit(c.toFullDevice ? 0 : 64 * 1024);
      ASSERT_TRUE(limit.ok());
      status = RunGame({"--scene", "Showcase", "--frames", "1", "--screenshot", shot.string(), "--settings",
                        (dir.path / "settings.json").string()});
    }
    EXPECT_EQ(status, 1);
    int errors = 0;
    for (const LogLine& line : RecentLogLines()) errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(CountLogLines("screenshot written to " + shot.string()), 0);
    if (c.toFullDevice) {
      EXPECT_TRUE(std::filesystem::is_symlink(shot)) << "the link is no half-written picture";
      EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(shot));
    }
  }
}

}  // namespace
}  // namespace fg
