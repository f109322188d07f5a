#include "platform/app.h"
#include "play/game.h"

int main(int argc, char** argv) { return fg::AppMain(argc, argv, {fg::SetUpGame, fg::kStartupScene}); }
