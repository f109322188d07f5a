#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <fstream>
#include <memory>
#include <mutex>

#include "sdl/sdl_audio.h"
#include "sdl/sdl_files.h"

namespace fg {
namespace {

std::filesystem::path ProgramDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path dir(base);
  SDL_free(base);
  return dir;
}

bool OpenUrlWithSdl(const std::string& address, std::string& error) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

// The log file, appended to line by line from whichever thread logs.
struct LogFile {
  std::mutex lock;
  std::ofstream out;
};

}  // namespace

Platform SdlPlatform(const SdlPlatformOptions& options) {
  Platform p;
  p.readFile = [](const std::filesystem::path& file, std::size_t largest) { return ReadPackagedFile(file, largest); };
  p.saveFile = SaveAtomically;
  p.setAside = SetFileAside;
  p.openAudio = OpenSdlAudio;
  if (options.openUrls) p.openUrl = OpenUrlWithSdl;
  p.programDir = ProgramDir;
  // SDL keeps an error text per thread; the pool's threads are not SDL's own.
  p.threadEnd = &SDL_TLSCleanup;
  if (!options.logFile.empty()) {
    auto file = std::make_shared<LogFile>();
    file->out.open(options.logFile, std::ios::app);
    if (file->out.is_open())
      p.log = [file](LogLevel, const std::string& line) {
        const std::lock_guard<std::mutex> hold(file->lock);
        file->out << line << "\n" << std::flush;
      };
  }
  return p;
}

}  // namespace fg
