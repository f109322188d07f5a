#pragma once
// The glass script of the ordinary levels: keeps the fruits inside its glass in entry
// order, lifts the top fruit on a tap, drops a lifted fruit on the next tap, and marks a
// kind as done once the glass holds four of it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics.h"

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

  // The fruits inside, from the bottom up (the last is the top fruit).
  const std::vector<ColliderRef>& contents() const;
  std::vector<Object*> Fruits() const;
  bool soundPlayed() const { return isSoundGlassOnce; }

  // Whether a fruit is still on its way into this glass or out of it (see the free
  // function below).
  bool FruitOnItsWay() const;

 private:
  void SetGlass();
  // The first of four listed fruits of one kind, or null; worked out again only after the
  // list or the objects changed.
  Object* FullKind();
  bool IsPointerOverUIObject() const;
  // Puts the list in height order; the order is read only through contents(), Fruits()
  // and a tap.
  void OrderByHeight() const;

  mutable std::vector<ColliderRef> listCollider;
  // Counts the changes to the list: fruits in and out, and its order.
  mutable std::uint64_t listChanges_ = 0;
  // FullKind's last answer, and the list's and the objects' change counts it was found at.
  Object* fullKind_ = nullptr;
  std::uint64_t fullKindList_ = 0;
  std::uint64_t fullKindObjects_ = 0;
  bool fullKindKnown_ = false;
  ObjectRef particle;
  bool isSoundGlassOnce = false;
  double firstFrameTime_ = -1;
  // The kind key this glass last set to 1, and the settings' change count right after:
  // while that count stands, the key still reads 1.
  std::string keySet_;
  std::uint64_t keySetAt_ = 0;
  bool keySetKnown_ = false;
};

// A fruit's lift point above a glass.
Vec3 LiftPoint(const Object& glass);

// The fruits that a glass script of any kind (the levels' or the tutorial's) lists inside
// its glass; none when the object carries no glass script.
const std::vector<ColliderRef>* ListedInside(const Object& glass);

// Whether a glass must wait before it acts on a tap, because what it lists is not what it
// holds: a fruit with gravity is on its way into it (in its column, above its bottom, not
// listed by it, and neither settled in another glass nor above a glass higher up in the
// column, which catches it first), or a fruit that it lists has been moved out of it. The
// trigger lists follow moves made by code (a lift, a drop, an undo) only at the next
// physics step, so the test looks at where the fruits stand now.
bool FruitOnItsWay(const Object& glass, const std::vector<ColliderRef>& listed);

}  // namespace fg
