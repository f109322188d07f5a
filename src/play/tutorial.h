#pragma once
// Level 1, the guided move: the source glass lifts its top fruit once; the target glasses
// take it and let the player go on moving until a fruit lands on its own kind.
#include <vector>

#include "engine/fields.h"
#include "engine/physics.h"

namespace fg {

class Text;

// What both tutorial glasses share: their contents, the completion sparkle and the lift.
class TutorialGlass {
 public:
  void Describe(Fields& f, bool withButtonBar);
  void Start(Component& owner);
  void Frame(Component& owner);
  void Enter(const ColliderRef& c) { listCollider.push_back(c); }
  void Leave(const ColliderRef& c);
  void Lift(Component& owner, bool source);
  void Drop(Component& owner);
  bool OverScreenElement(const Component& owner) const;

  ObjectRef particle;
  ObjectRef hand;
  ObjectRef canvasSuccess;
  ObjectRef canvasButton;
  ObjectRef particleConfetti;
  ObjectRef music;
  ObjectRef text;
  std::vector<ColliderRef> listCollider;

  static constexpr float kLiftHeight = 11.5f;

 private:
  void setGlass();
  void SetHint(const std::string& s);
  double firstFrameTime_ = -1;
};

// The two glass scripts of the tutorial: the source glass (lifts once, switches gravity
// on) and the target glasses (take the lifted fruit, then lift and drop freely).
template <bool kSource>
class TutorialScript : public Component {
 public:
  TutorialScript() { Expose("LoadLevel", [this] { LoadLevel(); }); }
  void Describe(Fields& f) override { glass.Describe(f, !kSource); }
  void BeforeFirstFrame() override;
  void EveryFrame() override { glass.Frame(*this); }
  void TriggerEnter(const ColliderRef& c) override { glass.Enter(c); }
  void TriggerLeave(const ColliderRef& c) override { glass.Leave(c); }
  void Tapped() override;
  void LoadLevel();
  TutorialGlass glass;

 private:
  std::string gameId;
  bool testMode = true;
};

using glasstriggerfirst = TutorialScript<true>;
using glasstriggerfirst1 = TutorialScript<false>;

// Where the hand points once a fruit is lifted.
inline constexpr Vec3 kHandAfterLift{9.52f, -10.01308f, -3.372642f};

}  // namespace fg
