#pragma once
// A component that writes its lifecycle steps into a journal, under three execution orders,
// and the engine's fixture with them registered: for the runtime's and the scene loader's
// tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine_fixture.h"

namespace fg::engine_test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes every lifecycle step it goes through into the journal.
class Probe : public Component {
 public:
  std::string label = "probe";
  int number = 0;
  float speed = 0;
  ObjectRef other;
  TemplateRef spawn;
  std::string hideOnStart;  // name of an object to hide in its start step
  std::string spawnAndHide;  // creates `spawn` in its start step and hides it at once

  Probe() {
    Expose("Ping", [this] { Journal().push_back(label + ".Ping@" + std::to_string(runtime().frameCount())); });
    Expose("Tick", [this] { Journal().push_back(label + ".Tick@" + std::to_string(runtime().frameCount())); });
  }
  void Describe(Fields& f) override {
    f.Field("label", label);
    f.Field("number", number);
    f.Field("speed", speed);
    f.Field("other", other);
    f.Field("spawn", spawn);
    f.Field("hideOnStart", hideOnStart);
    f.Field("spawnAndHide", spawnAndHide);
  }
  void Created() override { Journal().push_back(label + ".created"); }
  void BeforeFirstFrame() override {
    Journal().push_back(label + ".start");
    if (!hideOnStart.empty())
      if (Object* o = runtime().FindByName(hideOnStart)) o->SetActive(false);
    if (!spawnAndHide.empty()) {
      Object* o = runtime().Instantiate(spawn, {});
      o->SetName(spawnAndHide);
      o->SetActive(false);
    }
  }
  void EveryFrame() override { ++frames; }
  int frames = 0;
};

class Early : public Probe {};
class Late : public Probe {};
// The engine with the probes registered and an empty journal.
class ProbedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    h.rt().registry().Add<Probe>("Probe");
    h.rt().registry().Add<Early>("Early", -100);
    h.rt().registry().Add<Late>("Late", 100);
  }
  Engine h;
};

}  // namespace fg::engine_test
