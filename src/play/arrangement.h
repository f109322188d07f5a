#pragma once
// From a level's row to its copies: names, start points, the reveal list and milestone.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "levels/level_rows.h"
#include "play/boards.h"

namespace fg {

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

class BadLevelRow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws BadLevelRow naming the level and the fault.
Arrangement Arrange(const LevelRow& row);

}  // namespace fg
