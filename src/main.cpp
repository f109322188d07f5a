/*
 * Starts the program in one of two ways: a bare level dump runs a headless runtime right here and
 * prints to standard output, while any other command line goes to the shared app code.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "play/game.h"
#include "play/level_dump.h"

namespace {

// fruitglass --dump-level N|all: what a level scene creates at its start, one JSON line a level.
int DumpLevels(const std::string& which) {
  fg::SetLogQuiet(true);
  fg::RuntimeOptions options;
  options.headless = true;
  options.seed = 1;
  try {
    fg::Runtime runtime(options);
    fg::SetUpGame(runtime);
    if (which == "all") {
      std::fputs(fg::DumpAllLevels(runtime).c_str(), stdout);
      return 0;
    }
    std::size_t used = 0;
    const int level = std::stoi(which, &used);
    // stoi stops at the first non-digit, so "12x" gives used 2 against size 3 and is refused like
    // plain text.
    if (used != which.size()) throw std::invalid_argument(which);
    std::printf("%s\n", fg::DumpLevel(runtime, level).c_str());
    return 0;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "fruitglass: --dump-level takes a level number or \"all\" (%s)\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fruitglass: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Needs exactly these two arguments; adding --seed 5 makes argc 5 and leaves the parsing to
  // AppMain.
  if (argc == 3 && std::strcmp(argv[1], "--dump-level") == 0) return DumpLevels(argv[2]);
  return fg::AppMain(argc, argv, fg::TheGame());
}
