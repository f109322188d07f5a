#pragma once
// What the engine asks of the machine it runs on, in one table: reading a file, saving a
// file atomically and setting a damaged one aside, the sound device, what draws the frames,
// opening an address in the browser, the program's folder, what each worker thread lets go
// of as it ends, and where the log's lines go. A backend fills the table in (the SDL one: sdl/sdl_platform.h)
// and puts it in place at the program's start, before any of the engine's threads starts.
// Until then the engine runs on the null platform: files from memory, no sound, no
// drawing, no browser, no program folder.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fg {

class AudioDevice;
class Catalog;
class Renderer;
enum class LogLevel;

// What reading a file whole gave.
struct FileRead {
  enum class Outcome {
    Read,          // `bytes` holds the file
    Missing,       // nothing of that name (nor a folder on the way to it)
    NotAFile,      // something else than a regular file (a folder, a FIFO, a loop of links)
    TooLarge,      // a regular file larger than was asked for
    Unreadable,    // a file the system would not read
  };
  Outcome outcome = Outcome::Unreadable;
  std::string bytes;
  // Why it was not read, as a message puts it: "no such file", "is a FIFO, not a regular
  // file", "larger than 8 MB", the system's reason.
  std::string why;
};
// Reads a file whole, up to `largest` bytes, following links; never waits on what is not a
// regular file (a FIFO with no writer, a device).
using FileReader = std::function<FileRead(const std::filesystem::path& file, std::size_t largest)>;
// Replaces a file's contents by `bytes` so that the file always holds either its old
// contents or the new ones whole, also when the machine stops in between; a link is written
// through, and the folders on the way are made. False, with `why`, when it cannot.
using FileSaver = std::function<bool(const std::filesystem::path& file, const std::string& bytes, std::string& why)>;
// Moves a damaged file aside to its name with `suffix` (beside the file a link leads to),
// replacing only a regular file there; the name it was moved to, or nothing, with `why`,
// when it could not be moved.
using FileSetAside = std::function<std::optional<std::filesystem::path>(const std::filesystem::path& file,
                                                                        const std::string& suffix, std::string& why)>;
// Makes the sound device for a catalog, not yet open; `openDevice` false: one that plays
// nothing and never opens (a headless run).
using AudioOpener = std::function<std::unique_ptr<AudioDevice>(const Catalog& catalog, bool openDevice)>;
// Hands an address to the system's browser: false, with why in `error`, when it cannot.
using UrlLauncher = std::function<bool(const std::string& address, std::string& error)>;
// Takes each line of the log, as it is logged (on the thread that logs it).
using LogSink = std::function<void(LogLevel level, const std::string& line)>;

struct Platform {
  FileReader readFile;     // none: no file can be read
  FileSaver saveFile;      // none: no file can be saved
  FileSetAside setAside;   // none: no file can be set aside
  AudioOpener openAudio;  // none: silent, every clip of unknown length
  // What draws each frame of a runtime; none: nothing is drawn.
  Renderer* renderer = nullptr;
  // How an address reaches the browser; none: addresses are logged, never opened.
  UrlLauncher openUrl;
  // The folder the program is in, empty when the system cannot tell; none: unknown.
  std::function<std::filesystem::path()> programDir;
  // Run by each of the worker pool's threads as it ends (what the backend keeps per thread).
  void (*threadEnd)() = nullptr;
  // Where each log line goes besides stderr and the kept recent lines; none: nowhere.
  LogSink log;
};

// The platform the engine runs on. Its renderer may be changed at any time on the game's
// thread; the rest is set by UsePlatform.
Platform& CurrentPlatform();
// Puts a platform in place: at the program's start, before the worker pool starts and while
// no runtime or settings store is made.
void UsePlatform(Platform platform);

// The bytes a read gave; nothing, with its why, when it gave none.
std::optional<std::string> BytesOf(FileRead read, std::string& why);
// A file's bytes through the platform's reader; nothing, with why, when it could not read
// them (or has no reader).
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t largest, std::string& why);

// Files held in memory by their path, as the null platform reads and saves them.
class MemoryFiles {
 public:
  void Put(const std::filesystem::path& file, std::string bytes);
  void Remove(const std::filesystem::path& file);
  std::optional<std::string> Get(const std::filesystem::path& file) const;

 private:
  mutable std::mutex lock_;
  std::map<std::filesystem::path, std::string> files_;
};

// The null platform: files read from and saved to `files`, no sound, no drawing, no browser,
// no program folder, no log beyond stderr.
Platform NullPlatform(std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>());

// `platform` is the platform while this lives, then the one before it (made and let go of
// as UsePlatform may be called).
class PlatformInUse {
 public:
  explicit PlatformInUse(Platform platform);
  ~PlatformInUse();
  PlatformInUse(const PlatformInUse&) = delete;
  PlatformInUse& operator=(const PlatformInUse&) = delete;

 private:
  Platform before_;
};

// Frames are drawn by `renderer` while this lives, then by what drew them before.
class DrawingWith {
 public:
  explicit DrawingWith(Renderer* renderer);
  ~DrawingWith();
  DrawingWith(const DrawingWith&) = delete;
  DrawingWith& operator=(const DrawingWith&) = delete;

 private:
  Renderer* before_;
};

}  // namespace fg
