#pragma once
// The solved-board check: the first frame in which every kind key of the board reads 1
// shows the success screen and the confetti; every such frame stores the next level.
#include "engine/fields.h"
#include "engine/object.h"
#include "play/boards.h"

namespace fg {

class SettingsStore;

// Whether every kind key of the board reads exactly 1 (BoardSolved below), read from the
// settings again only after they changed.
class BoardSolvedWatch {
 public:
  bool Solved(const SettingsStore& settings, Board board);

 private:
  const SettingsStore* settings_ = nullptr;
  std::uint64_t changes_ = 0;
  Board board_{};
  bool solved_ = false;
};

class SolvedCheck {
 public:
  explicit SolvedCheck(Board board) : board_(board) {}
  void Describe(Fields& f);
  void Start(Component& owner);
  void Frame(Component& owner);

  ObjectRef canvasButton;
  TemplateRef canvasSuccess;
  TemplateRef particleConfetti;

  bool solved() const { return isLoaded; }
  Object* successScreen() const { return cSuccess.get(); }
  Object* confetti() const { return pConfetti.get(); }

 private:
  void ResetKeys(Component& owner) const;

  Board board_;
  BoardSolvedWatch watch_;
  ObjectRef canvasSaveMe;
  bool isLoaded = false;
  ObjectRef cSuccess;
  ObjectRef pConfetti;
};

// Whether every kind key of the board reads exactly 1.
bool BoardSolved(const SettingsStore& settings, Board board);

// What the checks of every board share, so that one look finds the check of any board.
class CheckSuccessComponent : public Component {
 public:
  explicit CheckSuccessComponent(Board board) : check(board) {}
  void Describe(Fields& f) override { check.Describe(f); }
  void BeforeFirstFrame() override { check.Start(*this); }
  void EveryFrame() override { check.Frame(*this); }
  SolvedCheck check;
};

template <Board B>
class CheckSuccessOf : public CheckSuccessComponent {
 public:
  CheckSuccessOf() : CheckSuccessComponent(B) {}
};

using CheckSuccess = CheckSuccessOf<Board::Base>;
using CheckSuccessLv3 = CheckSuccessOf<Board::Lv3>;
using CheckSuccessLv5 = CheckSuccessOf<Board::Lv5>;
using CheckSuccessLv10 = CheckSuccessOf<Board::Lv10>;
using CheckSuccessLv31 = CheckSuccessOf<Board::Lv31>;
using CheckSuccessLv101 = CheckSuccessOf<Board::Lv101>;

// The solved-board check that the object carries, of whichever board; none when it carries
// none.
const SolvedCheck* SolvedCheckOf(const Object& o);

}  // namespace fg
