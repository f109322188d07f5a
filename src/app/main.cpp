#include "app/game.h"
#include "platform/app.h"

int main(int argc, char** argv) {
  fg::GameSetUp game = fg::TheGame();
  // A headless run ends as soon as its work is on the disk, without tearing down the
  // scene, the pictures and the libraries first.
  game.finished = fg::EndProcess;
  return fg::AppMain(argc, argv, game);
}
