/*
 * Starts the shared program entry with the game's own set-up.
 */
#include "app/game.h"
#include "sdl/program.h"

int main(int argc, char** argv) { return fg::AppMain(argc, argv, fg::TheGame()); }
