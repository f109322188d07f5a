#pragma once
// The persisted key-value store of strings and integers.
//
// Values live in memory. The store reads its file and saves to it through the platform
// (platform.h): atomically (temporary file, fsync, rename, fsync of the folder), on a
// writer thread of its own, so that no frame waits for the disk: Tick() hands the values over about a second after the first unsaved change,
// never once per write; Save() hands them over at once; Flush() saves and waits until the
// file is on disk. A symlinked file is written through: its target is replaced in the
// target's own folder. Every save writes a temporary file of its own beside the file, so
// that two copies of the game saving to one file at once never take each other's: the file
// always holds one save whole, the last one made.
//
// Only a regular file that was read and found damaged (bad JSON, wrong types, larger than
// kLargestFile) is set aside as "<file>.bad" (replacing an earlier regular .bad file, never
// anything else); one error is logged and the store starts empty. A path that is not a
// regular file (folder, device, FIFO, socket), a file that cannot be read, or a damaged file
// that cannot be set aside is left untouched: one error is logged and the store keeps its
// values in memory only. Each kind of failing save (its reason) is logged once, and again
// only after a save has worked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace fg {

class SettingsStore {
 public:
  // Files larger than this are taken for damaged.
  static constexpr std::uintmax_t kLargestFile = 16u << 20;

  // An empty path keeps the store in memory only.
  explicit SettingsStore(std::filesystem::path file = {});
  // Waits for a save that is under way.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  // A value that would take the file past kLargestFile is not kept (the store would not
  // read such a file back): the key keeps the value it had, with one error per key.
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  // Stores the empty text under the key.
  void Clear(const std::string& key);
  bool Has(const std::string& key) const;
  // Forgets every key (in memory; persisted on the next write).
  void Reset();

  // Called once per frame with the game clock in seconds (real time in a window,
  // simulated time headless). Hands the values to the writer when a change is about one
  // second old, and takes in how earlier saves went.
  void Tick(double nowSeconds);
  // Hands any unsaved change to the writer now, without waiting for the disk.
  void Save();
  // Saves now if anything changed and waits until it is on disk. Returns false on an I/O
  // error (the changes then stay unsaved and are tried again).
  bool Flush();
  // Waits until every save handed to the writer is done and takes in how it went.
  void WaitForSaves();

  const std::filesystem::path& file() const { return file_; }
  // Whether the values are kept in memory only: no file, or a file the store refused.
  bool inMemoryOnly() const { return !saving_; }
  bool dirty() const { return dirty_; }
  // Counts the changes made to the values since the store was made: while it reads the
  // same, every value reads as it did.
  std::uint64_t changes() const { return changes_; }
  // Saves that reached the disk (as far as taken in by Tick, Flush or WaitForSaves).
  int writes() const { return writes_; }

 private:
  class Writer;
  using Values = std::map<std::string, std::variant<std::string, int>>;

  void Load();
  // Sets a value, unless it would take the file past kLargestFile (see SetString).
  void Put(const std::string& key, std::variant<std::string, int> value);
  // Takes the values in memory only from now on, with one error.
  void Refuse(const std::string& message);
  void MarkDirty();
  void TakeResults();

  std::filesystem::path file_;
  Values values_;
  bool saving_ = false;
  bool dirty_ = false;
  double now_ = 0;
  double dirtySince_ = 0;
  int writes_ = 0;
  std::uint64_t changes_ = 0;
  // Whether Tick has seen the clock yet, and whether dirtySince_ holds a clock reading.
  bool clockKnown_ = false;
  bool dirtySinceKnown_ = false;
  // The last save handed over, the last one whose outcome was taken in, and the reasons
  // of the failures logged since the last save that worked.
  std::uint64_t posted_ = 0;
  std::uint64_t taken_ = 0;
  std::set<std::string> toldFailures_;
  // The size of the file the values make, and the keys whose new value was not kept for
  // it (told once each).
  std::size_t textSize_ = 0;
  std::set<std::string> refusedKeys_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace fg
