#pragma once
// The program a game is on the SDL backend: its command line read (command_line.h), the
// runtime set up, and either a window with its event loop or a headless run of a fixed
// number of frames (with a screenshot of the last one).
//
// Exit status: 0 done; 1 the game failed while running (no asset folder, a broken scene file,
// a screenshot that could not be written, no window); 2 a bad command line, an unknown
// scene or a folder given with --assets that holds no assets. A start in a window that
// fails once the display is reached shows its message in a message box too.
#include <string>
#include <string_view>

#include "sdl/game_setup.h"

namespace fg {

// A start failure's message as its message box shows it: each line longer than 80
// characters broken at its last space within them (a longer word stays whole, on a line
// of its own), so that the box, as wide as its longest line, fits a small screen.
std::string MessageBoxText(std::string_view text);

// Runs the app; returns the exit status. Errors are printed as one line on stderr.
int RunApp(const AppOptions& options, const GameSetUp& game);
// Parses the command line and runs the app (or the game's level dump).
int AppMain(int argc, char** argv, const GameSetUp& game);

}  // namespace fg
