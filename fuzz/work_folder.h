#pragma once
// A folder of the fuzz target's process of its own, for the files it puts in place of the
// game's: in memory where there is one (writes sync), removed when the process ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fg::fuzz {

// Made at the first call, named by that call's `target`.
inline const std::filesystem::path& WorkFolder(const char* target) {
  namespace fs = std::filesystem;
  static const fs::path dir = [target] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("fruitglass_fuzz_" + std::string(target) + "_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(WorkFolder(""), ec);
    });
    return d;
  }();
  return dir;
}

}  // namespace fg::fuzz
