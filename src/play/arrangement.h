#pragma once
// One level's data as assets/levels/*.json hold it, and what follows from it: the copies
// with their names and start points, the reveal list and the milestone.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalog.h"
#include "play/boards.h"

namespace fg {

// The levels the level files hold: every one from the first to the last, each once
// (level 1, the tutorial, is a scene of its own).
inline constexpr int kFirstTableLevel = 2;
inline constexpr int kLastLevel = 400;

struct CopyPlan {
  std::string name;  // "orange3"
  FruitKind kind;
  int number;        // 1..4
  char column;       // slot column letter
  int row;           // slot row 1..4
  Vec3 start;
  bool upperRow;     // starts over an upper-row glass
};

struct Arrangement {
  int level = 0;
  Board board = Board::Base;
  float reveal = 0;  // 0: no reveal
  // Kind by kind in creation order, each kind's copies 1..4.
  std::vector<CopyPlan> copies;
  // The copies the reveal hides, in list order; empty below level 5.
  std::vector<std::string> fruits;
  bool keepsFruitList = false;
  std::string milestone;  // settings key, or empty
  const CopyPlan* Copy(const std::string& name) const;
};

// A slot by row and column: "3b" is row 3 of column b.
struct SlotName {
  char column;
  int row;
  bool operator==(const SlotName&) const = default;
};

// A level as its file gives it. The board and the reveal delay follow from the level
// number; the file states them and the loader checks that they agree.
struct LevelData {
  int level = 0;
  Board board = Board::Base;
  float reveal = 0;     // seconds; 0: no reveal
  float timeLimit = 0;  // seconds
  // For each slot column of the board in letter order, rows 1 (top) to 4: the kinds that
  // start there (none, one, or two sharing the slot).
  std::vector<std::array<std::vector<FruitKind>, 4>> columns;
  // Copies that start elsewhere than their slot's point: name to (x, y).
  std::map<std::string, Vec2> moved;
  // Kinds whose copies 1 to 4 start at these slots instead of in slot order.
  std::map<FruitKind, std::array<SlotName, 4>> numbered;
  // The order in which the kinds enter `fruits` (levels with a reveal).
  std::vector<FruitKind> fruitsOrder;
  // Copies that `fruits` lists a second time, after all others.
  std::vector<std::string> fruitsTwice;
  std::string milestone;      // settings key stored "true" at start, or empty
  bool ratePrompt = false;    // the level scene holds the rate-the-app prompt
  std::string successScreen;  // the level's own success screen template, or empty

  std::string file;  // where it was read, for messages
  std::string path;  // its JSON path in that file
  Arrangement arrangement;
};

// Damaged level data: names the file, the level (0 when the fault comes before the level
// number is known) and the JSON path.
class LevelDataError : public SceneError {
 public:
  LevelDataError(const std::string& file, int level, const std::string& jsonPath, const std::string& message);
  int level() const { return level_; }

 private:
  int level_;
};

// The levels of one file's document, checked; `file` names it in errors.
std::vector<LevelData> ReadLevelFile(const nlohmann::json& document, const std::string& file);

class LevelTable {
 public:
  // Every level of the files under `dir` (levels_*.json), in level order.
  static LevelTable Load(const std::filesystem::path& dir);
  // Throws a LevelDataError naming the levels from `first` to `last` that no file holds.
  void CheckCovers(int first, int last) const;
  const std::vector<std::shared_ptr<const LevelData>>& all() const { return levels_; }
  const LevelData* Find(int level) const;

 private:
  std::vector<std::shared_ptr<const LevelData>> levels_;
};

// The level table of an asset folder (assets/levels/), read once per folder; throws what
// LevelTable::Load throws for damaged level data, and what CheckCovers throws when a level
// of the game is missing.
const LevelTable& LevelsOf(const std::filesystem::path& assetDir);
// Starts reading an asset folder's level table on the workers (workers.h), for a LevelsOf
// later on (which waits for it, and throws its fault as reading it then would). Gives a
// hold on the reading: letting go of it waits until the reading is over, so that nothing
// is still reading when the program ends (as when it stops before it needs its levels).
std::shared_ptr<void> StartReadingLevels(const std::filesystem::path& assetDir);

}  // namespace fg
