#pragma once
// Debug log: information, warning and error lines to stderr and, once a log file is
// opened, to that file. Tests read the most recent lines back through RecentLines().
#include <filesystem>
#include <string>
#include <vector>

namespace fg {

enum class LogLevel { Info, Warning, Error };

void LogInfo(const std::string& message);
void LogWarning(const std::string& message);
void LogError(const std::string& message);

// Opens (appends to) a log file beside the settings file, without waiting on it: a FIFO,
// device, folder or socket found once it is open is let go of. Returns why it could not be
// opened ("is a FIFO, not a regular file", the system's reason), empty when it was. Safe to
// call more than once.
std::string OpenLogFile(const std::filesystem::path& file);
// Closes the log file, if one is open; lines then go to stderr only.
void CloseLogFile();
// Writes a line to the log file alone (one already said on stderr in a form of its own).
void LogToFileOnly(LogLevel level, const std::string& message);
// Silences stderr (the lines are still kept and written to the file).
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
