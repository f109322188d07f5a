#include "app/game.h"
#include "sdl/app.h"

int main(int argc, char** argv) { return fg::AppMain(argc, argv, fg::TheGame()); }
