// The settings store: values in memory, read from their file at the start, saved whole and
// atomically on a writer thread of its own.
//
// Sections:
//   paths         suffixes, links followed
//   the file      its text and its size counted without making it, the atomic write,
//                 what is at the path the command line names
//   the writer    the thread that writes each save, and what it reports back
//   the store     loading, values read and put, the debounced save, flushing
#include "engine/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/log.h"
#include "engine/packaged_file.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kFileVersion = 1;
constexpr double kWriteDelaySeconds = 1.0;
// Links followed from the settings path before giving up (as the system does).
constexpr int kMostLinks = 40;

// ---------------------------------------------------------------- paths

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// The file a path names once the links of its last part are followed: the settings are
// read from and written to it, in its own folder. Fails on a loop of links.
std::optional<fs::path> FollowLinks(const fs::path& file, std::string& why) {
  fs::path p = file;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) {
      why = "cannot read the link " + p.string() + ": " + ec.message();
      return std::nullopt;
    }
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  why = "too many links from " + file.string();
  return std::nullopt;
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
  } catch (const Json::exception&) {
    // The reader's other refusal: a number beyond what a double holds (8E88888).
    why = "a number too large to read";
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
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) {
    why = "no \"values\" object";
    return std::nullopt;
  }

  std::map<std::string, std::variant<std::string, int>> out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    const Json& v = it.value();
    if (v.is_string()) {
      out.emplace_hint(out.end(), it.key(), v.get<std::string>());
      continue;
    }
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out.emplace_hint(out.end(), it.key(), static_cast<int>(v.get<std::uint64_t>()));
        continue;
      }
    } else if (v.is_number_integer()) {
      const std::int64_t n = v.get<std::int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
        out.emplace_hint(out.end(), it.key(), static_cast<int>(n));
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
    return std::nullopt;
  }
  return out;
}

using Value = std::variant<std::string, int>;

// ---------------------------------------------------------------- the file

// The file's text opens and ends with these, around its values (as the JSON library writes
// it: SettingsText).
std::string TextOpening() { return "{\"version\":" + std::to_string(kFileVersion) + ",\"values\":{"; }
constexpr std::size_t kTextEnding = 3;  // }}\n

// The JSON library writes plain printable ASCII as it is, in quotes (counted here without
// it); anything else through its escaping.
bool Plain(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

std::string Escaped(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::size_t QuotedSize(const std::string& text) { return Plain(text) ? text.size() + 2 : Escaped(text).size(); }

// The bytes of one value in the file: "key":value (without the comma between two).
std::size_t EntrySize(const std::string& key, const Value& value) {
  const int* n = std::get_if<int>(&value);
  return QuotedSize(key) + 1 + (n ? std::to_string(*n).size() : QuotedSize(std::get<std::string>(value)));
}

// The size of the file SettingsText makes of these values, counted without making it.
std::size_t TextSize(const std::map<std::string, Value>& values) {
  std::size_t size = TextOpening().size() + kTextEnding + (values.empty() ? 0 : values.size() - 1);
  for (const auto& [key, value] : values) size += EntrySize(key, value);
  return size;
}

// The file's text, {"version":1,"values":{...}} with the values in key order, the values
// written by the JSON library. Text that is not valid UTF-8 is written with replacement
// characters instead of failing forever.
std::string SettingsText(const std::map<std::string, Value>& values) {
  // Made in key order, each value placed at the end of the object as it is made.
  Json object = Json::object();
  auto& members = object.get_ref<Json::object_t&>();
  for (const auto& [key, value] : values)
    std::visit([&](const auto& v) { members.emplace_hint(members.end(), key, v); }, value);
  return TextOpening() + object.dump(-1, ' ', false, Json::error_handler_t::replace).substr(1) + "}\n";
}

// Writes `text` to `file` so that a crash at any moment leaves either the old or the
// new file in place: temporary file, fsync, rename, fsync the folder. A link is written
// through: its target is the file replaced. Each save has a temporary file of its own
// ("<file>.tmp-XXXXXX"), so that another copy of the game saving to the same file at the
// same time never renames or removes this one's, nor this one its: the last rename wins,
// and the file is always one save whole. A save that fails removes only its own temporary
// file and leaves the file as it was.
bool WriteAtomically(const fs::path& link, const std::string& text, std::string& why) {
  const std::optional<fs::path> followed = FollowLinks(link, why);
  if (!followed) return false;
  const fs::path& file = *followed;
  fs::path dir = file.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      why = "cannot create folder " + dir.string() + ": " + ec.message();
      return false;
    }
  }

  // What is there now must still be a regular file (or nothing): a rename would replace
  // whatever it is. The new file keeps the mode of the one it replaces (a first file is
  // the owner's only, as the temporary file is made).
  std::optional<mode_t> mode;
  struct stat st{};
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = file.string() + " is " + FileKindOf(st.st_mode) + " now, not a regular file";
      return false;
    }
    mode = st.st_mode & 07777;
  }

  std::string name = WithSuffix(file, ".tmp-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "cannot create a temporary file beside " + file.string() + ": " + ErrnoText(errno);
    return false;
  }
  const fs::path tmp = name;
  int err = 0;
  for (std::size_t done = 0; done < text.size() && err == 0;) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (err == 0 && mode && ::fchmod(fd, *mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    why = "cannot write a temporary file beside " + file.string() + ": " + ErrnoText(err);
    ::unlink(tmp.c_str());
    return false;
  }

  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    why = "cannot replace " + file.string() + " with its temporary file: " + ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }

  // Make the rename itself durable.
  const fs::path dirToSync = dir.empty() ? fs::path(".") : dir;
  const int dfd = ::open(dirToSync.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    why = "cannot open folder " + dirToSync.string() + ": " + ErrnoText(errno);
    return false;
  }
  const int rc = ::fsync(dfd);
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

std::string SettingsPathProblem(const std::filesystem::path& file) {
  std::string why;
  const std::optional<fs::path> followed = FollowLinks(file, why);
  if (!followed) return "is not a regular file (" + why + ")";
  struct stat st{};
  // What cannot be looked at is the store's to report (it keeps the settings in memory).
  if (::stat(followed->c_str(), &st) != 0) return {};
  return S_ISREG(st.st_mode) ? std::string() : std::string("is ") + FileKindOf(st.st_mode) + ", not a regular file";
}

// ---------------------------------------------------------------- the writer

// The thread that writes the files. It writes the latest text handed to it; a text handed
// over while another is being written replaces any that still waits.
class SettingsStore::Writer {
 public:
  struct Results {
    std::uint64_t last = 0;  // the latest save done
    bool lastOk = true;
    std::string why;         // of the latest save, when it failed
    int succeeded = 0;       // saves done well since the last Take
  };

  explicit Writer(fs::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}

  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Post(std::uint64_t id, std::string text) {
    {
      std::lock_guard lock(mutex_);
      pending_ = Job{id, std::move(text)};
    }
    wake_.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
  }

  Results Take() {
    std::lock_guard lock(mutex_);
    Results r = results_;
    results_.succeeded = 0;
    return r;
  }

 private:
  struct Job {
    std::uint64_t id;
    std::string text;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      // Stopping still writes what was handed over: it is the last save before exit.
      if (!pending_) return;
      Job job = std::move(*pending_);
      pending_.reset();
      busy_ = true;
      lock.unlock();
      std::string why;
      bool ok = false;
      try {
        ok = WriteAtomically(file_, job.text, why);
      } catch (const std::exception& e) {
        why = e.what();
      }
      lock.lock();
      busy_ = false;
      results_.last = job.id;
      results_.lastOk = ok;
      results_.why = ok ? std::string() : why;
      results_.succeeded += ok;
      if (!pending_) idle_.notify_all();
    }
  }

  const fs::path file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> pending_;
  bool busy_ = false;
  bool stop_ = false;
  Results results_;
  std::thread thread_;
};

// ---------------------------------------------------------------- the store

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  saving_ = true;
  try {
    Load();
  } catch (const std::exception& e) {
    values_.clear();
    Refuse("settings: could not load " + file_.string() + " (" + e.what() + "); keeping the settings in memory only");
  }
  textSize_ = TextSize(values_);
}

SettingsStore::~SettingsStore() {
  if (!writer_) return;
  WaitForSaves();
}

void SettingsStore::Refuse(const std::string& message) {
  LogError(message);
  saving_ = false;
  dirty_ = false;
}

void SettingsStore::Load() {
  const std::string where = "settings: " + file_.string();
  const std::string inMemory = "; keeping the settings in memory only";
  std::string why;
  const std::optional<fs::path> followed = FollowLinks(file_, why);
  if (!followed) return Refuse(where + " is not a regular file (" + why + ")" + inMemory);
  const fs::path& file = *followed;

  // A temporary file beside it is left alone: it may be another copy of the game's save
  // under way. The file itself is always one save whole.

  ReadRefusal refusal = ReadRefusal::Missing;
  const std::optional<std::string> text = ReadPackagedFile(file, kLargestFile, why, &refusal);
  if (text) {
    if (auto values = ParseSettings(*text, why)) {
      values_ = std::move(*values);
      return;
    }
  } else {
    switch (refusal) {
      // Nothing there yet (also when a folder on the way is missing or is a file: the save
      // tries to make the folders and says what is wrong).
      case ReadRefusal::Missing: return;
      case ReadRefusal::NotRegular: return Refuse(where + " " + why + inMemory);
      case ReadRefusal::Unreadable: return Refuse(where + " cannot be read (" + why + "); left as it is" + inMemory);
      case ReadRefusal::TooLarge: break;  // damaged
    }
  }

  // Damaged: keep it aside to look at later, start empty and write a good file next time.
  // Only an earlier regular .bad file is replaced; anything else there stays.
  const fs::path bad = WithSuffix(file, ".bad");
  struct stat badSt{};
  if (::lstat(bad.c_str(), &badSt) == 0 && !S_ISREG(badSt.st_mode)) {
    return Refuse(where + " is damaged (" + why + ") and cannot be moved aside: " + bad.string() + " is " +
                  FileKindOf(badSt.st_mode) + "; left as it is" + inMemory);
  }
  if (std::rename(file.c_str(), bad.c_str()) != 0) {
    return Refuse(where + " is damaged (" + why + ") and could not be moved aside (" + ErrnoText(errno) + "); left as it is" +
                  inMemory);
  }
  LogError(where + " is damaged (" + why + "); moved it to " + bad.string() + " and starting with empty settings");
  values_.clear();
  MarkDirty();
}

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

void SettingsStore::Put(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  // What the file would grow by: the value's bytes for its old ones, or a new value and
  // the comma before it.
  const std::size_t was = it != values_.end() ? EntrySize(key, it->second) : 0;
  const std::size_t now = EntrySize(key, value) + (it == values_.end() && !values_.empty() ? 1 : 0);
  if (saving_ && now > was && textSize_ - was + now > kLargestFile) {
    // The file would be one the store refuses to read: the value stays as it was.
    if (refusedKeys_.insert(key).second)
      LogError("settings: not keeping the new value of " + ShownFileName(Escaped(key)) + ": the file " + file_.string() +
               " would be larger than " + std::to_string(kLargestFile >> 20) + " MB; it keeps the value it had");
    return;
  }
  textSize_ = textSize_ - was + now;
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  MarkDirty();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void SettingsStore::SetInt(const std::string& key, int value) { Put(key, value); }

void SettingsStore::Clear(const std::string& key) { SetString(key, ""); }

bool SettingsStore::Has(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::Reset() {
  if (values_.empty()) return;
  values_.clear();
  textSize_ = TextSize(values_);
  MarkDirty();
}

void SettingsStore::MarkDirty() {
  ++changes_;
  if (dirty_ || !saving_) return;
  dirty_ = true;
  dirtySince_ = now_;
  // Before the first Tick there is no clock reading yet; the next Tick starts the wait.
  dirtySinceKnown_ = clockKnown_;
}

void SettingsStore::Tick(double nowSeconds) {
  now_ = nowSeconds;
  clockKnown_ = true;
  if (writer_) TakeResults();
  if (!dirty_) return;
  if (!dirtySinceKnown_ || nowSeconds < dirtySince_) {
    dirtySince_ = nowSeconds;
    dirtySinceKnown_ = true;
    return;
  }
  if (nowSeconds - dirtySince_ < kWriteDelaySeconds) return;
  Save();
}

void SettingsStore::Save() {
  if (!dirty_ || !saving_) return;
  if (!writer_) writer_ = std::make_unique<Writer>(file_);
  // The text is made here and written by the writer while play goes on.
  std::string text = SettingsText(values_);
  dirty_ = false;
  // Never a file the store would refuse to read back (one read with no "version" may grow
  // by it): the last file saved stays.
  if (text.size() > kLargestFile) {
    const std::string why = "the settings would be larger than " + std::to_string(kLargestFile >> 20) +
                            " MB; the file keeps the last settings saved";
    if (toldFailures_.insert(why).second) LogError("settings: could not save " + file_.string() + ": " + why);
    return;
  }
  writer_->Post(++posted_, std::move(text));
}

void SettingsStore::TakeResults() {
  const Writer::Results r = writer_->Take();
  writes_ += r.succeeded;
  // Each save's outcome is taken in once.
  if (r.last == taken_) return;
  taken_ = r.last;
  if (r.lastOk) {
    if (!toldFailures_.empty()) {
      LogInfo("settings: saving " + file_.string() + " works again");
      toldFailures_.clear();
    }
    return;
  }
  // Each kind of failure once (a full disk fails now making the temporary file, now
  // writing it), until a save works again.
  if (toldFailures_.insert(r.why).second) LogError("settings: could not save " + file_.string() + ": " + r.why);
  // The latest values did not reach the disk (no later save is under way): try again a
  // second from now.
  if (r.last == posted_) {
    if (!dirty_) dirtySinceKnown_ = clockKnown_;
    dirty_ = true;
    dirtySince_ = now_;
  }
}

void SettingsStore::WaitForSaves() {
  if (!writer_) return;
  writer_->WaitIdle();
  TakeResults();
}

bool SettingsStore::Flush() {
  WaitForSaves();
  if (!saving_) {
    dirty_ = false;
    return true;
  }
  Save();
  WaitForSaves();
  return !dirty_;
}

}  // namespace fg
