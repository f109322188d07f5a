#pragma once
// The persisted key-value store of strings and integers.
//
// Values live in memory; the store writes them to its file atomically (temporary file,
// fsync, rename) when asked to Flush(), and from Tick() about a second after the first
// unsaved change, never once per write. A damaged or unreadable file is moved aside as
// "<file>.bad", one error is logged and the store starts empty.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace fg {

class SettingsStore {
 public:
  // An empty path keeps the store in memory only.
  explicit SettingsStore(std::filesystem::path file = {});

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  // Stores the empty text under the key.
  void Clear(const std::string& key);
  bool Has(const std::string& key) const;
  // Forgets every key (in memory; persisted on the next write).
  void Reset();

  // Called once per frame with the game clock in seconds (real time in a window,
  // simulated time headless). Writes when a change is about one second old.
  void Tick(double nowSeconds);
  // Writes now if anything changed since the last write. Returns false on an I/O error.
  bool Flush();

  const std::filesystem::path& file() const { return file_; }
  bool dirty() const { return dirty_; }
  int writes() const { return writes_; }

 private:
  void Load();
  void MarkDirty();

  std::filesystem::path file_;
  std::map<std::string, std::variant<std::string, int>> values_;
  bool dirty_ = false;
  double now_ = 0;
  double dirtySince_ = 0;
  int writes_ = 0;
  // Whether Tick has seen the clock yet, and whether dirtySince_ holds a clock reading.
  bool clockKnown_ = false;
  bool dirtySinceKnown_ = false;
};

}  // namespace fg
