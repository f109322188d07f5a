#pragma once
// 2D physics on Box2D: bodies, box and circle colliders, trigger colliders that report
// what enters and leaves them, per-body gravity scale, world gravity, and taps on colliders.
// Box2D is the physics' own: its header is included by physics.cpp alone.
//
// Lengths are world units (one Box2D metre; the view's height in them sets how many
// reference pixels one takes), y up; times are seconds, masses kilograms.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2Shape;
class b2World;

namespace fg {

class Collider;

// A weak handle to a collider: compares equal by identity even after its object is gone.
struct ColliderRef {
  ObjectRef owner;
  Collider* collider = nullptr;
  std::uint64_t id = 0;

  Collider* get() const { return owner.alive() ? collider : nullptr; }
  Object* object() const { return owner.get(); }
  bool operator==(const ColliderRef& o) const { return id == o.id; }
};

// Collision layers (category bits). Every collider is on kDefaultLayer unless code puts
// it elsewhere.
inline constexpr std::uint16_t kDefaultLayer = 0x0001;

class Body : public Component {
 public:
  enum class Kind { Static, Dynamic };
  Kind kind = Kind::Dynamic;     // static: never moves; dynamic: falls, collides, is pushed
  float gravityScale = 1.0f;     // times the world's gravity; 0 floats, below 0 rises
  float linearDamping = 0.0f;    // 0 or more, per second: how fast the body's speed dies away
  bool fixedRotation = true;     // the body never turns
  bool bullet = false;           // may move as a bullet (continuous collision) when fast

  void Describe(Fields& f) override;

  float GravityScale() const;
  // Changing the gravity scale wakes the body.
  void SetGravityScale(float scale);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  bool Awake() const;
  // Whether the body moves as a bullet (continuous collision) in the next step.
  bool MovesAsBullet() const;
  // Whether one of the body's colliders overlaps a trigger region (as of the last step).
  bool InsideTrigger() const;
  // The body ignores colliders on `layers` until it is next moved by code.
  void IgnoreUntilMoved(std::uint16_t layers);
  std::uint16_t ignoredLayers() const { return ignored_; }

 private:
  friend class Physics;
  b2Body* body_ = nullptr;
  std::uint16_t ignored_ = 0;
};

class Collider : public Component {
 public:
  Vec2 offset;                   // world units from the object's position to the shape's centre
  bool trigger = false;          // touches nothing, reports what enters and leaves it
  // Receives taps but touches nothing and reports nothing.
  bool tapOnly = false;
  float friction = 0.4f;         // 0 or more; 0 slides freely, about 1 grips
  float restitution = 0.0f;      // 0 or more; 0 does not bounce, 1 bounces back as fast
  float density = 1.0f;          // 0 or more, kilograms per square world unit

  void DescribeCommon(Fields& f);
  std::uint64_t colliderId() const { return id_; }
  ColliderRef ref();
  std::uint16_t layer() const { return layer_; }
  // Moves the collider to other layers (category bits).
  void SetLayer(std::uint16_t layer);
  virtual std::unique_ptr<b2Shape> MakeShape(Vec2 center) const = 0;

 private:
  friend class Physics;
  b2Fixture* fixture_ = nullptr;
  Body* body_ = nullptr;  // the body the fixture hangs on
  std::uint64_t id_ = 0;
  std::uint16_t layer_ = kDefaultLayer;
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};  // width and height in world units, each at least kSmallestSize
  void Describe(Fields& f) override;
  std::unique_ptr<b2Shape> MakeShape(Vec2 center) const override;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;  // world units, at least kSmallestSize
  void Describe(Fields& f) override;
  std::unique_ptr<b2Shape> MakeShape(Vec2 center) const override;
};

// Puts every collider of the object's subtree on `layer`.
void SetCollisionLayer(Object& root, std::uint16_t layer);

class Physics {
 public:
  static constexpr float kFixedStep = 0.02f;  // seconds of one step
  // A body marked as a bullet moves as one while it travels more than this in a step
  // (world units), and so do the marked bodies within kBulletReach (world units) of it.
  static constexpr float kBulletTravel = 0.1f;
  static constexpr float kBulletReach = 1.5f;
  // How far bodies at rest may sink into each other, in world units (Box2D's linear slop).
  static constexpr float kLinearSlop = 0.005f;

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // World units per second squared; a negative y pulls down. Setting it wakes every body.
  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  // Creates the Box2D bodies and fixtures of an object tree that has just been built.
  void AddTree(Object& root);
  // Destroys the bodies and fixtures of an object tree that is about to go.
  void RemoveTree(Object& root);
  // Enables or disables the bodies of an object tree after an activation change.
  void SyncActive(Object& root);
  // Moves the body of an object (teleport): velocity zeroed, body woken.
  void MoveBody(Object& object, const Vec3& world);

  // One fixed step; trigger reports are then handed out in the order they happened.
  void Step();
  // Continuous collision for the next step: the bodies marked as bullets that travel fast,
  // and the marked bodies near them, move as bullets; the rest do not. Step does this first.
  void ChooseBullets();
  // Trigger reports made outside a step (a body disabled or destroyed) go out here too.
  void DeliverReports();

  // The collider under a world point whose object has the smallest z.
  Collider* ColliderAt(Vec2 worldPoint) const;
  // The enabled dynamic bodies whose centres lie in the box [lo, hi].
  std::vector<Body*> DynamicBodiesIn(Vec2 lo, Vec2 hi);
  // Whether a solid collider of the body overlaps `area` where both stand now: the test
  // a trigger makes of the body at the next step.
  bool Overlaps(const Body& body, const Collider& area) const;

  // The Box2D world, for measuring the engine's step against Box2D's own.
  b2World& world();
  int stepCount() const { return steps_; }
  double stepSeconds() const { return stepSeconds_; }

 private:
  struct Report {
    bool enter;
    ColliderRef trigger;
    ColliderRef other;
  };
  void Queue(b2Contact* contact, bool enter);
  // Reports the leaves of a body's touching trigger contacts, then lets `change` remove
  // them without reporting them a second time.
  void LeaveAll(b2Body* body, const std::function<void()>& change);
  void CreateFixture(Collider& c);
  void ApplyFilter(Collider& c);

  // The world, its contact listener and the bullet choice's boxes.
  struct World;
  std::unique_ptr<World> w_;
  std::vector<Report> reports_;
  // The dynamic bodies marked as bullets, in no order: the bullet choice looks at these
  // alone, without a walk over every body and its component.
  std::vector<b2Body*> marked_;
  std::vector<b2Body*> fast_;  // the fast bullets of the step being chosen
  std::uint64_t nextColliderId_ = 1;
  int steps_ = 0;
  double stepSeconds_ = 0;
  bool delivering_ = false;
  friend class Body;
  friend class Collider;
};

}  // namespace fg
