#pragma once
// Debug log: information, warning and error lines to stderr and to the platform's log sink
// (platform.h; the SDL backend's writes the log file beside the settings). Tests read the
// most recent lines back through RecentLogLines().
#include <string>
#include <vector>

namespace fg {

enum class LogLevel { Info, Warning, Error };

void LogInfo(const std::string& message);
void LogWarning(const std::string& message);
void LogError(const std::string& message);

// Hands a line to the platform's sink alone (one already said on stderr in a form of its
// own); it is not kept.
void LogToSinkOnly(LogLevel level, const std::string& message);
// Silences stderr (the lines are still kept and handed to the platform's sink).
void SetLogQuiet(bool quiet);

struct LogLine {
  LogLevel level;
  std::string text;
};
// The last few hundred lines, oldest first.
std::vector<LogLine> RecentLogLines();
void ClearRecentLogLines();
// Number of kept lines with exactly this text.
int CountLogLines(const std::string& text);

}  // namespace fg
