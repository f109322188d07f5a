#pragma once
// The program a game is on the SDL backend: its command line read (command_line.h), the
// runtime set up, and either a window with its event loop or a headless run of a fixed
// number of frames (with a screenshot of the last one).
//
// Exit status: 0 done; 1 the game failed while running (no asset folder, a broken scene file,
// a screenshot that could not be written, no window); 2 a bad command line, an unknown
// scene or a folder given with --assets that holds no assets. A start in a window that
// fails once the display is reached shows its message in a message box too.
#include "sdl/game_setup.h"

namespace fg {

// Runs the app; returns the exit status. Errors are printed as one line on stderr.
int RunApp(const AppOptions& options, const GameSetUp& game);
// Parses the command line and runs the app (or the game's level dump).
int AppMain(int argc, char** argv, const GameSetUp& game);

}  // namespace fg
