// Taps on screen elements: button clicks through bindings and listeners, and which element
// a point of the screen lands on across nested, hidden and ordered screens.
#include <gtest/gtest.h>

#include "engine/screen.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

// Counts calls of its exposed method and writes them into a shared journal.
class Clicked : public Component {
 public:
  Clicked() {
    // The scene's "method": "Hit" finds this function by the name given here, so the two texts
    // must stay the same.
    Expose("Hit", [this] {
      ++hits;
      if (journal) journal->push_back("binding");
    });
  }
  int hits = 0;
  // Not owned. Hits are counted even while this is null; SetUp points it at the fixture's journal
  // so bindings and listeners write into one ordered list.
  std::vector<std::string>* journal = nullptr;
};

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the scene opens, since the loader refuses a component type it does not
    // know.
    h.rt().registry().Add<Clicked>("Clicked");
    // A rect's position is relative to its parent: Panel starts at 100,100 and Ok at 100,100
    // within it, so Ok starts at 200,200 on the screen. By the same sum Label covers 200..600 x
    // 200..300, Icon 500..600 x 300..400 and Off 200..600 x 500..700. Off is bound to the same
    // Target as Ok, so a click it wrongly took would show in the shared hit count.
    h.OpenInline("Buttons", R"({"objects": [
      {"name": "Target", "components": [{"type": "Clicked"}]},
      {"name": "Ui", "components": [{"type": "Screen"}], "children": [
        {"name": "Panel", "rect": [100, 100, 800, 800], "components": [{"type": "Image"}], "children": [
          {"name": "Ok", "rect": [100, 100, 400, 200], "components": [{"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Target", "component": "Clicked", "method": "Hit"}]}],
            "children": [
              {"name": "Label", "rect": [0, 0, 400, 100], "components": [{"type": "Text", "text": "OK", "raycastTarget": false}]},
              {"name": "Icon", "rect": [300, 100, 100, 100], "components": [{"type": "Image"}]}]},
          {"name": "Off", "rect": [100, 400, 400, 200], "components": [{"type": "Image"},
            {"type": "Button", "interactable": false, "onClick": [{"target": "Target", "component": "Clicked", "method": "Hit"}]}]}]}]}]})");
    clicked = h.Named("Target")->Get<Clicked>();
    clicked->journal = &journal;
    ok = h.Named("Ok")->Get<Button>();
    ok->AddListener([this] { journal.push_back("listener"); });
  }
  Engine h;
  Clicked* clicked = nullptr;
  Button* ok = nullptr;
  std::vector<std::string> journal;
};

TEST_F(Buttons, ATapRunsTheSceneBindingThenTheCodeListener) {
  h.Frames(1);
  h.rt().Tap(300, 300);  // Ok spans 200..600 x 200..400 on the screen
  EXPECT_EQ(journal, (std::vector<std::string>{"binding", "listener"}));
  EXPECT_EQ(ok->clicks(), 1);
}

struct TapCase {
  const char* what;
  float x, y;
  int okClicks;  // clicks Ok takes
};
// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }


// The fixture is built anew for each case, so both click counts start from zero.
class ButtonTaps : public Buttons, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTaps, ReachTheNearestButtonAtOrAboveTheTopmostElement) {
  const TapCase& c = GetParam();
  h.Frames(1);
  h.rt().Tap(c.x, c.y);
  EXPECT_EQ(ok->clicks(), c.okClicks);
  EXPECT_EQ(clicked->hits, c.okClicks) << "the disabled button never runs its binding";
  EXPECT_EQ(h.Named("Off")->Get<Button>()->clicks(), 0);
}

// Label has raycastTarget false, so the tap at 250,220 lands on Ok's own image. Icon does take the
// tap at 550,350 but has no button, so the click goes up to its parent Ok. From Panel at 700,300
// there is no button to be found upwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTaps,
    ::testing::Values(TapCase{"on the button", 250, 350, 1},
                      TapCase{"on a label that takes no taps", 250, 220, 1},
                      TapCase{"on an image nested in the button", 550, 350, 1},
                      TapCase{"on the panel beside the button", 700, 300, 0},
                      TapCase{"on a button that is not interactable", 300, 600, 0},
                      TapCase{"off every element", 1000, 1500, 0}),
    test::NameByWhat);

TEST_F(Buttons, AHiddenButtonTakesNoTap) {
  // Hiding keeps the object and its components, so ok can still be read below. The tap follows
  // with no frame between.
  h.Named("Ok")->SetActive(false);
  h.rt().Tap(300, 300);
  EXPECT_EQ(ok->clicks(), 0);
  EXPECT_TRUE(journal.empty());
}

// Two screens; the one listed first has the lower order, so only the order can put the
// other one on top.
class ScreenRaycast : public ::testing::Test {
 protected:
  void SetUp() override {
    // On the screen Card covers 100..500 both ways, Badge 150..250 and HiddenBadge 300..400. Ghost
    // and Hidden span the whole screen and come after Card, so either would head the lists if
    // raycastTarget or the active flag were ignored.
    h.OpenInline("Raycast", R"({"objects": [
      {"name": "Front", "components": [{"type": "Screen", "order": 2}], "children": [
        {"name": "Card", "rect": [100, 100, 400, 400], "components": [{"type": "Image"}], "children": [
          {"name": "Badge", "rect": [50, 50, 100, 100], "components": [{"type": "Image"}]},
          {"name": "HiddenBadge", "active": false, "rect": [200, 200, 100, 100], "components": [{"type": "Image"}]}]},
        {"name": "Ghost", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "raycastTarget": false}]},
        {"name": "Hidden", "active": false, "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}]}]},
      {"name": "Back", "components": [{"type": "Screen", "order": 1}], "children": [
        {"name": "Wall", "rect": [0, 0, 1080, 1000], "components": [{"type": "Image"}]}]},
      {"name": "World"}]})");
  }
  std::vector<std::string> NamesAt(float x, float y) {
    std::vector<std::string> out;
    for (Object* o : h.rt().RaycastScreenElements({x, y})) out.push_back(o->name());
    return out;
  }
  Engine h;
};

struct RaycastCase {
  const char* what;
  float x, y;
  std::vector<std::string> hits;  // topmost first
};
void PrintTo(const RaycastCase& c, std::ostream* os) { *os << c.what; }


class ScreenRaycastPoints : public ScreenRaycast, public ::testing::WithParamInterface<RaycastCase> {};

TEST_P(ScreenRaycastPoints, ListTheElementsUnderAPointTopmostFirst) {
  const RaycastCase& c = GetParam();
  EXPECT_EQ(NamesAt(c.x, c.y), c.hits);
  h.rt().SetPointer({c.x, c.y});
  // The yes-or-no answer for the pointer must agree with the list for the same point.
  EXPECT_EQ(h.rt().PointerOverScreenElement(), !c.hits.empty());
}

// At 800,800 the point is outside Card but above Wall's lower edge at 1000; at 800,1500 only Ghost
// and the inactive Hidden are left, so the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenRaycastPoints,
    ::testing::Values(RaycastCase{"nested badge", 175, 175, {"Badge", "Card", "Wall"}},
                      RaycastCase{"card only", 450, 450, {"Card", "Wall"}},
                      RaycastCase{"where a hidden badge would be", 350, 350, {"Card", "Wall"}},
                      RaycastCase{"the lower screen alone", 800, 800, {"Wall"}},
                      RaycastCase{"below every element", 800, 1500, {}}),
    test::NameByWhat);

TEST_F(ScreenRaycast, ScreenOrderAndVisibilityDecideWhatIsOnTop) {
  // Order 3 passes Front's 2, and the next query already sees it without a frame.
  h.Named("Back")->Get<Screen>()->order = 3;
  EXPECT_EQ(NamesAt(175, 175), (std::vector<std::string>{"Wall", "Badge", "Card"}));
  h.Named("Back")->SetActive(false);
  EXPECT_EQ(NamesAt(175, 175), (std::vector<std::string>{"Badge", "Card"}));
  h.rt().SetPointer({800, 800});
  EXPECT_FALSE(h.rt().PointerOverScreenElement());
  // The pointer stays at 800,800; the answer changes because visibility is looked up when asked,
  // not when the pointer was set.
  h.Named("Hidden")->SetActive(true);
  EXPECT_EQ(NamesAt(800, 800), std::vector<std::string>{"Hidden"});
  EXPECT_TRUE(h.rt().PointerOverScreenElement());
}

}  // namespace
}  // namespace fg::engine_test
