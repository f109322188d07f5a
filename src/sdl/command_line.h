#pragma once
// The program's command line: the options every game has and the game's own in one table,
// each at most once, and the usage that lists them.
//
//   PROGRAM [--scene NAME] [--settings FILE] [--assets DIR] [--frames N]
//           [--screenshot FILE.png|FILE.bmp] [--headless] [--seed N] [GAME'S OPTIONS]
//   PROGRAM --help | --version
#include <optional>
#include <string>
#include <vector>

#include "sdl/game_setup.h"

namespace fg {

class Catalog;

// Reads the arguments after the program name, each option at most once, by the engine's
// options and the game's. Returns nothing and says why in `error` when they make no sense.
std::optional<AppOptions> ParseAppArguments(const std::vector<std::string>& args, const GameSetUp& game,
                                            std::string& error);
// Every option with its value and what it does, for the game's program.
std::string AppUsage(const GameSetUp& game);
// Reads a whole number written out in full (an option's value).
bool ReadWholeNumber(const std::string& text, int& out);
// The catalog's scene names for an error line: a run of three or more numbered scenes of
// one name (Level1 ... Level400) is named by its first and last, so that the line stays
// readable; the rest are named one by one ("none" for none).
std::string SceneListText(const Catalog& catalog);

}  // namespace fg
