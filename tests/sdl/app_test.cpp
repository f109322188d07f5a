// The app of the engine alone speaks in the names its game's set-up gives: the program's
// name on the usage line and before each error, the game's variables in the help and in the
// message of a missing asset folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/command_line.h"
#include "sdl/program.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {

// Returns a fresh set-up by value on each call, so a test may change its own copy, as the usage
// test does when it clears the variables, without touching the others.
GameSetUp BallGame() {
  GameSetUp game;
  game.programName = "ballgame";
  game.startupScene = "Court";
  game.adsVariable = "BALLGAME_ADS";
  game.assetsVariable = "BALLGAME_ASSETS";
  // The usage and parse tests depend on each part of this entry: "--headless" is the option the
  // help lists --court before, and {"--seed"} holds the options it may be given with.
  game.options = {{"--court", "NAME", "plays on the court NAME", "BALLGAME_COURT", "--headless", {"--seed"},
                   [](AppOptions& o, const std::string& v) {
                     o.game["--court"] = v;
                     // An empty string accepts the value. Any other text becomes the refusal, set
                     // after the option's name: "mud" gives `--court takes a court with lines (not
                     // "mud")`.
                     return v == "mud" ? std::string("takes a court with lines (not \"mud\")") : std::string();
                   }}};
  game.version = "2.5.1";
  return game;
}

// What a run prints on stderr, and its exit status.
struct AppRun {
  // 0 is a run that went well, 2 a refused command line, and 1 a run that could not find its asset
  // folder.
  int status = 0;
  std::string err;
};

// Takes args by value because argv needs writable characters that live as long as the call to
// AppMain.
AppRun RunMain(const GameSetUp& game, std::vector<std::string> args) {
  // The program's name goes in before any pointer is taken: inserting later would move the strings
  // and leave argv pointing at their old places.
  args.insert(args.begin(), "ballgame");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream err;
  // AppMain writes its errors to std::cerr, so the stream's buffer is swapped for the length of
  // the call. It must be put back before err is destroyed, or later output would go to a dead
  // buffer.
  std::streambuf* before = std::cerr.rdbuf(err.rdbuf());
  AppRun run;
  run.status = AppMain(static_cast<int>(argv.size()), argv.data(), game);
  std::cerr.rdbuf(before);
  run.err = err.str();
  return run;
}

TEST(EngineApp, TheUsageNamesTheProgramAndTheGamesVariables) {
  const std::string usage = AppUsage(BallGame());
  // rfind with position 0 can match only at the start, so this asks whether the usage begins with
  // the line, without searching the rest.
  EXPECT_EQ(usage.rfind("usage: ballgame [OPTION]...\n", 0), 0u) << usage;
  EXPECT_NE(usage.find("reads the game's assets from DIR (also BALLGAME_ASSETS)\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("\n  --assets DIR"), std::string::npos) << usage;
  // The leading newline ties each name to the start of a help line, so a mention inside another
  // option's text does not count. Positions are then compared to check the order.
  EXPECT_LT(usage.find("\n  --assets DIR"), usage.find("\n  --court NAME")) << usage;
  EXPECT_LT(usage.find("\n  --court NAME"), usage.find("\n  --headless")) << "the game's option where it asks:\n" << usage;
  EXPECT_NE(usage.find("plays on the court NAME (also BALLGAME_COURT)\n"), std::string::npos) << usage;
  // BallGame sets adsVariable, yet that alone must not bring an --ads option into the help.
  EXPECT_EQ(usage.find("--ads"), std::string::npos) << "the engine's table holds no game's option:\n" << usage;

  // With both names cleared, the help must drop the whole "(also ...)" note rather than print it
  // with nothing inside.
  GameSetUp plain = BallGame();
  plain.options[0].variable.clear();
  plain.assetsVariable.clear();
  const std::string without = AppUsage(plain);
  EXPECT_EQ(without.find("(also"), std::string::npos) << "no variable, none named:\n" << without;
}

// The game's options are read as the engine's are, into the options' place for the game,
// and one that goes with a few others alone refuses the rest by name.
TEST(EngineApp, TheGamesOptionsAreReadByTheOneTable) {
  // One string serves every call below, so each refusal has to replace the text left by the one
  // before.
  std::string error;
  std::optional<AppOptions> o = ParseAppArguments({"--seed", "4", "--court", "grass"}, BallGame(), error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->game.at("--court"), "grass");
  EXPECT_EQ(o->seed, 4u);
  EXPECT_FALSE(ParseAppArguments({"--court", "mud"}, BallGame(), error));
  EXPECT_EQ(error, "--court takes a court with lines (not \"mud\")");
  // --scene is not among the options --court goes with. The refusal lists the allowed ones with
  // their value names, hence "--seed N", and quotes the one that clashed.
  EXPECT_FALSE(ParseAppArguments({"--court", "grass", "--scene", "Court"}, BallGame(), error));
  EXPECT_EQ(error, "--court goes only with --seed N (not \"--scene\")");
  // --help is accepted beside --court although it is not in that option's list.
  EXPECT_TRUE(ParseAppArguments({"--court", "grass", "--help"}, BallGame(), error)) << error;
  EXPECT_FALSE(ParseAppArguments({"--court", "grass"}, GameSetUp{}, error)) << "another game has no such option";
  EXPECT_EQ(error, "unknown argument \"--court\"");
}

TEST(EngineApp, TheVersionIsTheGamesNameAndVersion) {
  // The version goes to std::cout, which RunMain does not catch, so this test builds argv and
  // swaps the buffer itself. args must outlive argv, which points into its strings.
  std::vector<std::string> args{"ballgame", "--version"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out;
  std::streambuf* before = std::cout.rdbuf(out.rdbuf());
  const int status = AppMain(static_cast<int>(argv.size()), argv.data(), BallGame());
  std::cout.rdbuf(before);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.str(), "ballgame 2.5.1\n");
}

struct ArgsCase {
  const char* what;
  std::vector<std::string> args;
  const char* refused;  // the reason given, nullptr when the command line is read
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.what; }

class EngineAppArguments : public ::testing::TestWithParam<ArgsCase> {};

// A command line is read, or refused before anything runs: exit status 2, the reason after
// the program's name, then the usage, and no picture written where --screenshot pointed.
TEST_P(EngineAppArguments, AreReadOrRefusedBeforeAnythingRuns) {
  const ArgsCase& c = GetParam();
  std::string error;
  // Both sides are bools, so this fails for a line wrongly refused as well as for one wrongly
  // read.
  EXPECT_EQ(ParseAppArguments(c.args, BallGame(), error).has_value(), c.refused == nullptr) << error;
  // Lines that are read stop here and never reach AppMain, so their scenes, settings and pictures
  // are only names and need not exist.
  if (!c.refused) return;
  EXPECT_EQ(error, c.refused);
  const auto shot = std::find(c.args.begin(), c.args.end(), "--screenshot");
  // The second test keeps shot + 1 from being dereferenced when --screenshot is the last argument.
  const bool namesAPicture = shot != c.args.end() && shot + 1 != c.args.end();
  if (namesAPicture) {
    // A picture left by an earlier run would make the check after the run meaningless, so the case
    // stops if one is there.
    ASSERT_FALSE(std::filesystem::exists(*(shot + 1)));
  }
  const AppRun run = RunMain(BallGame(), c.args);
  EXPECT_EQ(run.status, 2);
  // Only the beginning is compared, leaving the rest of the help free to change. For {"--scene"}
  // it is "ballgame: --scene needs a value", then the usage line.
  EXPECT_EQ(run.err.rfind("ballgame: " + std::string(c.refused) + "\nusage: ballgame [OPTION]...\n", 0), 0u) << run.err;
  if (namesAPicture) {
    EXPECT_FALSE(std::filesystem::exists(*(shot + 1))) << "written";
  }
}

// The picture cases show that the extension is matched without regard to case while the refusal
// keeps the spelling typed: "a.Bmp" is read, "shot.JPG" is quoted as it stands. --headless needs
// --frames, --screenshot or --help beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineAppArguments,
    ::testing::Values(
        ArgsCase{"nothing", {}, nullptr},
        ArgsCase{"every option",
                 {"--scene", "Court", "--settings", "/tmp/s.json", "--frames", "30", "--screenshot", "a.png",
                  "--headless", "--seed", "9", "--assets", "/tmp/a"},
                 nullptr},
        ArgsCase{"a scene without its name", {"--scene"}, "--scene needs a value"},
        ArgsCase{"an asset folder without its name", {"--assets"}, "--assets needs a value"},
        ArgsCase{"no frames", {"--frames", "0"}, "--frames takes a whole number of frames, at least 1 (not \"0\")"},
        ArgsCase{"frames that are no number", {"--frames", "ten"},
                 "--frames takes a whole number of frames, at least 1 (not \"ten\")"},
        ArgsCase{"a negative seed", {"--seed", "-3"}, "--seed takes a whole number (not \"-3\")"},
        ArgsCase{"an unknown argument", {"--fullscreen"}, "unknown argument \"--fullscreen\""},
        ArgsCase{"an option given twice", {"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        ArgsCase{"a screenshot as a BMP", {"--screenshot", "a.bmp"}, nullptr},
        ArgsCase{"a screenshot as a JPEG", {"--frames", "1", "--screenshot", "ballgame-shot-test.jpg"},
                 "--screenshot writes a .png or a .bmp picture (not \"ballgame-shot-test.jpg\")"},
        ArgsCase{"a screenshot as a PNG in capitals", {"--screenshot", "a.PNG"}, nullptr},
        ArgsCase{"a screenshot as a BMP in mixed case", {"--screenshot", "a.Bmp"}, nullptr},
        ArgsCase{"a screenshot as a JPEG in capitals", {"--screenshot", "shot.JPG"},
                 "--screenshot writes a .png or a .bmp picture (not \"shot.JPG\")"},
        ArgsCase{"a screenshot without an extension", {"--screenshot", "shot"},
                 "--screenshot writes a .png or a .bmp picture (not \"shot\")"},
        ArgsCase{"a screenshot named by a folder", {"--screenshot", "shots/"},
                 "--screenshot writes a .png or a .bmp picture (not \"shots/\")"},
        ArgsCase{"headless alone", {"--headless"},
                 "--headless alone does nothing: give --frames N, --screenshot FILE or both"},
        ArgsCase{"headless with a scene and nothing to do", {"--headless", "--scene", "Court"},
                 "--headless alone does nothing: give --frames N, --screenshot FILE or both"},
        ArgsCase{"headless with frames", {"--headless", "--frames", "2"}, nullptr},
        ArgsCase{"headless with a picture", {"--headless", "--screenshot", "a.png"}, nullptr},
        ArgsCase{"headless asking for help", {"--headless", "--help"}, nullptr}),
    test::NameByWhat);

// A message box is as wide as its longest line: long lines are broken at a space, within
// 80 characters, and nothing of the text is lost or changed but those spaces.
TEST(EngineApp, AMessageBoxBreaksLongLinesAtSpaces) {
  // 39 + 1 + 40 characters make exactly 80, the longest line that stays whole; adding " c" makes
  // 82 and forces a break.
  const std::string words80 = std::string(39, 'a') + " " + std::string(40, 'b');
  const std::string path(100, 'p');
  struct Case {
    std::string text, shown;
  };
  // Existing line breaks stay, and each line is measured by itself: in the fourth case the middle
  // line breaks after 80 characters and "tail end" stays together. A word of 100 characters has no
  // space to break at, so it keeps a line of its own, over the bound.
  const Case cases[] = {
      {"short", "short"},
      {words80, words80},
      {words80 + " c", words80 + "\nc"},
      {"one\n" + words80 + " tail end\ntwo", "one\n" + words80 + "\ntail end\ntwo"},
      {"in " + path + " lies", "in\n" + path + "\nlies"},
      {path, path},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxText(c.text), c.shown) << c.text;
}

TEST(EngineApp, AMissingAssetFolderNamesTheGamesVariable) {
  const char* old = std::getenv("BALLGAME_ASSETS");
  // The test sets and then unsets this variable, which would lose a value already there, so it
  // stops if one is found.
  ASSERT_EQ(old, nullptr);
  ::setenv("BALLGAME_ASSETS", "/nonexistent/ballgame-assets", 1);
  // --frames 1 gives --headless something to do, so the command line is read and the run gets as
  // far as looking for its assets.
  const AppRun run = RunMain(BallGame(), {"--headless", "--frames", "1"});
  ::unsetenv("BALLGAME_ASSETS");
  EXPECT_EQ(run.status, 1);
  // The whole output is compared, so no usage may follow this error. The variable appears twice:
  // as the source of the folder tried, and as a way to name another.
  EXPECT_EQ(run.err,
            "ballgame: no asset folder found, looked in /nonexistent/ballgame-assets (BALLGAME_ASSETS): no such folder; "
            "name one with --assets DIR or BALLGAME_ASSETS\n");
}

}  // namespace
}  // namespace fg::sdl_test
