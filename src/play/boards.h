#pragma once
// The six board layouts: their glasses, fruit kinds and spawn slots, and the fruit kinds.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace fg {

enum class Board { Base, Lv3, Lv5, Lv10, Lv31, Lv101 };

// The fruit kinds in creation order.
enum class FruitKind { Orange, Cherry, Banana, Melon, Apple, Strawberry, Eggplant, Pumpkin, Grape, BlackBerry, BlueBerry, Manggoes };
inline constexpr int kFruitKindCount = 12;

// "orange", "cherry", ... : the tag of the kind's fruits and the name of its settings key.
std::string_view KindTag(FruitKind kind);
std::optional<FruitKind> KindFromTag(std::string_view tag);
// "fruitsOrange", ... : the set-up's template field of the kind.
std::string TemplateField(FruitKind kind);
// The fruit kinds in the order of their pictures in a fruit picture set (apple before
// melon there).
inline constexpr std::array<FruitKind, kFruitKindCount> kSkinOrder = {
    FruitKind::Orange, FruitKind::Cherry,   FruitKind::Banana,     FruitKind::Apple,
    FruitKind::Melon,  FruitKind::Strawberry, FruitKind::Eggplant, FruitKind::Pumpkin,
    FruitKind::Grape,  FruitKind::BlackBerry, FruitKind::BlueBerry, FruitKind::Manggoes};

struct SpawnColumn {
  char letter;
  float x;
  std::array<float, 4> y;  // rows 1 (top) to 4
  bool upperRow;
};

struct GlassSpot {
  float x, y;
  bool upperRow;
};

struct BoardInfo {
  Board board;
  std::string_view name;    // "base", "Lv3", ...
  std::string_view suffix;  // class-name suffix: "", "Lv3", ...
  int kinds;
  std::vector<GlassSpot> glasses;  // in creation order
  std::vector<SpawnColumn> columns;
  bool twoRows() const { return board != Board::Base && board != Board::Lv3; }
  int upperGlassCount() const;
  const SpawnColumn* Column(char letter) const;
};

const BoardInfo& Info(Board board);
std::optional<Board> BoardFromName(std::string_view name);
// The board and reveal delay that level N's number gives (0 for no reveal).
Board BoardOfLevel(int level);
float RevealDelayOfLevel(int level);

// The kinds of a board: the first K in creation order.
std::vector<FruitKind> KindsOf(Board board);

// Collision layer of the upper-row glasses: fruits falling from their start above the
// lower row pass through them on their way down.
inline constexpr unsigned short kUpperRowLayer = 0x0002;

}  // namespace fg
