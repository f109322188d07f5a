#pragma once
// The glass script of the ordinary levels: keeps the fruits inside its glass in entry
// order, lifts the top fruit on a tap, drops a lifted fruit on the next tap, and marks a
// kind as done once the glass holds four of it.
#include <vector>

#include "platform/physics.h"

namespace fg {

class UndoSystem;

class glasstrigger : public Component {
 public:
  ComponentRef<UndoSystem> undo;
  ObjectRef music;

  glasstrigger();
  void BeforeFirstFrame() override;
  void EveryFrame() override;
  void TriggerEnter(const ColliderRef& other) override;
  void TriggerLeave(const ColliderRef& other) override;
  void Tapped() override;

  // The fruits inside, in the order they entered (the last is the top fruit).
  const std::vector<ColliderRef>& contents() const { return listCollider; }
  std::vector<Object*> Fruits() const;
  bool soundPlayed() const { return isSoundGlassOnce; }

  // Seconds after the glass's first frame before it checks its contents (then every frame).
  static constexpr double kCheckDelay = 2.0;
  // Whether a fruit is still on its way into this glass: in the glass's column, above its
  // bottom, with gravity, and inside no glass yet.
  bool FruitOnItsWay() const;

 private:
  void SetGlass();
  bool IsPointerOverUIObject() const;

  std::vector<ColliderRef> listCollider;
  ObjectRef particle;
  bool isSoundGlassOnce = false;
  double firstFrameTime_ = -1;
};

// A fruit's lift point above a glass.
Vec3 LiftPoint(const Object& glass);

}  // namespace fg
