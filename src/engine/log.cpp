#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <iostream>

#include "engine/packaged_file.h"

namespace fg {
namespace {

struct LogState {
  std::deque<LogLine> recent;
  int file = -1;  // the log file, or -1: none
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  return level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
}

// One line to the log file, in one write, so that lines of two copies of the game on one
// file do not interleave; a line that cannot be written is dropped.
void WriteFileLine(LogState& s, LogLevel level, const std::string& message) {
  if (s.file < 0) return;
  const std::string line = std::string("[") + Prefix(level) + "] " + message + "\n";
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(s.file, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Write(LogLevel level, const std::string& message) {
  LogState& s = State();
  if (!s.quiet) std::cerr << "[" << Prefix(level) << "] " << message << "\n";
  WriteFileLine(s, level, message);
  s.recent.push_back({level, message});
  while (s.recent.size() > 512) s.recent.pop_front();
}

}  // namespace

void LogInfo(const std::string& message) { Write(LogLevel::Info, message); }
void LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void LogError(const std::string& message) { Write(LogLevel::Error, message); }

std::string OpenLogFile(const std::filesystem::path& file) {
  CloseLogFile();
  auto refuse = [](unsigned mode) { return std::string("is ") + FileKindOf(mode) + ", not a regular file"; };
  // Opened without waiting (a FIFO with a reader would take the lines; one without, the
  // start) and checked once open.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // A FIFO with no reader, or a device with nothing behind it, refuses such an opening.
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse(st.st_mode);
    return std::strerror(err);
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(st.st_mode);
  }
  State().file = fd;
  return {};
}

void CloseLogFile() {
  LogState& s = State();
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
}

void LogToFileOnly(LogLevel level, const std::string& message) { WriteFileLine(State(), level, message); }

void SetLogQuiet(bool quiet) { State().quiet = quiet; }

std::vector<LogLine> RecentLogLines() { return {State().recent.begin(), State().recent.end()}; }
void ClearRecentLogLines() { State().recent.clear(); }

int CountLogLines(const std::string& text) {
  int n = 0;
  for (const LogLine& line : State().recent) n += line.text == text ? 1 : 0;
  return n;
}

}  // namespace fg
