#pragma once
// The board layouts, the fruit set-up and the reveal of a level scene: one class per
// board (InitGlass, InitGlassLv3, ...) and one per level (InitFruitLv<N>, WaitActiveLv<N>),
// each family served by one body of code.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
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

// Creates a level's fruits from its row: four copies of each kind at their slots.
class FruitSetup {
 public:
  explicit FruitSetup(int level);
  void Describe(Fields& f);
  void Build(Component& owner);

  int level() const { return level_; }
  const Arrangement* arrangement() const { return arrangement_.get(); }
  std::map<FruitKind, TemplateRef> templates;
  std::vector<ObjectRef> fruits;
  std::map<std::string, ObjectRef> copies;  // orange1 ... by name

 private:
  int level_;
  std::shared_ptr<const Arrangement> arrangement_;
};

template <int N>
class InitFruitLv : public Component {
 public:
  void Describe(Fields& f) override { setup.Describe(f); }
  void BeforeFirstFrame() override { setup.Build(*this); }
  static constexpr int kLevel = N;

  FruitSetup setup{N};
  std::vector<ObjectRef>& fruits = setup.fruits;
};

// The set-up of level 2, on the base board.
class InitFruit : public Component {
 public:
  void Describe(Fields& f) override { setup.Describe(f); }
  void BeforeFirstFrame() override { setup.Build(*this); }
  FruitSetup setup{2};
};

// The FruitSetup of level N on an object.
FruitSetup* FindFruitSetup(const Object& object, int level);

// Hides the upper row of the board and the fruits over it, and shows them again after
// the level's reveal delay.
class Reveal {
 public:
  explicit Reveal(int level) : level_(level) {}
  void Start(Component& owner);
  void ShowFruitGlass();
  float delay() const { return RevealDelayOfLevel(level_); }

 private:
  int level_;
  ObjectRef background;
  std::vector<ObjectRef>* glasses = nullptr;
  std::vector<ObjectRef>* fruits = nullptr;
  ObjectRef board_;  // keeps the lists' owner checkable
};

template <int N>
class WaitActiveLv : public Component {
 public:
  WaitActiveLv() { Expose("ShowFruitGlass", [this] { reveal.ShowFruitGlass(); }); }
  void BeforeFirstFrame() override { reveal.Start(*this); }
  static constexpr int kLevel = N;
  Reveal reveal{N};
};

// Registers the board, set-up and reveal classes with the order that level start needs:
// the reveal after its board and set-up.
void RegisterLevelSetup(Registry& registry);

inline constexpr int kRevealOrder = 10;

}  // namespace fg
