// Feeds arbitrary bytes to the settings store as its file. Whatever the file holds, the
// store must not crash, must log at most one error, must set the file aside exactly when
// it logs that it was damaged, and must read back the file it writes itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "sdl/sdl_platform.h"
#include "work_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path Suffixed(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

int ErrorCount() {
  int n = 0;
  for (const fg::LogLine& line : fg::RecentLogLines()) n += line.level == fg::LogLevel::Error;
  return n;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings_reader: %s\n", what);
  std::abort();
}

}  // namespace

// The store reads and saves its file through the SDL backend, as the game's does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fg::UsePlatform(fg::SdlPlatform());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fg::SetLogQuiet(true);
  fg::ClearRecentLogLines();
  const fs::path file = fg::fuzz::WorkFolder("settings") / "settings.json";
  const fs::path bad = Suffixed(file, ".bad");
  std::error_code ec;
  fs::remove(bad, ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  fg::SettingsStore store(file);
  const int errors = ErrorCount();
  if (errors > 1) Fail("more than one error for one file");
  const bool setAside = fs::exists(bad);
  if (setAside != (errors == 1)) Fail("the file was set aside without an error, or an error without setting it aside");
  if (setAside && fs::file_size(bad) != size) Fail("the set-aside file is not the file that was read");

  // Whatever was read must survive the store's own write and read.
  store.SetString("LevelNow", "Level7");
  store.SetInt("currentClickedUndo", 3);
  if (!store.Flush()) Fail("could not write the file back");
  fg::ClearRecentLogLines();
  fg::SettingsStore again(file);
  if (ErrorCount() != 0) Fail("the store cannot read the file it wrote");
  if (again.GetString("LevelNow") != "Level7" || again.GetInt("currentClickedUndo") != 3) Fail("values lost on the way");
  return 0;
}
