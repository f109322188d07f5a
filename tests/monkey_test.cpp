// Random taps on every board for minutes of play: on glasses (also during the reveal and
// while fruits fall), on the undo button, over the timer panel and anywhere on the board.
// Whatever the taps, every fruit stays on the board, comes to rest only inside a glass
// (but for the one fruit hovering at a lift point), none is lost, and "onMove" is 1
// exactly while a fruit hovers at a lift point.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bot.h"
#include "engine/screen.h"
#include "level_data_of.h"
#include "level_fixture.h"
#include "play/boards.h"
#include "play/glass_trigger.h"

namespace fg {
namespace {

// The world the screen shows: 1080 x 1920 reference pixels, 50 units high around y 5.
constexpr float kBoardHalfWidth = kGameView.height * 1080.0f / 1920.0f / 2;
constexpr float kBoardBottom = kGameView.centerY - kGameView.height / 2;
constexpr float kBoardTop = kGameView.centerY + kGameView.height / 2;
// A fruit still for this long is at rest.
constexpr int kRestFrames = 30;

// Sets the level clock's "timeLeft" (whatever the board's clock class) back up, so that a
// long session plays on instead of ending in the failed screen.
class TimeLeftTopUp : public FieldPicker {
 public:
  TimeLeftTopUp(float below, float to) : below_(below), to_(to) {}
  using FieldPicker::Field;
  void Field(const char* name, float& v) override {
    if (std::string(name) == "timeLeft" && v < below_) v = to_;
  }

 private:
  float below_, to_;
};

struct MonkeyCase {
  int level;
  std::uint32_t seed;
};

void PrintTo(const MonkeyCase& c, std::ostream* os) { *os << "level " << c.level << " seed " << c.seed; }

class Monkey : public ::testing::TestWithParam<MonkeyCase> {
 protected:
  static constexpr double kSessionSeconds = 180;

  void SetUp() override {
    rng.seed(GetParam().seed);
    p.Open(GetParam().level);
    level = p.rt().activeScene();
    const LevelData* row = fg::test::LevelOf(GetParam().level);
    ASSERT_NE(row, nullptr);
    expectedFruits = static_cast<std::size_t>(Info(row->board).kinds) * test::kGlassCapacity;
    p.rt().ForEachObject([&](Object& o) {
      if (KindFromTag(o.tag()) && o.Get<Body>()) fruits.push_back(&o);
    });
    still.assign(fruits.size(), 0);
    last.assign(fruits.size(), Vec3{});
    glasses = p.Glasses();
    Object* bar = p.Named("Button Bar");
    ASSERT_NE(bar, nullptr);
    undoButton = bar->FindChild("Undo Button");
    Object* hud = p.Named("Hud");
    ASSERT_NE(hud, nullptr);
    timerPanel = hud->FindChild("Timer");
    ASSERT_TRUE(undoButton.alive());
    ASSERT_TRUE(timerPanel.alive());
  }

  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void Note(const std::string& what) {
    std::ostringstream line;
    line << "t " << p.rt().time() << ": " << what;
    recent.push_back(line.str());
    if (recent.size() > 16) recent.pop_front();
  }
  std::string Recent() const {
    std::string out = "\nlast taps:";
    for (const std::string& r : recent) out += "\n  " + r;
    return out;
  }

  // Whether a tap there stays in play: on no screen element but the undo button and the
  // timer panel (the success screen's buttons would leave the level).
  bool StaysInPlay(Vec2 s) {
    for (Object* hit : p.rt().RaycastScreenElements(s))
      for (Object* o = hit; o != undoButton.get() && o != timerPanel.get(); o = o->parent())
        if (!o->parent()) return false;
    return true;
  }
  void TapScreenPoint(Vec2 s, const std::string& what) {
    if (!StaysInPlay(s)) return;
    p.rt().Tap(s.x, s.y);
    ++taps;
    Note(what + " -> \"onMove\" " + std::to_string(p.settings().GetInt("onMove")) + " \"" +
         p.settings().GetString("collidername") + "\"");
  }
  void TapInside(Object* element, const std::string& what) {
    const Rect r = element->ScreenRect();
    TapScreenPoint({r.x + Uniform(0, r.w), r.y + Uniform(0, r.h)}, what);
  }

  // One random tap.
  void RandomTap() {
    const int roll = Pick(100);
    if (roll < 60) {
      const int g = Pick(static_cast<int>(glasses.size()));
      const Vec3 at = glasses[g]->position();
      const Vec2 w{at.x + Uniform(-test::kGlassHalfWidth, test::kGlassHalfWidth),
                   at.y + Uniform(-test::kGlassHalfHeight, test::kGlassHalfHeight)};
      std::ostringstream what;
      what << "glass " << g << " at (" << w.x << ", " << w.y << ")";
      TapScreenPoint(p.rt().WorldToScreen(w), what.str());
    } else if (roll < 75) {
      if (p.settings().GetInt("currentClickedUndo", 5) < 2) p.settings().SetInt("currentClickedUndo", 5);
      TapInside(undoButton.get(), "undo");
    } else if (roll < 85) {
      TapInside(timerPanel.get(), "timer panel");
    } else {
      const Vec2 s{Uniform(0, 1080), Uniform(0, 1920)};
      const Vec2 w = p.rt().ScreenToWorld(s);
      std::ostringstream what;
      what << "board point (" << w.x << ", " << w.y << ")";
      TapScreenPoint(s, what.str());
    }
  }

  // Where every fruit is, and what each glass counts inside.
  std::string Dump() {
    std::ostringstream out;
    out << "\nfruits:";
    for (const ObjectRef& r : fruits)
      if (Object* f = r.get()) {
        const Body* b = f->Get<Body>();
        out << "\n  " << f->name() << " at (" << f->position().x << ", " << f->position().y << "), velocity ("
            << b->Velocity().x << ", " << b->Velocity().y << "), gravity scale " << b->GravityScale();
      }
    for (std::size_t i = 0; i < glasses.size(); ++i) {
      out << "\nglass " << i << " at (" << glasses[i]->position().x << ", " << glasses[i]->position().y << ") holds";
      for (Object* f : glasses[i]->Get<glasstrigger>()->Fruits()) out << " " << (f ? f->name() : "(gone)");
    }
    return out.str();
  }

  bool Hovers(const Object& f) const {
    for (Object* g : glasses)
      if (test::HoversAt(f, *g)) return true;
    return false;
  }
  bool InAGlass(const Object& f) const {
    for (Object* g : glasses)
      if (test::InsideGlass(*g, f.position())) return true;
    return false;
  }

  // The rules broken in this frame, empty when all hold.
  std::string Broken() {
    std::ostringstream out;
    if (p.rt().activeScene() != level) return "the level was left for " + p.rt().activeScene();
    std::size_t alive = 0;
    p.rt().ForEachObject([&](Object& o) {
      if (KindFromTag(o.tag()) && o.Get<Body>()) ++alive;
    });
    if (alive != expectedFruits) out << alive << " fruits in the scene, expected " << expectedFruits << "; ";
    const bool playing = p.rt().physics().gravity().y != 0;
    int hovering = 0, weightless = 0;
    for (std::size_t i = 0; i < fruits.size(); ++i) {
      Object* f = fruits[i].get();
      if (!f) {
        out << "a fruit is gone; ";
        continue;
      }
      const Vec3 at = f->position();
      if (std::abs(at.x) > kBoardHalfWidth || at.y < kBoardBottom || at.y > kBoardTop)
        out << f->name() << " left the board at (" << at.x << ", " << at.y << "); ";
      if (!f->activeInScene() || !playing) continue;
      const Body* b = f->Get<Body>();
      const Vec2 v = b->Velocity();
      const bool stillNow = std::abs(v.x) + std::abs(v.y) < 0.02f && std::abs(at.x - last[i].x) + std::abs(at.y - last[i].y) < 1e-3f;
      last[i] = at;
      still[i] = stillNow ? still[i] + 1 : 0;
      if (b->GravityScale() == 0) {
        still[i] = 0;  // hovering is not resting
        ++weightless;
        if (Hovers(*f)) {
          ++hovering;
          if (p.settings().GetString("collidername") != f->name())
            out << f->name() << " hovers but \"collidername\" holds \"" << p.settings().GetString("collidername") << "\"; ";
        } else {
          out << f->name() << " has no gravity away from every lift point, at (" << at.x << ", " << at.y << "); ";
        }
      } else if (still[i] >= kRestFrames && !InAGlass(*f)) {
        out << f->name() << " rests outside every glass at (" << at.x << ", " << at.y << "); ";
      }
    }
    if (playing) {
      const int onMove = p.settings().GetInt("onMove");
      if (onMove != (hovering == 1 ? 1 : 0) || hovering > 1 || weightless > 1)
        out << "\"onMove\" is " << onMove << " with " << hovering << " fruits hovering at a lift point and " << weightless
            << " without gravity; ";
    }
    return out.str();
  }

  // Several taps that one slow frame holds: glass taps and undo presses, mixed.
  void Burst() {
    const int n = 2 + Pick(5);
    Note("burst of " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
      if (Pick(4) == 0) {
        if (p.settings().GetInt("currentClickedUndo", 5) < 2) p.settings().SetInt("currentClickedUndo", 5);
        TapInside(undoButton.get(), "undo");
      } else {
        const int g = Pick(static_cast<int>(glasses.size()));
        const Vec3 at = glasses[g]->position();
        TapScreenPoint(p.rt().WorldToScreen({at.x, at.y}), "glass " + std::to_string(g));
      }
    }
  }

  // A session of random taps at a person's pace; with `bursts`, also bursts in one frame.
  void Play(bool bursts) {
    // The start button early, often while the reveal still hides the upper row.
    p.Frames(Pick(30));
    ASSERT_TRUE(p.TapStart());
    Note("start");
    TimeLeftTopUp topUp(20, 60);
    const int frames = static_cast<int>(kSessionSeconds * 60);
    int nextTap = 0;
    for (int frame = 0; frame < frames; ++frame) {
      while (nextTap == 0) {
        if (bursts && Pick(8) == 0) {
          Burst();
        } else {
          RandomTap();
        }
        // Mostly a person's pace, sometimes two taps in one frame, sometimes a long look.
        const int roll = Pick(10);
        nextTap = roll == 0 ? 0 : roll < 8 ? 1 + Pick(20) : 30 + Pick(90);
      }
      --nextTap;
      if (Object* t = timerPanel.get())
        for (const auto& c : t->components()) c->Describe(topUp);
      p.Frames(1);
      if (std::string broken = Broken(); !broken.empty())
        FAIL() << "level " << GetParam().level << " seed " << GetParam().seed << ", t " << p.rt().time() << ": "
               << broken << "\n\"onMove\" " << p.settings().GetInt("onMove") << ", \"collidername\" \""
               << p.settings().GetString("collidername") << "\"" << Recent() << Dump();
      if (!solvedAt && test::FindSolvedCheck(p.rt())->successScreen()->activeInScene()) solvedAt = p.rt().time();
    }
    std::cout << "taps " << taps << ", solved at " << solvedAt << "\n";
  }

  test::LevelPlay p;
  std::string level;
  std::mt19937 rng;
  std::size_t expectedFruits = 0;
  std::vector<ObjectRef> fruits;
  std::vector<int> still;
  std::vector<Vec3> last;
  std::vector<Object*> glasses;
  ObjectRef undoButton, timerPanel;
  std::deque<std::string> recent;
  int taps = 0;
  double solvedAt = 0;
};

TEST_P(Monkey, RandomTapsKeepTheFruitsOnTheBoardInGlassesAndOnMoveTrue) { Play(false); }

// The same checks with bursts: a slow frame that holds a lift, a drop, a tap on the target
// and undo presses must leave the board as sound as taps one by one do.
TEST_P(Monkey, BurstsOfTapsInOneFrameKeepTheSameRules) { Play(true); }

std::vector<MonkeyCase> Cases() {
  std::vector<MonkeyCase> out;
  for (int level : {2, 3, 5, 10, 31, 101})
    for (std::uint32_t seed : {1u, 2u, 3u}) out.push_back({level, seed});
  return out;
}

INSTANTIATE_TEST_SUITE_P(OneLevelPerBoard, Monkey, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
});

}  // namespace
}  // namespace fg
