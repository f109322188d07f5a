// The settings store: values in memory, read from their file at the start, saved whole on
// a writer thread of its own through the platform table.
//
// Sections:
//   the file     its text, and its size counted without making it
//   the writer   the thread that writes each save, and what it reports back
//   the store    loading, values read and put, the debounced save, flushing
#include "engine/settings_store.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/platform.h"

namespace fg {
namespace {

// ---------------------------------------------------------------- the file

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kFileVersion = 1;
constexpr double kWriteDelaySeconds = 1.0;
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

}  // namespace

// ---------------------------------------------------------------- the writer

// The thread that writes the files, through the platform's atomic save (as the platform
// was when the writer was made). It writes the latest text handed to it; a text handed
// over while another is being written replaces any that still waits.
class SettingsStore::Writer {
 public:
  struct Results {
    std::uint64_t last = 0;  // the latest save done
    bool lastOk = true;
    std::string why;         // of the latest save, when it failed
    int succeeded = 0;       // saves done well since the last Take
  };

  Writer(fs::path file, FileSaver save) : file_(std::move(file)), save_(std::move(save)), thread_([this] { Run(); }) {}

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
        if (save_) {
          ok = save_(file_, job.text, why);
        } else {
          why = "this platform saves no files";
        }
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
  const FileSaver save_;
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
  // A temporary file beside it is left alone: it may be another copy of the game's save
  // under way. The file itself is always one save whole.
  const FileReader& read = CurrentPlatform().readFile;
  if (!read) return Refuse(where + " cannot be read (this platform reads no files)" + inMemory);
  FileRead file = read(file_, kLargestFile);
  std::string why;
  switch (file.outcome) {
    // Nothing there yet (also when a folder on the way is missing or is a file: the save
    // tries to make the folders and says what is wrong).
    case FileRead::Outcome::Missing: return;
    case FileRead::Outcome::NotAFile: return Refuse(where + " " + file.why + inMemory);
    case FileRead::Outcome::Unreadable:
      return Refuse(where + " cannot be read (" + file.why + "); left as it is" + inMemory);
    case FileRead::Outcome::TooLarge: why = file.why; break;
    case FileRead::Outcome::Read:
      if (auto values = ParseSettings(file.bytes, why)) {
        values_ = std::move(*values);
        return;
      }
      break;
  }

  // Damaged: keep it aside to look at later, start empty and write a good file next time.
  std::string whyKept;
  const FileSetAside& setAside = CurrentPlatform().setAside;
  const std::optional<fs::path> aside = setAside ? setAside(file_, ".bad", whyKept) : std::nullopt;
  if (!aside) {
    if (!setAside) whyKept = "this platform sets no file aside";
    return Refuse(where + " is damaged (" + why + ") and cannot be moved aside: " + whyKept + "; left as it is" + inMemory);
  }
  LogError(where + " is damaged (" + why + "); moved it to " + aside->string() + " and starting with empty settings");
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
  if (!writer_) writer_ = std::make_unique<Writer>(file_, CurrentPlatform().saveFile);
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
