/*
 * Holds the fixed data of the six boards and the lookups on it. MakeBoards builds the table once,
 * on the first call of Info, and BoardFromName and KindsOf read it through Info. The kind and
 * board lookups index by enum value, so the arrays and the table must keep the order of the enums
 * in the header. The functions that take a level number work from it alone and do not touch the
 * table.
 */
#include "play/boards.h"

#include <stdexcept>

namespace fg {
namespace {

// Indexed by FruitKind, as is kFieldNames. A text left out would still compile: the later ones
// would move up and the last would be empty.
constexpr std::array<std::string_view, kFruitKindCount> kTags = {
    "orange", "cherry", "banana", "melon", "apple", "strawberry", "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
constexpr std::array<std::string_view, kFruitKindCount> kFieldNames = {
    "Orange", "Cherry", "Banana", "Melon", "Apple", "Strawberry", "Eggplant", "Pumpkin", "Grape", "BlackBerry", "BlueBerry", "Manggoes"};

std::vector<GlassSpot> Row(float y, std::initializer_list<float> xs, bool upper) {
  std::vector<GlassSpot> out;
  for (float x : xs) out.push_back({x, y, upper});
  return out;
}

// The first list stays in front, so the boards with two rows list their upper glasses before their
// lower ones.
std::vector<GlassSpot> Rows(std::vector<GlassSpot> a, const std::vector<GlassSpot>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::array<float, 4> kUpperY = {28, 24, 20, 16};
constexpr std::array<float, 4> kLowerY = {12, 8, 4, 0};
// Only the third row differs from kLowerY: 5 instead of 4.
constexpr std::array<float, 4> kLowerYRow3At5 = {12, 8, 5, 0};

// The entries must stand in the order of Board, because Info uses the enum value as index. Each
// board has as many spawn columns as kinds, and four slots per column make room for four fruits of
// each kind: Lv5 has 5 columns, so 20 slots for 5 kinds. The glasses without a column start empty:
// one on Base, two on the others.
std::vector<BoardInfo> MakeBoards() {
  std::vector<BoardInfo> b;
  b.push_back({Board::Base, "base", "", 2, Row(-6.11f, {-6.15f, -0.11f, 5.98f}, false),
               {{'a', -6.14f, {18.47f, 14.56f, 10.45f, 6.49f}, false}, {'b', -0.08f, {18.47f, 14.56f, 10.45f, 6.49f}, false}}});
  b.push_back({Board::Lv3, "Lv3", "Lv3", 3, Row(-6.11f, {-7.41f, -3.77f, 0, 3.72f, 7.4f}, false),
               {{'a', -7.41f, {16, 12, 8, 4}, false}, {'b', -3.77f, {16, 12, 8, 4}, false}, {'c', 0, {16, 12, 8, 4}, false}}});
  b.push_back({Board::Lv5, "Lv5", "Lv5", 5,
               Rows(Row(6, {-7.41f, -2.42f, 2.42f, 7.41f}, true), Row(-9.5f, {-5.14f, 0, 5.14f}, false)),
               {{'a', -7.41f, kUpperY, true}, {'b', -2.42f, kUpperY, true}, {'c', 2.42f, kUpperY, true},
                {'d', 7.41f, kUpperY, true}, {'e', -5.14f, kLowerY, false}}});
  b.push_back({Board::Lv10, "Lv10", "Lv10", 7,
               Rows(Row(6, {-7, -3.5f, 0, 3.5f, 7}, true), Row(-9.5f, {-6, -2, 2, 6}, false)),
               {{'a', -7, kUpperY, true}, {'b', -3.5f, kUpperY, true}, {'c', 0, kUpperY, true}, {'d', 3.5f, kUpperY, true},
                {'e', 7, kUpperY, true}, {'f', -6, kLowerY, false}, {'g', -2, kLowerYRow3At5, false}}});
  b.push_back({Board::Lv31, "Lv31", "Lv31", 9,
               Rows(Row(6, {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f}, true), Row(-9.5f, {-7, -3.5f, 0, 3.5f, 7}, false)),
               {{'a', -7.5f, kUpperY, true}, {'b', -4.5f, kUpperY, true}, {'c', -1.5f, kUpperY, true},
                {'d', 1.5f, kUpperY, true}, {'e', 4.5f, kUpperY, true}, {'f', 7.5f, kUpperY, true},
                {'g', -7, kLowerY, false}, {'h', -3.5f, kLowerYRow3At5, false}, {'i', 0, kLowerYRow3At5, false}}});
  b.push_back({Board::Lv101, "Lv101", "Lv101", 12,
               Rows(Row(6, {-7.8f, -5.2f, -2.6f, 0, 2.6f, 5.2f, 7.8f}, true),
                    Row(-9.5f, {-7.8f, -5.2f, -2.6f, 0, 2.6f, 5.2f, 7.8f}, false)),
               {{'a', -7.8f, kUpperY, true}, {'b', -5.2f, kUpperY, true}, {'c', -2.6f, kUpperY, true}, {'d', 0, kUpperY, true},
                {'e', 2.6f, kUpperY, true}, {'f', 5.2f, kUpperY, true}, {'g', 7.8f, kUpperY, true},
                {'h', -7.8f, kLowerY, false}, {'i', -5.2f, kLowerY, false}, {'j', -2.6f, kLowerY, false},
                {'k', 0, kLowerY, false}, {'l', 2.6f, kLowerY, false}}});
  return b;
}

}  // namespace

std::string_view KindTag(FruitKind kind) { return kTags[static_cast<int>(kind)]; }

// The match is exact and case-sensitive: "melon" gives Melon, "Melon" gives nothing.
std::optional<FruitKind> KindFromTag(std::string_view tag) {
  for (int i = 0; i < kFruitKindCount; ++i)
    if (kTags[i] == tag) return static_cast<FruitKind>(i);
  return std::nullopt;
}

// The six letters of "fruits" are a fixed prefix: BuildLevelScene cuts them off again to name the
// fruit's template.
std::string TemplateField(FruitKind kind) { return "fruits" + std::string(kFieldNames[static_cast<int>(kind)]); }

int BoardInfo::upperGlassCount() const {
  int n = 0;
  for (const GlassSpot& g : glasses) n += g.upperRow ? 1 : 0;
  return n;
}

// The pointer leads into this board's own list. A letter the board lacks gives null, such as 'c'
// on Base.
const SpawnColumn* BoardInfo::Column(char letter) const {
  for (const SpawnColumn& c : columns)
    if (c.letter == letter) return &c;
  return nullptr;
}

const BoardInfo& Info(Board board) {
  // Built on the first call and kept until the program ends, so references to its entries stay
  // valid.
  static const std::vector<BoardInfo> boards = MakeBoards();
  return boards[static_cast<int>(board)];
}

std::optional<Board> BoardFromName(std::string_view name) {
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101})
    if (Info(b).name == name) return b;
  return std::nullopt;
}

// The tests run from top to bottom and the first match wins. Level 30 is therefore Lv10 by its own
// line, although it divides by 3. Numbers below 2 or above 400 throw.
Board BoardOfLevel(int n) {
  if (n == 2) return Board::Base;
  if (n == 3 || n == 4) return Board::Lv3;
  if (n >= 5 && n <= 9) return Board::Lv5;
  if (n == 10 || n == 11 || n == 30) return Board::Lv10;
  // Every third level takes the smaller board: 12 gives Lv5, 13 and 14 give Lv10.
  if (n >= 12 && n <= 29) return n % 3 == 0 ? Board::Lv5 : Board::Lv10;
  if (n >= 31 && n <= 99) return n % 3 == 0 ? Board::Lv10 : Board::Lv31;
  if (n == 100) return Board::Lv31;
  // Odd levels take the largest board: 101 gives Lv101, 102 gives Lv31.
  if (n >= 101 && n <= 400) return n % 2 == 1 ? Board::Lv101 : Board::Lv31;
  throw std::out_of_range("no board for level " + std::to_string(n));
}

// Unlike BoardOfLevel this accepts every number: 4 gives 0, 9 gives 0.2 and 10 gives 0.5.
float RevealDelayOfLevel(int n) {
  if (n < 5) return 0;
  return n <= 9 ? 0.2f : 0.5f;
}

std::vector<FruitKind> KindsOf(Board board) {
  std::vector<FruitKind> out;
  // The count is cast straight to the enum, so a board can only use a leading run of kinds: Base
  // with 2 gets Orange and Cherry.
  for (int i = 0; i < Info(board).kinds; ++i) out.push_back(static_cast<FruitKind>(i));
  return out;
}

}  // namespace fg
