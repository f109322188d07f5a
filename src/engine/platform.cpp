/*
 * Keeps one process-wide table of system functions, and builds a version of it that works from
 * memory. File reads go through the table's reader, whose result is unpacked into either bytes or
 * a reason. The table has no lock of its own, while the files in memory do. The two scoped guards
 * each put back what they found, so nested ones must end in reverse order.
 */
#include "engine/platform.h"

#include <utility>

#include "engine/packaged_file.h"

namespace fg {
namespace {

// Never destroyed: a line logged, or a worker thread ending, as the program exits still
// finds it.
Platform& Current() {
  static Platform* const platform = new Platform(NullPlatform());
  return *platform;
}

}  // namespace

Platform& CurrentPlatform() { return Current(); }

void UsePlatform(Platform platform) { Current() = std::move(platform); }

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t largest, std::string& why) {
  const FileReader& read = CurrentPlatform().readFile;
  if (!read) {
    why = "this platform reads no files";
    return std::nullopt;
  }
  return BytesOf(read(file, largest), why);
}

// On success `why` keeps its earlier text, so test the optional, not the message; an empty file
// gives an empty string.
std::optional<std::string> BytesOf(FileRead read, std::string& why) {
  if (read.outcome != FileRead::Outcome::Read) {
    why = std::move(read.why);
    return std::nullopt;
  }
  return std::move(read.bytes);
}

void MemoryFiles::Put(const std::filesystem::path& file, std::string bytes) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Paths are normalised by text alone in each access, so "a/./b" and "a/b" are one entry.
  files_[file.lexically_normal()] = std::move(bytes);
}

void MemoryFiles::Remove(const std::filesystem::path& file) {
  const std::lock_guard<std::mutex> hold(lock_);
  files_.erase(file.lexically_normal());
}

std::optional<std::string> MemoryFiles::Get(const std::filesystem::path& file) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto it = files_.find(file.lexically_normal());
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

Platform NullPlatform(std::shared_ptr<MemoryFiles> files) {
  Platform p;
  // Each lambda shares ownership of `files`, so the store lives as long as a copy of the table
  // needs it.
  p.readFile = [files](const std::filesystem::path& file, std::size_t largest) {
    FileRead r;
    std::optional<std::string> bytes = files->Get(file);
    if (!bytes) {
      r.outcome = FileRead::Outcome::Missing;
      r.why = "no such file";
    } else if (bytes->size() > largest) {
      r.outcome = FileRead::Outcome::TooLarge;
      r.why = LargerThan(largest);
    } else {
      r.outcome = FileRead::Outcome::Read;
      r.bytes = std::move(*bytes);
    }
    return r;
  };
  p.saveFile = [files](const std::filesystem::path& file, const std::string& bytes, std::string&) {
    files->Put(file, bytes);
    return true;
  };
  p.setAside = [files](const std::filesystem::path& file, const std::string& suffix,
                       std::string& why) -> std::optional<std::filesystem::path> {
    std::optional<std::string> bytes = files->Get(file);
    if (!bytes) {
      why = "no such file";
      return std::nullopt;
    }
    std::filesystem::path aside = file;
    // Appended without a separator: "a.json" with ".bad" becomes "a.json.bad".
    aside += suffix;
    files->Put(aside, std::move(*bytes));
    files->Remove(file);
    return aside;
  };
  return p;
}

// The move leaves the table's functions unspecified until the body fills it again.
PlatformInUse::PlatformInUse(Platform platform) : before_(std::move(Current())) { Current() = std::move(platform); }

PlatformInUse::~PlatformInUse() { Current() = std::move(before_); }

DrawingWith::DrawingWith(Renderer* renderer) : before_(CurrentPlatform().renderer) {
  CurrentPlatform().renderer = renderer;
}

DrawingWith::~DrawingWith() { CurrentPlatform().renderer = before_; }

}  // namespace fg
