/*
 * Sends each message as one line to stderr and the platform's sink, and keeps the latest in memory
 * to be listed or counted. One mutex guards the shared state and is held while the sink runs, so a
 * sink must not call back into these functions.
 */
#include "engine/log.h"

#include <deque>
#include <iostream>
#include <mutex>

#include "engine/platform.h"

namespace fg {
namespace {

// Lines may come from the workers as well as the game thread: one at a time, each whole.
struct LogState {
  std::mutex mutex;
  std::deque<LogLine> recent;
  bool quiet = false;
};

// Made on first use, so logging also works during the start-up of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

// "[warning] the glass is full"
std::string LineOf(LogLevel level, const std::string& message) {
  const char* prefix = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  return std::string("[") + prefix + "] " + message;
}

void ToSink(LogLevel level, const std::string& line) {
  if (const LogSink& sink = CurrentPlatform().log) sink(level, line);
}

void Write(LogLevel level, const std::string& message) {
  LogState& s = State();
  const std::string line = LineOf(level, message);
  const std::lock_guard lock(s.mutex);
  // Quiet silences stderr only; the sink and the recent lines still get the message.
  if (!s.quiet) std::cerr << line << "\n";
  ToSink(level, line);
  // Kept without the prefix, so CountLogLines compares against the bare message.
  s.recent.push_back({level, message});
  while (s.recent.size() > 512) s.recent.pop_front();
}

}  // namespace

void LogInfo(const std::string& message) { Write(LogLevel::Info, message); }
void LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void LogError(const std::string& message) { Write(LogLevel::Error, message); }

void LogToSinkOnly(LogLevel level, const std::string& message) {
  const std::lock_guard lock(State().mutex);
  ToSink(level, LineOf(level, message));
}

void SetLogQuiet(bool quiet) {
  const std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

std::vector<LogLine> RecentLogLines() {
  const std::lock_guard lock(State().mutex);
  // A copy made under the lock, which later logging cannot change.
  return {State().recent.begin(), State().recent.end()};
}
void ClearRecentLogLines() {
  const std::lock_guard lock(State().mutex);
  State().recent.clear();
}

int CountLogLines(const std::string& text) {
  const std::lock_guard lock(State().mutex);
  int n = 0;
  for (const LogLine& line : State().recent) n += line.text == text ? 1 : 0;
  return n;
}

}  // namespace fg
