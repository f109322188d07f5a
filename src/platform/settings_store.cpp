/*
 * Holds settings in an in-memory map and mirrors them to one JSON file with a "version" and a
 * "values" object. The constructor reads the file through ReadWholeFile and ParseSettings; after
 * that the getters touch only the map. Setters that change something go through MarkDirty, and
 * Tick later calls Flush, which writes the whole map with WriteAtomically. The helpers put the
 * reason for a failure in `why`, which Load and Flush turn into a log line. Nothing here locks, so
 * calls on one store must not overlap between threads.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/log.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Written to the file by Flush; ParseSettings checks only that a version, if there is one, is an
// integer, and does not compare it with this.
constexpr int kFileVersion = 1;
constexpr double kWriteDelaySeconds = 1.0;

// Appends to the whole name instead of replacing the extension: "a/s.json" with ".tmp" gives
// "a/s.json.tmp". The result stays in the same folder, which lets rename work without crossing
// file systems.
fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Reads the whole file; on failure returns nothing and sets `why`.
std::optional<std::string> ReadWholeFile(const fs::path& file, std::string& why) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    why = "cannot open it: " + ErrnoText(errno);
    return std::nullopt;
  }
  std::string text;
  char buf[1 << 15];
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    text.append(buf, n);
    // A short read means either the end or an error, and ferror below tells which. A file of
    // exactly 32768 bytes takes a second read that returns 0.
    if (n < sizeof buf) break;
  }
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may overwrite errno.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    why = "cannot read it: " + ErrnoText(err);
    return std::nullopt;
  }
  return text;
}

// Turns the file's text into values; on failure returns nothing and sets `why`.
std::optional<std::map<std::string, std::variant<std::string, int>>> ParseSettings(const std::string& text,
                                                                                    std::string& why) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    why = text.empty() ? "the file is empty" : "not valid JSON at byte " + std::to_string(e.byte);
    return std::nullopt;
  }
  if (!doc.is_object()) {
    why = std::string("expected a JSON object, found ") + doc.type_name();
    return std::nullopt;
  }
  if (auto v = doc.find("version"); v != doc.end() && !v->is_number_integer()) {
    why = "\"version\" is not an integer";
    return std::nullopt;
  }
  // Unlike the version, this object is required; an empty one is valid and gives an empty store.
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) {
    why = "no \"values\" object";
    return std::nullopt;
  }

  std::map<std::string, std::variant<std::string, int>> out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    const Json& v = it.value();
    if (v.is_string()) {
      out[it.key()] = v.get<std::string>();
      continue;
    }
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so the unsigned case has to come first. 2147483647 is accepted here, while 2147483648
    // falls through to the range error below.
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out[it.key()] = static_cast<int>(v.get<std::uint64_t>());
        continue;
      }
    } else if (v.is_number_integer()) {
      const std::int64_t n = v.get<std::int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
        out[it.key()] = static_cast<int>(n);
        continue;
      }
    }
    // The key is quoted JSON-style so that the log line stays one line.
    const std::string key = Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (v.is_number_integer()) {
      why = "value " + key + " is an integer out of range";
    } else {
      why = "value " + key + " is " + (v.is_number_float() ? std::string("a fractional number") : std::string("a ") + v.type_name()) +
            ", not a string or an integer";
    }
    // One unusable value rejects the whole file, so the caller never gets a partly filled map.
    return std::nullopt;
  }
  return out;
}

// Writes `text` to `file` so that a crash at any moment leaves either the old or the
// new file in place: temporary file, flush, fsync, rename, fsync the folder.
bool WriteAtomically(const fs::path& file, const std::string& text, std::string& why) {
  const fs::path tmp = WithSuffix(file, ".tmp");
  fs::path dir = file.parent_path();
  // A bare file name has an empty parent path: there is no folder to create, and "." is synced
  // further down.
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      why = "cannot create folder " + dir.string() + ": " + ec.message();
      return false;
    }
  }

  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    why = "cannot create " + tmp.string() + ": " + ErrnoText(errno);
    return false;
  }
  // fflush hands stdio's buffer to the system; without it the fsync below would miss bytes still
  // held in the process.
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  // `err` keeps the errno of the first step that failed; the later steps replace it only when
  // everything before them succeeded.
  int err = errno;
  const bool synced = wrote && ::fsync(::fileno(f)) == 0;
  if (wrote && !synced) err = errno;
  // Closed even after a failed write, so that the handle is released before the temporary file is
  // unlinked.
  const bool closed = std::fclose(f) == 0;
  if (synced && !closed) err = errno;
  if (!wrote || !synced || !closed) {
    why = "cannot write " + tmp.string() + ": " + ErrnoText(err);
    ::unlink(tmp.c_str());
    return false;
  }

  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    why = "cannot replace it with " + tmp.string() + ": " + ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }

  // Make the rename itself durable.
  const fs::path dirToSync = dir.empty() ? fs::path(".") : dir;
  const int dfd = ::open(dirToSync.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on the new file is already in place, yet a failure still returns false, so the store
  // stays dirty and the same values are written again later.
  if (dfd < 0) {
    why = "cannot open folder " + dirToSync.string() + ": " + ErrnoText(errno);
    return false;
  }
  const int rc = ::fsync(dfd);
  // Taken before close, which may change errno.
  err = errno;
  ::close(dfd);
  // Some file systems cannot sync a folder; the file itself is already in place there.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) {
    why = "cannot sync folder " + dirToSync.string() + ": " + ErrnoText(err);
    return false;
  }
  return true;
}

}  // namespace

// An exception during loading does not leave the constructor: it is logged and the store starts
// empty.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  try {
    Load();
  } catch (const std::exception& e) {
    values_.clear();
    LogError("settings: could not load " + file_.string() + " (" + e.what() + "); starting with empty settings");
  } catch (...) {
    values_.clear();
    LogError("settings: could not load " + file_.string() + "; starting with empty settings");
  }
}

// A missing file leaves the store empty and clean, so nothing is written until a setting changes.
// A file that was read well also leaves it clean.
void SettingsStore::Load() {
  std::error_code ec;
  // A temporary file left by a write that never finished; the real file is intact.
  fs::remove(WithSuffix(file_, ".tmp"), ec);

  ec.clear();
  const bool exists = fs::exists(file_, ec);
  if (ec) {
    LogError("settings: cannot look for " + file_.string() + ": " + ec.message() + "; starting with empty settings");
    return;
  }
  if (!exists) return;

  std::string why;
  if (std::optional<std::string> text = ReadWholeFile(file_, why)) {
    if (auto values = ParseSettings(*text, why)) {
      values_ = std::move(*values);
      return;
    }
  }

  // Damaged: keep it aside to look at later, start empty and write a good file next time.
  const fs::path bad = WithSuffix(file_, ".bad");
  ec.clear();
  // Clears whatever holds the ".bad" name, even a folder, so that the rename can succeed; only the
  // latest damaged file is kept.
  fs::remove_all(bad, ec);
  ec.clear();
  fs::rename(file_, bad, ec);
  if (ec) {
    LogError("settings: " + file_.string() + " is damaged (" + why + ") and could not be moved aside (" + ec.message() +
             "); starting with empty settings");
  } else {
    LogError("settings: " + file_.string() + " is damaged (" + why + "); moved it to " + bad.string() +
             " and starting with empty settings");
  }
  values_.clear();
  // Marked dirty although no setter ran, so that a good file gets written even if no setting
  // changes.
  MarkDirty();
}

// The fallback also covers a key that holds an integer; nothing is converted between the two
// types.
std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* n = std::get_if<int>(&it->second)) return *n;
  return fallback;
}

// Storing the value already held leaves the store clean and causes no write. Storing "5" over the
// integer 5 is a change, because the type is replaced too.
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* s = std::get_if<std::string>(&it->second); s && *s == value) return;
    it->second = value;
  } else {
    values_.emplace(key, value);
  }
  MarkDirty();
}

void SettingsStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const int* n = std::get_if<int>(&it->second); n && *n == value) return;
    it->second = value;
  } else {
    values_.emplace(key, value);
  }
  MarkDirty();
}

// The key stays: Has still returns true, and GetString returns the empty text, not the fallback.
void SettingsStore::Clear(const std::string& key) { SetString(key, ""); }

bool SettingsStore::Has(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::Reset() {
  if (values_.empty()) return;
  values_.clear();
  MarkDirty();
}

// Only the first unsaved change sets the start of the wait, so steady changes cannot put the write
// off. With changes at 10.0 and 10.9 seconds, the first Tick at 11.0 or later writes both.
void SettingsStore::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  dirtySince_ = now_;
  // Before the first Tick there is no clock reading yet; the next Tick starts the wait.
  dirtySinceKnown_ = clockKnown_;
}

void SettingsStore::Tick(double nowSeconds) {
  now_ = nowSeconds;
  clockKnown_ = true;
  if (!dirty_) return;
  // A clock that went backwards restarts the wait. If a change was marked at 500 and the clock
  // began again at 0, the write would otherwise wait until 501.
  if (!dirtySinceKnown_ || nowSeconds < dirtySince_) {
    dirtySince_ = nowSeconds;
    dirtySinceKnown_ = true;
    return;
  }
  if (nowSeconds - dirtySince_ < kWriteDelaySeconds) return;
  // On failure wait another second before retrying rather than failing every frame.
  if (!Flush()) dirtySince_ = nowSeconds;
}

// Clears the dirty mark only once the write has succeeded, so a failed one is tried again by a
// later Tick or Flush. A store without a path just drops the mark and counts no write.
bool SettingsStore::Flush() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }

  // Ordered so the version leads the file.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  // The map iterates in key order, so equal contents give the same file text.
  for (const auto& [key, value] : values_) {
    if (const int* n = std::get_if<int>(&value)) {
      values[key] = *n;
    } else {
      values[key] = std::get<std::string>(value);
    }
  }
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["version"] = kFileVersion;
  doc["values"] = std::move(values);

  std::string why;
  bool ok = false;
  // Exceptions while building or writing the text become an ordinary failure with a reason, so
  // callers need to check only the result.
  try {
    // Text that is not valid UTF-8 is written with replacement characters instead of failing forever.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    ok = WriteAtomically(file_, text, why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!ok) {
    LogError("settings: could not save " + file_.string() + ": " + why);
    return false;
  }
  dirty_ = false;
  ++writes_;
  return true;
}

}  // namespace fg
