#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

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

// The log file, appended to line by line from whichever thread logs, each line in one
// write, so that lines of two copies of the game on one file do not interleave.
class LogFile {
 public:
  explicit LogFile(int fd) : fd_(fd) {}
  ~LogFile() { ::close(fd_); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // A line that cannot be written is dropped.
  void Write(const std::string& text) const {
    const std::string line = text + "\n";
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  const int fd_;
};

// Opens the log file for appending without waiting (a FIFO with a reader would take the
// lines; one without, the start) and checks it once open; nothing, with why, when it is
// no regular file or cannot be opened.
std::shared_ptr<LogFile> OpenLogFile(const std::filesystem::path& file, std::string& why) {
  auto refuse = [&why](unsigned mode) {
    why = std::string("is ") + FileKindOf(mode) + ", not a regular file";
    return nullptr;
  };
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // A FIFO with no reader, or a device with nothing behind it, refuses such an opening.
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse(st.st_mode);
    why = std::strerror(err);
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(st.st_mode);
  }
  return std::make_shared<LogFile>(fd);
}

}  // namespace

Platform SdlPlatform(const SdlPlatformOptions& options, std::string* logProblem) {
  Platform p;
  p.readFile = [](const std::filesystem::path& file, std::size_t largest) { return ReadPackagedFile(file, largest); };
  p.saveFile = SaveAtomically;
  p.setAside = SetFileAside;
  p.openAudio = OpenSdlAudio;
  if (options.openUrls) p.openUrl = OpenUrlWithSdl;
  p.programDir = ProgramDir;
  // SDL keeps an error text per thread; the pool's threads are not SDL's own.
  p.threadEnd = &SDL_TLSCleanup;
  std::string why;
  if (!options.logFile.empty()) {
    // What the settings file may not be (a FIFO, a device, a folder), the log may not be.
    why = SettingsPathProblem(options.logFile);
    if (const auto file = why.empty() ? OpenLogFile(options.logFile, why) : nullptr)
      p.log = [file](LogLevel, const std::string& line) { file->Write(line); };
  }
  if (logProblem) *logProblem = why;
  return p;
}

}  // namespace fg
