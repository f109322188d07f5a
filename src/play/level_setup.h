#pragma once
// The board layouts, the fruit set-up and the reveal of a level scene: one class per
// board (InitGlass, InitGlassLv3, ...), and one set-up and one reveal class that serve
// every level under the level's own names (InitFruitLv<N>, WaitActiveLv<N>).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/object.h"
#include "play/arrangement.h"
#include "play/boards.h"

namespace fg {

class Registry;

// Creates the glasses of a board, left to right, upper row first.
class BoardLayout {
 public:
  explicit BoardLayout(Board board) : board_(board) {}
  void Describe(Fields& f);
  void Build(Component& owner);

  Board board() const { return board_; }
  TemplateRef glass;
  // glass1, glass2, ... (two-row boards keep them)
  std::vector<ObjectRef> glassFields;
  std::vector<ObjectRef> glasses;

 private:
  Board board_;
  std::vector<std::string> fieldNames_;
};

template <Board B>
class InitGlassOf : public Component {
 public:
  void Describe(Fields& f) override { layout.Describe(f); }
  void BeforeFirstFrame() override { layout.Build(*this); }
  static constexpr Board kBoard = B;

  BoardLayout layout{B};
  TemplateRef& glass = layout.glass;
  std::vector<ObjectRef>& glasses = layout.glasses;
};

using InitGlass = InitGlassOf<Board::Base>;
using InitGlassLv3 = InitGlassOf<Board::Lv3>;
using InitGlassLv5 = InitGlassOf<Board::Lv5>;
using InitGlassLv10 = InitGlassOf<Board::Lv10>;
using InitGlassLv31 = InitGlassOf<Board::Lv31>;
using InitGlassLv101 = InitGlassOf<Board::Lv101>;

// The board layout component on an object, whichever board it is.
BoardLayout* FindBoardLayout(const Object& object, Board board);

// Creates a level's fruits from its arrangement: four copies of each kind at their slots.
class FruitSetup {
 public:
  explicit FruitSetup(std::shared_ptr<const Arrangement> arrangement);
  void Describe(Fields& f);
  void Build(Component& owner);

  int level() const { return arrangement_ ? arrangement_->level : 0; }
  const Arrangement* arrangement() const { return arrangement_.get(); }
  std::map<FruitKind, TemplateRef> templates;
  std::vector<ObjectRef> fruits;
  std::map<std::string, ObjectRef> copies;  // orange1 ... by name

 private:
  std::shared_ptr<const Arrangement> arrangement_;
};

// The fruit set-up of one level (InitFruit for level 2, InitFruitLv<N> for the others):
// one class, made with the level's arrangement under the level's name.
class InitFruitLevel : public Component {
 public:
  explicit InitFruitLevel(std::shared_ptr<const Arrangement> arrangement) : setup(std::move(arrangement)) {}
  void Describe(Fields& f) override { setup.Describe(f); }
  void BeforeFirstFrame() override { setup.Build(*this); }

  FruitSetup setup;
  std::vector<ObjectRef>& fruits = setup.fruits;
};

// The FruitSetup of level N on an object.
FruitSetup* FindFruitSetup(const Object& object, int level);

// Hides the upper row of the board and the fruits over it, and shows them again after
// the level's reveal delay.
class Reveal {
 public:
  Reveal(int level, Board board, float delay) : level_(level), board_(board), delay_(delay) {}
  void Start(Component& owner);
  void ShowFruitGlass();
  int level() const { return level_; }
  float delay() const { return delay_; }

 private:
  int level_;
  Board board_;
  float delay_;
  ObjectRef background;
  std::vector<ObjectRef>* glasses = nullptr;
  std::vector<ObjectRef>* fruits = nullptr;
  ObjectRef owner_;  // keeps the lists' owner checkable
};

// The reveal of one level (WaitActiveLv<N>): one class, made with the level it serves.
class WaitActiveLevel : public Component {
 public:
  WaitActiveLevel(int level, Board board, float delay) : reveal(level, board, delay) {
    Expose("ShowFruitGlass", [this] { reveal.ShowFruitGlass(); });
  }
  void BeforeFirstFrame() override { reveal.Start(*this); }
  Reveal reveal;
};

// The registered names of level N's set-up and reveal.
std::string FruitSetupName(int level);
std::string RevealName(int level);

// Registers level N's set-up under its name and, from level 5 on, its reveal after its
// board and set-up.
void RegisterLevel(Registry& registry, std::shared_ptr<const Arrangement> arrangement);

// Registers the board classes.
void RegisterBoards(Registry& registry);

inline constexpr int kRevealOrder = 10;

}  // namespace fg
