#include "app/game.h"
#include "platform/app.h"

int main(int argc, char** argv) { return fg::AppMain(argc, argv, fg::TheGame()); }
