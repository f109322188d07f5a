#pragma once
// A bot that plays a level through the real game: it opens the level headless, taps the
// start button, lets the fruits settle, reads what each glass holds, asks the sort
// search for a solution and plays it move by move the way a person would (tap the source
// glass, wait for the lifted fruit to hover, tap the target glass, wait for the fruit to
// come to rest). After every move each glass must hold exactly what the search expects.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "level_data_of.h"
#include "level_fixture.h"
#include "play/boards.h"
#include "play/check_success.h"
#include "play/glass_trigger.h"
#include "solver.h"

namespace fg::test {

// Where a fruit counts as inside a glass: its centre within the glass's box, 2.4 x 8.6
// centred on the glass's position (the glass template's picture and tap area).
inline constexpr float kGlassHalfWidth = 1.2f;
inline constexpr float kGlassHalfHeight = 4.3f;

inline bool InsideGlass(const Object& glass, Vec3 p) {
  const Vec3 g = glass.position();
  return std::abs(p.x - g.x) <= kGlassHalfWidth && std::abs(p.y - g.y) <= kGlassHalfHeight;
}

// A fruit hovers when it has no gravity and stands still at a glass's lift point.
inline bool HoversAt(const Object& fruit, const Object& glass) {
  const Body* b = fruit.Get<Body>();
  if (!b || b->GravityScale() != 0) return false;
  const Vec3 p = fruit.position(), lift = LiftPoint(glass);
  const Vec2 v = b->Velocity();
  return std::abs(p.x - lift.x) < 1e-3f && std::abs(p.y - lift.y) < 1e-3f && std::abs(v.x) + std::abs(v.y) < 1e-3f;
}

// The solved-board check of the level's board.
inline SolvedCheck* FindSolvedCheck(Runtime& rt) {
  Object* bg = rt.FindWithTag("background");
  if (!bg) return nullptr;
  if (auto* c = bg->Get<CheckSuccess>()) return &c->check;
  if (auto* c = bg->Get<CheckSuccessLv3>()) return &c->check;
  if (auto* c = bg->Get<CheckSuccessLv5>()) return &c->check;
  if (auto* c = bg->Get<CheckSuccessLv10>()) return &c->check;
  if (auto* c = bg->Get<CheckSuccessLv31>()) return &c->check;
  if (auto* c = bg->Get<CheckSuccessLv101>()) return &c->check;
  return nullptr;
}

// What one level's play came to.
struct BotRun {
  int level = 0;
  bool solved = false;
  int moves = 0;         // moves played
  double seconds = 0;    // simulated seconds from the start tap to the success screen
  std::string failure;   // what went wrong, empty when solved
};

class LevelBot {
 public:
  // Slowest fall or lift the bot waits for before it calls the game stuck.
  static constexpr double kMaxWait = 6;

  explicit LevelBot(int level) : level_(level) {}

  BotRun Play() {
    BotRun run;
    run.level = level_;
    try {
      PlayInto(run);
    } catch (const std::exception& e) {
      Fail(run, std::string("threw: ") + e.what());
    }
    return run;
  }

 private:
  void Fail(BotRun& run, const std::string& what) {
    if (run.failure.empty()) run.failure = "level " + std::to_string(level_) + ": " + what;
  }

  std::vector<Object*> Fruits() {
    std::vector<Object*> out;
    p_.rt().ForEachObject([&](Object& o) {
      if (KindFromTag(o.tag()) && o.Get<Body>()) out.push_back(&o);
    });
    return out;
  }

  // Every fruit shown and still.
  bool AtRest() {
    for (Object* f : fruits_) {
      if (!f->activeInScene()) return false;
      const Body* b = f->Get<Body>();
      const Vec2 v = b->Velocity();
      if (std::abs(v.x) + std::abs(v.y) > 0.02f) return false;
    }
    return true;
  }
  // Three frames in a row at rest.
  bool WaitForRest() {
    int still = 0;
    p_.Frames(2);  // a body moved by a tap reports its new place only after a step
    return p_.RunUntil([&] { return AtRest() ? ++still >= 3 : (still = 0, false); }, kMaxWait);
  }

  // What the glasses hold, bottom first, as kind numbers (-1: not a fruit).
  SortState Observe() {
    SortState s;
    for (Object* g : glasses_) {
      GlassStack stack;
      for (Object* f : g->Get<glasstrigger>()->Fruits()) {
        auto kind = f ? KindFromTag(f->tag()) : std::nullopt;
        stack.push_back(kind ? static_cast<int>(*kind) : -1);
      }
      s.push_back(std::move(stack));
    }
    return s;
  }

  static std::string Text(const GlassStack& g) {
    std::string out = "[";
    for (std::size_t i = 0; i < g.size(); ++i) {
      if (i) out += ' ';
      out += g[i] >= 0 && g[i] < kFruitKindCount ? std::string(KindTag(static_cast<FruitKind>(g[i]))) : "?";
    }
    return out + "]";
  }

  // With no fruit lifted: every fruit listed by exactly one glass, and lying inside it.
  std::string ListsAgreeWithPlaces() {
    std::ostringstream out;
    std::vector<std::vector<Object*>> lists;
    for (Object* g : glasses_) lists.push_back(g->Get<glasstrigger>()->Fruits());
    for (Object* f : fruits_) {
      int listed = 0;
      for (std::size_t i = 0; i < glasses_.size(); ++i)
        for (Object* in : lists[i])
          if (in == f) {
            ++listed;
            const Object* g = glasses_[i];
            if (!InsideGlass(*g, f->position()))
              out << f->name() << " is listed by the glass at (" << g->position().x << ", " << g->position().y
                  << ") but lies at (" << f->position().x << ", " << f->position().y << "); ";
          }
      if (listed != 1) out << f->name() << " is listed by " << listed << " glasses; ";
    }
    return out.str();
  }

  std::string Differences(const SortState& expected, const SortState& seen, SortMove m) {
    std::ostringstream out;
    out << "glass " << m.from << " holds " << Text(seen[m.from]) << ", expected " << Text(expected[m.from]) << "; glass "
        << m.to << " holds " << Text(seen[m.to]) << ", expected " << Text(expected[m.to]);
    for (std::size_t g = 0; g < seen.size(); ++g)
      if (static_cast<int>(g) != m.from && static_cast<int>(g) != m.to && seen[g] != expected[g])
        out << "; glass " << g << " holds " << Text(seen[g]) << ", expected " << Text(expected[g]);
    return out.str();
  }

  void PlayInto(BotRun& run) {
    const LevelData* row = fg::test::LevelOf(level_);
    if (!row) return Fail(run, "no level row");
    const std::size_t fruitCount = static_cast<std::size_t>(Info(row->board).kinds) * kGlassCapacity;
    p_.Open(level_);
    SolvedCheck* check = FindSolvedCheck(p_.rt());
    if (!check || !check->successScreen()) return Fail(run, "no solved-board check with a success screen");
    if (!p_.TapStart()) return Fail(run, "no start button");
    const double start = p_.rt().time();
    glasses_ = p_.Glasses();
    fruits_ = Fruits();
    if (fruits_.size() != fruitCount)
      return Fail(run, "the scene has " + std::to_string(fruits_.size()) + " fruits, expected " + std::to_string(fruitCount));

    // The fall from the spawn slots.
    if (!WaitForRest()) return Fail(run, "the fruits did not come to rest after the start");
    if (std::string wrong = ListsAgreeWithPlaces(); !wrong.empty()) return Fail(run, "after the start: " + wrong);
    SortState state = Observe();
    const auto moves = Solve(state);
    if (!moves) return Fail(run, "the search finds no way to sort the board");

    for (std::size_t i = 0; i < moves->size(); ++i) {
      const SortMove m = (*moves)[i];
      std::ostringstream what;
      what << "move " << i + 1 << " of " << moves->size() << " (glass " << m.from << " -> glass " << m.to << ")";
      if (check->successScreen()->activeInScene()) return Fail(run, "the success screen shows before " + what.str());
      if (!CanMove(state, m.from, m.to)) return Fail(run, "the search gives a move the rule refuses: " + what.str());
      const auto inSource = glasses_[m.from]->Get<glasstrigger>()->Fruits();
      if (inSource.empty() || !inSource.back()) return Fail(run, what.str() + ": the source glass lists no top fruit");
      Object* fruit = inSource.back();

      p_.TapGlass(m.from);
      if (!p_.RunUntil([&] { return HoversAt(*fruit, *glasses_[m.from]); }, kMaxWait))
        return Fail(run, what.str() + ": " + fruit->name() + " does not hover at its lift point");
      if (p_.settings().GetInt("onMove") != 1) return Fail(run, what.str() + ": a fruit hovers but \"onMove\" is not 1");
      p_.TapGlass(m.to);
      if (!WaitForRest()) return Fail(run, what.str() + ": " + fruit->name() + " did not come to rest");
      ++run.moves;

      state = Apply(state, m);
      const SortState seen = Observe();
      if (seen != state) return Fail(run, what.str() + ": " + Differences(state, seen, m));
      if (std::string wrong = ListsAgreeWithPlaces(); !wrong.empty()) return Fail(run, what.str() + ": " + wrong);
    }
    if (!p_.RunUntil([&] { return check->successScreen()->activeInScene(); }, kMaxWait))
      return Fail(run, "the board is sorted but the success screen does not show");
    run.seconds = p_.rt().time() - start;
    run.solved = true;
  }

  int level_;
  LevelPlay p_;
  std::vector<Object*> glasses_;
  std::vector<Object*> fruits_;
};

}  // namespace fg::test
