#pragma once
// The engine's platform table (engine/platform.h) as SDL fills it in, in this one place:
// files read through SDL_RWops, the atomic save and the setting aside of a damaged file
// (sdl_files.h), SDL's mixer for the sound, SDL's folder of
// the program, the browser through SDL, SDL's per-thread state let go of as a worker thread
// ends, and the log appended to a file. What draws the frames is set by whoever makes the
// window or the offscreen target (DrawingWith, engine/platform.h).
#include <filesystem>

#include "engine/platform.h"

namespace fg {

struct SdlPlatformOptions {
  // Addresses go to the system's browser (a game in a window); otherwise they are only
  // logged, so that headless runs and tests never start one.
  bool openUrls = false;
  // The file each log line is appended to (empty: none). It is opened without waiting on
  // it, and a FIFO, device, folder or socket found once it is open is let go of.
  std::filesystem::path logFile;
};

// `logProblem`, when given, says why the log file could not be opened ("is a FIFO, not a
// regular file", the system's reason), empty when it was or none was asked for.
Platform SdlPlatform(const SdlPlatformOptions& options = {}, std::string* logProblem = nullptr);

}  // namespace fg
