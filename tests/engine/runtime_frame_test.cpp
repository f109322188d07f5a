// The runtime: objects active in the scene, the start and frame steps in execution order,
// the order of a frame's phases (input, physics and its trigger reports, start steps, frame
// steps, due calls, destroys, drawing, a requested scene load), objects made, shown, hidden
// and destroyed during a frame, scheduled calls, scene loads and the settings they write.
//
// Sections:
//   objects         active in the scene, destroyed, created and started when shown
//   a frame         its phases in order, and what joins, hides or goes during one
//   calls and loads scheduled calls, scene loads and what outlives them
//   settings        written on a scene load and about a second after a change
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine_fixture.h"
#include "probe.h"

namespace fg::engine_test {
namespace {

// ---------------------------------------------------------------- objects

class EngineObjects : public ProbedEngine {};

TEST_F(EngineObjects, ActiveInSceneFollowsParentsAndFindsSkipHiddenObjects) {
  h.OpenInline("S", R"({"objects": [
    {"name": "A", "tag": "t", "children": [
      {"name": "B", "tag": "t", "children": [{"name": "C", "tag": "t"}]}]},
    {"name": "D", "tag": "u", "active": false}]})");
  Object* a = h.Named("A");
  Object* b = a->child(0);
  Object* c = b->child(0);
  EXPECT_EQ(a->child(1), nullptr);
  EXPECT_EQ(h.rt().FindAllWithTag("t").size(), 3u);
  b->SetActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInScene());
  EXPECT_EQ(h.rt().FindAllWithTag("t"), std::vector<Object*>{a});
  EXPECT_EQ(h.rt().FindWithTag("u"), nullptr);
  EXPECT_EQ(h.rt().FindWithTag("t"), a);
  // An object by exact name is found also when hidden.
  EXPECT_EQ(h.Named("D")->name(), "D");
  EXPECT_EQ(h.Named("d"), nullptr);
  b->SetActive(true);
  EXPECT_TRUE(c->activeInScene());
}

TEST_F(EngineObjects, DestroyTakesEffectAtTheEndOfTheFrameAndReferencesExpire) {
  h.OpenInline("S", R"({"objects": [{"name": "A", "children": [{"name": "B"}]}, {"name": "K",
      "components": [{"type": "Probe", "other": "A/B"}]}]})");
  Object* a = h.Named("A");
  ObjectRef ra(a), rb(a->child(0));
  Probe* probe = h.Named("K")->Get<Probe>();
  EXPECT_EQ(probe->other.get(), a->child(0));
  h.rt().Destroy(a);
  EXPECT_TRUE(ra.alive()) << "still there until the frame ends";
  h.Frames(1);
  EXPECT_FALSE(ra.alive());
  EXPECT_FALSE(rb.alive());
  EXPECT_FALSE(probe->other.alive());
  EXPECT_EQ(h.Named("B"), nullptr);
}


TEST_F(EngineObjects, HiddenObjectsAreCreatedAndStartedOnlyWhenFirstShown) {
  h.OpenInline("S", R"({"objects": [
      {"name": "Shown", "components": [{"type": "Probe", "label": "shown"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}]})");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"shown.created"}));
  h.Frames(3);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"shown.created", "shown.start"}));
  h.Named("Hidden")->SetActive(true);
  EXPECT_EQ(Journal().back(), "hidden.created");
  h.Frames(1);
  EXPECT_EQ(Journal().back(), "hidden.start");
  EXPECT_EQ(h.Named("Hidden")->Get<Probe>()->frames, 1);
  EXPECT_EQ(h.Named("Shown")->Get<Probe>()->frames, 4);
}

TEST_F(EngineObjects, AScreenCreatedAndHiddenInOneStepStartsOnlyWhenShown) {
  h.AddTemplate("Popup", R"({"name": "Popup", "components": [{"type": "Probe", "label": "popup"}]})");
  h.OpenInline("S", R"({"objects": [
      {"name": "Maker", "components": [{"type": "Probe", "label": "maker", "spawn": "Popup", "spawnAndHide": "P1"}]}]})");
  h.Frames(5);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"maker.created", "maker.start", "popup.created"}))
      << "created at once, but never started while hidden";
  h.Named("P1")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(Journal().back(), "popup.start");
}

TEST_F(EngineObjects, StartStepsFollowTheExecutionOrderThenCreationOrder) {
  h.OpenInline("S", R"({"objects": [
      {"name": "1", "components": [{"type": "Late", "label": "late"}]},
      {"name": "2", "components": [{"type": "Probe", "label": "p1"}]},
      {"name": "3", "components": [{"type": "Early", "label": "early"}, {"type": "Probe", "label": "p2"}]}]})");
  Journal().clear();
  h.Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"early.start", "p1.start", "p2.start", "late.start"}));
}

TEST_F(EngineObjects, AStartStepCanHideAnObjectBeforeItsOwnStartRuns) {
  h.OpenInline("S", R"({"objects": [
      {"name": "First", "components": [{"type": "Early", "label": "first", "hideOnStart": "Second"}]},
      {"name": "Second", "components": [{"type": "Probe", "label": "second"}]}]})");
  h.Frames(2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"first.created", "second.created", "first.start"}));
}


// ---------------------------------------------------------------- a frame

// Writes its start and frame steps, with the frame number, into the journal; makes its
// `spawn` template in its start step; a test gives it more to do in its frame steps.
class Stepper : public Component {
 public:
  std::string label = "stepper";
  TemplateRef spawn;
  std::function<void(Runtime&, std::uint64_t frame)> onFrame;

  void Describe(Fields& f) override {
    f.Field("label", label);
    f.Field("spawn", spawn);
  }
  void BeforeFirstFrame() override {
    Journal().push_back(label + ".start@" + std::to_string(runtime().frameCount()));
    if (spawn) runtime().Instantiate(spawn, {});
  }
  void EveryFrame() override {
    Journal().push_back(label + ".frame@" + std::to_string(runtime().frameCount()));
    if (onFrame) onFrame(runtime(), runtime().frameCount());
  }
};

class EarlyStepper : public Stepper {};
class LateStepper : public Stepper {};

// Writes what reaches it, with the frame number, into the journal: taps, trigger entries,
// its scheduled method "Due" and its creation step; a test gives it more to do.
class Witness : public Component {
 public:
  std::string label = "witness";
  std::function<void(Witness&)> onTap, onEnter, onDue;

  Witness() {
    Expose("Due", [this] {
      Write("due");
      if (onDue) onDue(*this);
    });
  }
  void Describe(Fields& f) override { f.Field("label", label); }
  void Created() override {
    // What the settings hold when this component is made (a scene load sees the writes
    // of the whole frame that requested it).
    const SettingsStore& s = runtime().settings();
    Write("created(late=" + s.GetString("late") + ", due=" + s.GetString("due") + ")");
  }
  void Tapped() override {
    Write("tap");
    if (onTap) onTap(*this);
  }
  void TriggerEnter(const ColliderRef& other) override {
    Write("enter(" + other.object()->name() + ")");
    if (onEnter) onEnter(*this);
  }

 private:
  void Write(const std::string& what) {
    Journal().push_back(label + "." + what + "@" + std::to_string(runtime().frameCount()));
  }
};

// Draws nothing; writes each draw and the root objects it would draw into the journal.
class RecordingRenderer : public Renderer {
 public:
  void Draw(Runtime& rt) override {
    std::string line = "draw(";
    for (Object* o : rt.Roots()) line += (line.back() == '(' ? "" : ",") + o->name();
    Journal().push_back(line + ")@" + std::to_string(rt.frameCount()));
  }
};

class FrameSteps : public EngineObjects {
 protected:
  void SetUp() override {
    EngineObjects::SetUp();
    h.rt().registry().Add<Stepper>("Stepper");
    h.rt().registry().Add<EarlyStepper>("EarlyStepper", -100);
    h.rt().registry().Add<LateStepper>("LateStepper", 100);
    h.rt().registry().Add<Witness>("Witness");
  }
  Witness& WitnessOf(const std::string& object) { return *h.Named(object)->Get<Witness>(); }
  Stepper& StepperOf(const std::string& object) { return *h.Named(object)->Get<Stepper>(); }
  // The journal entries of one frame, in the order they were written.
  static std::vector<std::string> Frame(std::uint64_t frame) {
    const std::string at = "@" + std::to_string(frame);
    std::vector<std::string> out;
    for (const std::string& line : Journal())
      if (line.size() > at.size() && line.compare(line.size() - at.size(), at.size(), at) == 0) out.push_back(line);
    return out;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(FrameSteps, ComponentsThatJoinDuringAFrameStartBeforeTheirFirstFrameStep) {
  h.AddTemplate("Spawn", R"({"name": "Spawn",
      "components": [{"type": "Stepper", "label": "s1", "spawn": "Spawn2"}]})");
  h.AddTemplate("Spawn2", R"({"name": "Spawn2", "components": [{"type": "Stepper", "label": "s2"}]})");
  h.AddTemplate("Extra", R"({"name": "Extra", "components": [{"type": "Stepper", "label": "extra"}]})");
  h.OpenInline("S", R"({"objects": [
      {"name": "A", "components": [{"type": "Stepper", "label": "a"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Stepper", "label": "hidden"}]},
      {"name": "B", "components": [{"type": "Stepper", "label": "b", "spawn": "Spawn"}]}]})");
  StepperOf("A").onFrame = [](Runtime& rt, std::uint64_t frame) {
    if (frame == 2) rt.FindByName("B")->Add<Stepper>()->label = "added";
    if (frame == 3) rt.FindByName("Hidden")->SetActive(true);
    if (frame == 4) rt.Instantiate(rt.catalog().Template("Extra"), {});
  };
  h.Frames(5);
  // What start steps make starts in the same frame, however deep the chain.
  EXPECT_EQ(Frame(1), (Lines{"a.start@1", "b.start@1", "s1.start@1", "s2.start@1", "a.frame@1", "b.frame@1",
                             "s1.frame@1", "s2.frame@1"}));
  // What frame steps add, show or make waits for the next frame's start steps.
  EXPECT_EQ(Frame(2), (Lines{"a.frame@2", "b.frame@2", "s1.frame@2", "s2.frame@2"}));
  EXPECT_EQ(Frame(3), (Lines{"added.start@3", "a.frame@3", "b.frame@3", "s1.frame@3", "s2.frame@3", "added.frame@3"}));
  // The hidden object's component was made with the scene, before the others.
  EXPECT_EQ(Frame(4), (Lines{"hidden.start@4", "a.frame@4", "hidden.frame@4", "b.frame@4", "s1.frame@4", "s2.frame@4",
                             "added.frame@4"}));
  EXPECT_EQ(Frame(5), (Lines{"extra.start@5", "a.frame@5", "hidden.frame@5", "b.frame@5", "s1.frame@5", "s2.frame@5",
                             "added.frame@5", "extra.frame@5"}));
}

TEST_F(FrameSteps, ObjectsHiddenOrDestroyedDuringAFrameAreLeftOutFromThen) {
  h.OpenInline("S", R"({"objects": [
      {"name": "Boss", "components": [{"type": "EarlyStepper", "label": "boss"}]},
      {"name": "X", "children": [{"name": "XChild", "components": [{"type": "Stepper", "label": "x"}]}]},
      {"name": "Y", "components": [{"type": "Stepper", "label": "y"}]},
      {"name": "W", "children": [{"name": "WChild", "components": [{"type": "Stepper", "label": "w"}]}]},
      {"name": "Z", "components": [{"type": "LateStepper", "label": "z"}]}]})");
  // Held on to, as a service may hold a component: they outlive their objects.
  const std::shared_ptr<Stepper> y = h.Named("Y")->Share(&StepperOf("Y"));
  const std::shared_ptr<Stepper> w = h.Named("WChild")->Share(&StepperOf("WChild"));
  StepperOf("Boss").onFrame = [](Runtime& rt, std::uint64_t frame) {
    switch (frame) {
      case 2:
        rt.FindByName("X")->SetActive(false);  // later in this frame's order: not called
        break;
      case 3:
        rt.Destroy(rt.FindByName("Y"));  // goes when the frame ends
        break;
      case 5:
        rt.FindByName("Z")->SetActive(false);  // hidden and shown again: still called after
        rt.FindByName("Z")->SetActive(true);
        break;
      case 6:
        rt.FindByName("X")->SetActive(true);  // shown after the frame steps began
        break;
      case 7:
        rt.Destroy(rt.FindByName("WChild"));
        break;
    }
  };
  h.Frames(8);
  EXPECT_EQ(Frame(1), (Lines{"boss.start@1", "x.start@1", "y.start@1", "w.start@1", "z.start@1", "boss.frame@1",
                             "x.frame@1", "y.frame@1", "w.frame@1", "z.frame@1"}));
  EXPECT_EQ(Frame(2), (Lines{"boss.frame@2", "y.frame@2", "w.frame@2", "z.frame@2"}));
  EXPECT_EQ(Frame(3), (Lines{"boss.frame@3", "y.frame@3", "w.frame@3", "z.frame@3"}));
  EXPECT_EQ(Frame(4), (Lines{"boss.frame@4", "w.frame@4", "z.frame@4"}));
  EXPECT_EQ(Frame(5), (Lines{"boss.frame@5", "w.frame@5", "z.frame@5"}));
  EXPECT_EQ(Frame(6), (Lines{"boss.frame@6", "w.frame@6", "z.frame@6"}));
  // Started before it was hidden: no second start step.
  EXPECT_EQ(Frame(7), (Lines{"boss.frame@7", "x.frame@7", "w.frame@7", "z.frame@7"}));
  EXPECT_EQ(Frame(8), (Lines{"boss.frame@8", "x.frame@8", "z.frame@8"}));
  EXPECT_FALSE(y->objectAlive());
  EXPECT_FALSE(w->objectAlive());
}

TEST_F(FrameSteps, AnObjectTakenOutOfTheTreeIsLeftOutUntilItIsPutBack) {
  h.OpenInline("S", R"({"objects": [
      {"name": "Shelf", "children": [
        {"name": "One", "components": [{"type": "Stepper", "label": "one"}]},
        {"name": "Two", "components": [{"type": "Stepper", "label": "two"}]}]},
      {"name": "Other", "components": [{"type": "Stepper", "label": "other"}]}]})");
  h.Frames(1);
  Object* shelf = h.Named("Shelf");
  std::shared_ptr<Object> one = shelf->DetachChild(h.Named("One"));
  std::shared_ptr<Object> two = shelf->DetachChild(h.Named("Two"));
  h.Frames(1);
  EXPECT_EQ(Frame(2), (Lines{"other.frame@2"}));
  h.rt().AddRoot(one);
  h.Frames(1);
  EXPECT_EQ(Frame(3), (Lines{"one.frame@3", "other.frame@3"}));
  h.Named("Other")->AddChild(two);
  h.Frames(1);
  EXPECT_EQ(Frame(4), (Lines{"one.frame@4", "two.frame@4", "other.frame@4"}));
}

TEST_F(FrameSteps, AfterASceneLoadSurvivorsAndNewcomersRunInExecutionThenCreationOrder) {
  h.AddInline("Second", R"({"objects": [
        {"name": "N1", "components": [{"type": "Stepper", "label": "n1"}]},
        {"name": "N2", "components": [
          {"type": "EarlyStepper", "label": "n2"}, {"type": "LateStepper", "label": "n3"}]}]})");
  h.AddInline("Empty", R"({"objects": []})");
  h.OpenInline("First", R"({"objects": [
      {"name": "Old", "components": [{"type": "EarlyStepper", "label": "old"}]},
      {"name": "Shelf", "children": [
        {"name": "Keeper", "components": [
          {"type": "LateStepper", "label": "keeper"}, {"type": "Stepper", "label": "k"}]}]}]})");
  h.Frames(1);
  EXPECT_EQ(Frame(1),
            (Lines{"old.start@1", "k.start@1", "keeper.start@1", "old.frame@1", "k.frame@1", "keeper.frame@1"}));
  // The keeper leaves its shelf to outlive the load; the shelf and the rest of the first
  // scene go when the frame ends.
  h.rt().SurviveLoads(*h.Named("Keeper"));
  h.rt().LoadScene("Second");
  h.Frames(1);
  EXPECT_EQ(Frame(2), (Lines{"old.frame@2", "k.frame@2", "keeper.frame@2"}));
  EXPECT_EQ(h.Named("Shelf"), nullptr);
  h.Frames(1);
  EXPECT_EQ(Frame(3), (Lines{"n2.start@3", "n1.start@3", "n3.start@3", "n2.frame@3", "k.frame@3", "n1.frame@3",
                             "keeper.frame@3", "n3.frame@3"}));
  // An empty scene leaves only the keeper's, even for a component held past its object.
  const std::shared_ptr<Stepper> n1 = h.Named("N1")->Share(&StepperOf("N1"));
  h.rt().LoadScene("Empty");
  h.Frames(2);
  EXPECT_EQ(Frame(5), (Lines{"k.frame@5", "keeper.frame@5"}));
  EXPECT_FALSE(n1->objectAlive());
}

TEST_F(FrameSteps, ALoadRequestedByAnEarlyFrameStepWaitsForTheRestOfTheFrame) {
  h.AddInline("Second", R"({"objects": [
        {"name": "Newcomer", "components": [{"type": "Witness", "label": "newcomer"}]}]})");
  h.OpenInline("First", R"({"objects": [
      {"name": "Boss", "components": [{"type": "EarlyStepper", "label": "boss"}]},
      {"name": "Clock", "components": [{"type": "Witness", "label": "clock"}]},
      {"name": "Last", "components": [{"type": "LateStepper", "label": "last"}]}]})");
  StepperOf("Boss").onFrame = [](Runtime& rt, std::uint64_t frame) {
    if (frame == 3) rt.LoadScene("Second");
  };
  StepperOf("Last").onFrame = [](Runtime& rt, std::uint64_t frame) {
    if (frame == 3) rt.settings().SetString("late", "yes");
  };
  WitnessOf("Clock").onDue = [](Witness& w) { w.runtime().settings().SetString("due", "yes"); };
  h.Frames(2);
  WitnessOf("Clock").Invoke("Due", Runtime::kHeadlessFrame);  // falls due in frame 3
  h.Frames(1);
  // The frame that asked for the load runs to its end: the late frame step and the due
  // call, and the new scene is made after them and sees what they stored.
  EXPECT_EQ(Frame(3), (Lines{"boss.frame@3", "last.frame@3", "clock.due@3", "newcomer.created(late=yes, due=yes)@3"}));
  EXPECT_EQ(h.rt().activeScene(), "Second");
  EXPECT_EQ(h.Named("Boss"), nullptr);
}

// One frame's steps in their order: the tap taken before the frame moves a ball into a
// trigger; the physics step reports the entry, which schedules a call for now; the frame
// steps run; the call destroys an object and asks for another scene; the draw no longer
// shows the destroyed object but still shows the old scene; then the new scene is made.
TEST_F(FrameSteps, AFrameRunsInputPhysicsFrameStepsCallsDestroysDrawThenTheLoad) {
  h.AddInline("Second", R"({"objects": [
        {"name": "Newcomer", "components": [{"type": "Witness", "label": "newcomer"}]}]})");
  h.OpenInline("First", R"({"objects": [
      {"name": "Cup", "components": [{"type": "BoxCollider", "size": [2, 2], "trigger": true},
                                     {"type": "Witness", "label": "cup"}]},
      {"name": "Switch", "position": [-10, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2]},
                                                                  {"type": "Witness", "label": "switch"}]},
      {"name": "Ball", "position": [10, 0, 0], "components": [{"type": "Body", "gravityScale": 0},
                                                               {"type": "CircleCollider", "radius": 0.5}]},
      {"name": "Doomed", "components": [{"type": "Stepper", "label": "doomed"}]}]})");
  RecordingRenderer renderer;
  std::optional<DrawingWith> drawing(&renderer);
  WitnessOf("Switch").onTap = [](Witness& w) { w.runtime().FindByName("Ball")->SetPosition({0, 0, 0}); };
  WitnessOf("Cup").onEnter = [](Witness& w) { w.Invoke("Due", 0); };
  WitnessOf("Cup").onDue = [](Witness& w) {
    w.runtime().Destroy(w.runtime().FindByName("Doomed"));
    w.runtime().LoadScene("Second");
  };
  h.Frames(2);
  ASSERT_TRUE(WitnessOf("Cup").object().activeInScene());
  Journal().clear();
  h.rt().TapWorld({-10, 0});  // taken before frame 3 begins
  h.Frames(1);                // frame 3 has a physics step
  drawing.reset();
  EXPECT_EQ(Journal(), (Lines{"switch.tap@2", "cup.enter(Ball)@3", "doomed.frame@3", "cup.due@3",
                              "draw(Cup,Switch,Ball)@3", "newcomer.created(late=, due=)@3"}));
  EXPECT_EQ(h.rt().activeScene(), "Second");
}


// A scene that a tap opened takes no taps until it has been on screen for a moment after
// its first frame: those taps are the rest of the player's taps on the scene before. A scene
// opened otherwise takes taps at once.
TEST_F(FrameSteps, ASceneATapOpenedHoldsTapsBackForAMomentAfterItsFirstFrame) {
  h.AddInline("Inside", R"({"objects": [{"name": "Room", "components": [
      {"type": "BoxCollider", "size": [2, 2]}, {"type": "Witness", "label": "room"}]}]})");
  h.OpenInline("Outside", R"({"objects": [{"name": "Door", "components": [
      {"type": "BoxCollider", "size": [2, 2]}, {"type": "Witness", "label": "door"}]}]})");
  WitnessOf("Door").onTap = [](Witness& w) { w.runtime().LoadScene("Inside"); };
  auto taps = [] {
    Lines out;
    for (const std::string& line : Journal())
      if (line.find(".tap@") != std::string::npos) out.push_back(line);
    return out;
  };
  h.Frames(1);
  h.rt().TapWorld({0, 0});
  h.Frames(1);  // the load applies at the end of frame 2
  ASSERT_EQ(h.rt().activeScene(), "Inside");
  h.rt().TapWorld({0, 0});  // before the scene's first frame
  h.Frames(1);
  h.rt().TapWorld({0, 0});  // at the end of its first frame
  const int held = static_cast<int>(Runtime::kTapsHeldAfterLoad / Runtime::kHeadlessFrame + 0.5);
  h.Frames(held - 1);
  h.rt().TapWorld({0, 0});  // a frame short of the moment
  EXPECT_EQ(taps(), (Lines{"door.tap@1"}));
  h.Frames(1);
  h.rt().TapWorld({0, 0});
  EXPECT_EQ(taps(), (Lines{"door.tap@1", "room.tap@" + std::to_string(3 + held)}));

  Journal().clear();
  h.rt().LoadScene("Inside");
  h.Frames(1);
  h.rt().TapWorld({0, 0});
  EXPECT_EQ(taps(), (Lines{"room.tap@" + std::to_string(4 + held)})) << "a load not asked for by a tap holds nothing";
}

// ---------------------------------------------------------------- calls and loads

TEST_F(EngineObjects, InvokeRunsAfterItsDelayInGameSeconds) {
  h.OpenInline("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  Probe* p = h.Named("A")->Get<Probe>();
  p->Invoke("Ping", 0.5f);            // scheduled at time 0 -> due at 0.5 s = frame 30
  p->InvokeRepeating("Tick", 0.1f, 0.25f);  // 0.1, 0.35, 0.6 s -> frames 6, 21, 36
  Journal().clear();
  h.Frames(40);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.start", "a.Tick@6", "a.Tick@21", "a.Ping@30", "a.Tick@36"}));
  EXPECT_TRUE(p->IsInvoking("Tick"));
  p->CancelInvoke("Tick");
  EXPECT_FALSE(p->IsInvoking("Tick"));
}

TEST_F(EngineObjects, PendingCallsGoWithTheirObject) {
  h.OpenInline("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  Object* a = h.Named("A");
  a->Get<Probe>()->Invoke("Ping", 0.1f);
  h.rt().Destroy(a);
  Journal().clear();
  h.Frames(20);
  EXPECT_EQ(Journal(), std::vector<std::string>{"a.start"});
  EXPECT_EQ(h.rt().scheduledCount(), 0u);
}

// Requests a load and writes settings after the request.
class Loader : public Component {
 public:
  Loader() {
    Expose("Go", [this] {
      runtime().LoadScene("Second");
      runtime().settings().SetString("afterRequest", "written");
    });
  }
  void BeforeFirstFrame() override { runtime().settings().SetString("seen", runtime().settings().GetString("afterRequest")); }
};

TEST_F(EngineObjects, ASceneLoadAppliesAfterTheFrameAndSeesLaterWrites) {
  h.rt().registry().Add<Loader>("Loader");
  h.AddInline("Second", R"({"objects": [{"name": "B", "components": [{"type": "Loader"}]}]})");
  h.OpenInline("First", R"({"objects": [
      {"name": "A", "components": [{"type": "Loader"}]},
      {"name": "Keeper"}]})");
  h.rt().SurviveLoads(*h.Named("Keeper"));
  h.Frames(1);
  h.Named("A")->Get<Loader>()->CallMethod("Go");
  EXPECT_EQ(h.rt().activeScene(), "First");
  EXPECT_NE(h.Named("A"), nullptr);
  h.Frames(1);
  EXPECT_EQ(h.rt().activeScene(), "Second");
  EXPECT_EQ(h.Named("A"), nullptr);
  EXPECT_NE(h.Named("Keeper"), nullptr) << "survives the load";
  h.Frames(1);
  EXPECT_EQ(h.settings().GetString("seen"), "written");
  // An unknown scene is not requested at all; names match without regard to case.
  EXPECT_FALSE(h.rt().LoadScene("Nowhere"));
  EXPECT_FALSE(h.rt().loadPending());
  EXPECT_TRUE(h.rt().LoadScene("second"));
  h.Frames(1);
  EXPECT_EQ(h.rt().activeScene(), "Second");
}

TEST_F(EngineObjects, WorldGravityOutlivesSceneLoads) {
  h.AddInline("Other", R"({"objects": []})");
  h.OpenInline("S", R"({"objects": []})");
  h.rt().physics().SetGravity({0, -15});
  h.rt().LoadScene("Other");
  h.Frames(1);
  EXPECT_EQ(h.rt().physics().gravity(), (Vec2{0, -15}));
}

// Counts its frames and, when told, writes many settings in one frame step.
class Scribbler : public Component {
 public:
  bool burst = false;
  void EveryFrame() override {
    if (!burst) return;
    burst = false;
    for (int i = 0; i < 100; ++i) {
      runtime().settings().SetInt("currentClickedUndo", i);
      runtime().settings().SetString("note" + std::to_string(i % 7), std::to_string(i));
    }
  }
};

// ---------------------------------------------------------------- settings

// The runtime writes its settings file (here through the null platform, into memory) when
// a scene loads and about a second after a change, once for all the changes of that
// second; the file is read by a second store while the runtime is still running.
TEST(RuntimeSettings, AreWrittenOnASceneLoadAndOnceAboutASecondAfterChanges) {
  const std::filesystem::path file = "/memory/runtime/settings.json";
  Engine h(file);
  h.AddInline("Second", R"({"objects": []})");
  h.OpenInline("First", R"({"objects": [{"name": "Writer"}]})");
  h.Frames(2);
  ASSERT_TRUE(h.settings().Flush());
  const int start = h.settings().writes();

  h.settings().SetString("LevelNow", "Level7");
  h.rt().LoadScene("Second");
  h.Frames(1);
  h.settings().WaitForSaves();
  EXPECT_EQ(SettingsStore(file).GetString("LevelNow"), "Level7") << "written as the scene loaded";
  EXPECT_EQ(h.settings().writes(), start + 1);

  auto scribbler = std::make_shared<Scribbler>();
  h.rt().CreateObject("Scribbler")->AttachComponent(scribbler, "Scribbler");
  h.Frames(1);
  scribbler->burst = true;
  h.Frames(1);
  h.settings().WaitForSaves();
  EXPECT_EQ(h.settings().writes(), start + 1) << "not written in the frame of the changes";
  EXPECT_EQ(SettingsStore(file).GetInt("currentClickedUndo", -1), -1);
  h.Seconds(1.1);
  h.settings().WaitForSaves();
  EXPECT_EQ(h.settings().writes(), start + 2) << "one write for a hundred changes, within about a second";
  SettingsStore reread(file);
  EXPECT_EQ(reread.GetInt("currentClickedUndo"), 99);
  EXPECT_EQ(reread.GetString("note1"), "99");
  EXPECT_EQ(reread.GetString("LevelNow"), "Level7");
}


}  // namespace
}  // namespace fg::engine_test
