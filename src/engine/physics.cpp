// The physics on Box2D, which no other file of the engine includes.
//
// Sections:
//   Body       a body's fields, its velocity and gravity scale, whether it is in a trigger,
//              the layers it ignores
//   Colliders  the colliders' fields, shapes and layers
//   Physics    the world: trees of bodies made and removed, shown and hidden, moves,
//              steps, the bullet choice, trigger reports, taps and queries
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/fields.h"
#include "engine/runtime.h"

namespace fg {
static_assert(Physics::kLinearSlop == b2_linearSlop, "the slop the physics tells is Box2D's");

namespace {

Body* BodyFor(Object& object) {
  for (Object* o = &object; o; o = o->parent())
    if (Body* b = o->Get<Body>()) return b;
  return nullptr;
}

Collider* FromFixture(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

}  // namespace

// ---------------------------------------------------------------- Body

void Body::Describe(Fields& f) {
  std::string k = kind == Kind::Static ? "static" : "dynamic";
  f.Choice("kind", k, {"static", "dynamic"});
  kind = k == "static" ? Kind::Static : Kind::Dynamic;
  f.Field("gravityScale", gravityScale);
  f.Field("linearDamping", linearDamping, 0.0f);
  f.Field("fixedRotation", fixedRotation);
  f.Field("bullet", bullet);
}

float Body::GravityScale() const { return body_ ? body_->GetGravityScale() : gravityScale; }

void Body::SetGravityScale(float scale) {
  gravityScale = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
  }
}

Vec2 Body::Velocity() const {
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Body::SetVelocity(Vec2 v) {
  if (body_) {
    body_->SetLinearVelocity({v.x, v.y});
    body_->SetAwake(true);
  }
}

bool Body::Awake() const { return body_ && body_->IsAwake(); }

bool Body::MovesAsBullet() const { return body_ && body_->IsBullet(); }

bool Body::InsideTrigger() const {
  if (!body_) return false;
  for (const b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    const b2Fixture* mine = c->GetFixtureA()->GetBody() == body_ ? c->GetFixtureA() : c->GetFixtureB();
    const b2Fixture* other = mine == c->GetFixtureA() ? c->GetFixtureB() : c->GetFixtureA();
    if (other->IsSensor() && !mine->IsSensor()) return true;
  }
  return false;
}

void Body::IgnoreUntilMoved(std::uint16_t layers) {
  ignored_ = layers;
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
    if (Collider* c = FromFixture(f)) runtime().physics().ApplyFilter(*c);
}

// ---------------------------------------------------------------- Colliders

void Collider::DescribeCommon(Fields& f) {
  f.Field("offset", offset);
  f.Field("trigger", trigger);
  f.Field("tapOnly", tapOnly);
  f.Field("friction", friction, 0.0f);
  f.Field("restitution", restitution, 0.0f);
  f.Field("density", density, 0.0f);
}

ColliderRef Collider::ref() { return ColliderRef{ObjectRef(&object()), this, id_}; }

void Collider::SetLayer(std::uint16_t layer) {
  layer_ = layer;
  if (fixture_) runtime().physics().ApplyFilter(*this);
}

void SetCollisionLayer(Object& root, std::uint16_t layer) {
  root.ForEach([&](Object& o) {
    for (Collider* c : o.GetAll<Collider>()) c->SetLayer(layer);
  });
}

void BoxCollider::Describe(Fields& f) {
  DescribeCommon(f);
  f.Field("size", size, kSmallestSize);
}

std::unique_ptr<b2Shape> BoxCollider::MakeShape(Vec2 center) const {
  auto shape = std::make_unique<b2PolygonShape>();
  shape->SetAsBox(size.x / 2, size.y / 2, {center.x, center.y}, 0);
  return shape;
}

void CircleCollider::Describe(Fields& f) {
  DescribeCommon(f);
  f.Field("radius", radius, kSmallestSize);
}

std::unique_ptr<b2Shape> CircleCollider::MakeShape(Vec2 center) const {
  auto shape = std::make_unique<b2CircleShape>();
  shape->m_radius = radius;
  shape->m_p = {center.x, center.y};
  return shape;
}

// ---------------------------------------------------------------- Physics

struct Physics::World {
  // Hands Box2D's contact reports to the physics.
  struct Listener : b2ContactListener {
    Physics& physics;
    explicit Listener(Physics& p) : physics(p) {}
    void BeginContact(b2Contact* contact) override { physics.Queue(contact, true); }
    void EndContact(b2Contact* contact) override { physics.Queue(contact, false); }
  };
  explicit World(Physics& physics) : world(b2Vec2(0, 0)), listener(physics) { world.SetContactListener(&listener); }
  ~World() { world.SetContactListener(nullptr); }

  b2World world;
  Listener listener;
  std::vector<b2AABB> reach;  // the boxes around the fast bullets in which marked bodies become bullets
};

Physics::Physics() : w_(std::make_unique<World>(*this)) {}

Physics::~Physics() = default;

b2World& Physics::world() { return w_->world; }

Vec2 Physics::gravity() const {
  b2Vec2 g = w_->world.GetGravity();
  return {g.x, g.y};
}

void Physics::SetGravity(Vec2 g) {
  w_->world.SetGravity({g.x, g.y});
  for (b2Body* b = w_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void Physics::ApplyFilter(Collider& c) {
  if (!c.fixture_) return;
  b2Filter filter;
  filter.categoryBits = c.layer_;
  filter.maskBits = 0xFFFF;
  if (c.tapOnly) filter.maskBits = 0;
  if (c.body_) filter.maskBits &= static_cast<std::uint16_t>(~c.body_->ignored_);
  c.fixture_->SetFilterData(filter);
}

void Physics::CreateFixture(Collider& c) {
  Body* body = BodyFor(c.object());
  if (!body || !body->body_) return;
  Object& bodyObject = body->object();
  Vec3 rel = c.object().position() - bodyObject.position();
  auto shape = c.MakeShape({rel.x + c.offset.x, rel.y + c.offset.y});
  b2FixtureDef def;
  def.shape = shape.get();
  def.isSensor = c.trigger || c.tapOnly;
  def.friction = c.friction;
  def.restitution = c.restitution;
  def.density = c.density;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.body_ = body;
  c.fixture_ = body->body_->CreateFixture(&def);
  ApplyFilter(c);
}

void Physics::AddTree(Object& root) {
  // Colliders without a body on them or above them get a static body of their own.
  root.ForEach([&](Object& o) {
    if (!o.GetAll<Collider>().empty() && !BodyFor(o)) {
      Body* b = o.Add<Body>();
      b->kind = Body::Kind::Static;
    }
  });
  root.ForEach([&](Object& o) {
    Body* body = o.Get<Body>();
    if (!body || body->body_) return;
    b2BodyDef def;
    def.type = body->kind == Body::Kind::Dynamic ? b2_dynamicBody : b2_staticBody;
    Vec3 p = o.position();
    def.position = {p.x, p.y};
    def.gravityScale = body->gravityScale;
    def.linearDamping = body->linearDamping;
    def.fixedRotation = body->fixedRotation;
    def.bullet = body->bullet;
    def.enabled = o.activeInScene();
    def.userData.pointer = reinterpret_cast<uintptr_t>(body);
    body->body_ = w_->world.CreateBody(&def);
    if (def.bullet && def.type == b2_dynamicBody) marked_.push_back(body->body_);
  });
  root.ForEach([&](Object& o) {
    for (Collider* c : o.GetAll<Collider>()) {
      if (c->fixture_) continue;
      if (c->id_ == 0) c->id_ = nextColliderId_++;
      CreateFixture(*c);
    }
  });
}

void Physics::RemoveTree(Object& root) {
  root.ForEach([&](Object& o) {
    if (Body* body = o.Get<Body>(); body && body->body_) {
      for (b2Fixture* f = body->body_->GetFixtureList(); f; f = f->GetNext())
        if (Collider* c = FromFixture(f)) c->fixture_ = nullptr;
      b2Body* b = body->body_;
      if (auto it = std::find(marked_.begin(), marked_.end(), b); it != marked_.end()) {
        *it = marked_.back();
        marked_.pop_back();
      }
      LeaveAll(b, [&] { w_->world.DestroyBody(b); });
      body->body_ = nullptr;
    }
  });
}

void Physics::SyncActive(Object& root) {
  root.ForEach([&](Object& o) {
    if (Body* body = o.Get<Body>(); body && body->body_) {
      const bool active = o.activeInScene();
      if (body->body_->IsEnabled() != active) {
        if (active) {
          Vec3 p = o.position();
          body->body_->SetTransform({p.x, p.y}, 0);
        }
        if (active) {
          body->body_->SetEnabled(true);
        } else {
          b2Body* b = body->body_;
          LeaveAll(b, [&] { b->SetEnabled(false); });
        }
      }
    }
  });
}

void Physics::MoveBody(Object& object, const Vec3& world) {
  // The object's own body follows; bodies of children follow their new world positions.
  object.ForEach([&](Object& o) {
    Body* body = o.Get<Body>();
    if (!body || !body->body_) return;
    Vec3 p = o.position();
    body->body_->SetTransform({p.x, p.y}, 0);
    body->body_->SetLinearVelocity({0, 0});
    body->body_->SetAngularVelocity(0);
    body->body_->SetAwake(true);
    if (body->ignored_) {
      body->ignored_ = 0;
      for (b2Fixture* f = body->body_->GetFixtureList(); f; f = f->GetNext())
        if (Collider* c = FromFixture(f)) ApplyFilter(*c);
    }
  });
  (void)world;
}

void Physics::Queue(b2Contact* contact, bool enter) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* a = FromFixture(fa);
  Collider* b = FromFixture(fb);
  if (!a || !b) return;
  if (fa->IsSensor() && !a->tapOnly) reports_.push_back({enter, a->ref(), b->ref()});
  if (fb->IsSensor() && !b->tapOnly) reports_.push_back({enter, b->ref(), a->ref()});
}

void Physics::LeaveAll(b2Body* body, const std::function<void()>& change) {
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next)
    if (ce->contact->IsTouching()) Queue(ce->contact, false);
  w_->world.SetContactListener(nullptr);
  change();
  w_->world.SetContactListener(&w_->listener);
}

// Bodies marked as bullets get continuous collision while they move fast, and so do the
// marked bodies near a fast one (within kBulletReach of the box it sweeps in the step): a
// resting fruit struck by a fast one moves fast within the step and would otherwise tunnel
// through a wall. The rest stay ordinary bodies: continuous collision for every body of a
// crowded board is most of a step's cost. Box2D moves a bullet that rests more than three
// slops deep against another body back to the start of every step, undoing the step's
// correction: a resting stack of bullets would keep its overlap and never sleep.
namespace {
bool MarkedBullet(b2Body* b) {
  const Body* body = reinterpret_cast<const Body*>(b->GetUserData().pointer);
  return b->GetType() == b2_dynamicBody && body && body->bullet;
}

// Makes bullets of the marked bodies with a fixture whose broad-phase box overlaps one of
// the boxes, found in one walk of the broad phase over the box that holds them all.
class BulletsNear {
 public:
  BulletsNear(const b2BroadPhase& broadPhase, const std::vector<b2AABB>& boxes) : broadPhase_(broadPhase), boxes_(boxes) {}
  bool QueryCallback(int32 proxyId) {
    b2Body* b = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId))->fixture->GetBody();
    if (b->IsBullet() || !MarkedBullet(b)) return true;
    const b2AABB& fat = broadPhase_.GetFatAABB(proxyId);
    for (const b2AABB& box : boxes_) {
      if (b2TestOverlap(fat, box)) {
        b->SetBullet(true);
        break;
      }
    }
    return true;
  }

 private:
  const b2BroadPhase& broadPhase_;
  const std::vector<b2AABB>& boxes_;
};
}  // namespace

void Physics::ChooseBullets() {
  fast_.clear();
  for (b2Body* b : marked_) {
    if (b->IsAwake() && b->IsEnabled() && b->GetLinearVelocity().Length() * kFixedStep > kBulletTravel) fast_.push_back(b);
    b->SetBullet(false);
  }
  if (fast_.empty()) return;
  w_->reach.clear();
  b2AABB all;
  for (b2Body* b : fast_) {
    b->SetBullet(true);
    // The box the body's fixtures sweep in one step at their speed, grown by the reach.
    const b2Vec2 travel = kFixedStep * b->GetLinearVelocity();
    b2AABB box;
    bool first = true;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, b->GetTransform(), child);
        if (first) box = a; else box.Combine(a);
        first = false;
      }
    }
    if (first) continue;
    const b2Vec2 grow(kBulletReach, kBulletReach);
    box.lowerBound = b2Min(box.lowerBound, box.lowerBound + travel) - grow;
    box.upperBound = b2Max(box.upperBound, box.upperBound + travel) + grow;
    if (w_->reach.empty()) all = box; else all.Combine(box);
    w_->reach.push_back(box);
  }
  if (w_->reach.empty()) return;
  const b2BroadPhase& broadPhase = w_->world.GetContactManager().m_broadPhase;
  BulletsNear near(broadPhase, w_->reach);
  broadPhase.Query(&near, all);
}

void Physics::Step() {
  auto t0 = std::chrono::steady_clock::now();
  ChooseBullets();
  w_->world.Step(kFixedStep, 8, 3);
  // Bodies that moved carry their objects along; z stays.
  for (b2Body* b = w_->world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsEnabled() || !b->IsAwake()) continue;
    Body* body = reinterpret_cast<Body*>(b->GetUserData().pointer);
    Object& o = body->object();
    b2Vec2 p = b->GetPosition();
    Vec3 parentWorld = o.parent() ? o.parent()->position() : Vec3{};
    Vec3 local = o.localPosition();
    local.x = p.x - parentWorld.x;
    local.y = p.y - parentWorld.y;
    o.local_ = local;
  }
  ++steps_;
  stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  DeliverReports();
}

void Physics::DeliverReports() {
  if (delivering_) return;
  delivering_ = true;
  // Handlers may cause more reports (moving or hiding bodies); those go out in turn.
  for (std::size_t i = 0; i < reports_.size(); ++i) {
    Report r = reports_[i];
    Object* owner = r.trigger.owner.get();
    if (!owner) continue;
    for (const auto& c : owner->components()) {
      if (!c->created()) continue;
      if (r.enter) {
        if (owner->activeInScene()) c->TriggerEnter(r.other);
      } else {
        c->TriggerLeave(r.other);
      }
    }
  }
  reports_.clear();
  delivering_ = false;
}

Collider* Physics::ColliderAt(Vec2 point) const {
  struct Query : b2QueryCallback {
    b2Vec2 p;
    Collider* best = nullptr;
    float bestZ = 0;
    bool ReportFixture(b2Fixture* f) override {
      if (!f->GetBody()->IsEnabled() || !f->TestPoint(p)) return true;
      Collider* c = FromFixture(f);
      if (!c || !c->objectAlive() || !c->object().activeInScene()) return true;
      float z = c->object().position().z;
      if (!best || z < bestZ || (z == bestZ && c->colliderId() < best->colliderId())) {
        best = c;
        bestZ = z;
      }
      return true;
    }
  } q;
  q.p = {point.x, point.y};
  b2AABB box;
  box.lowerBound = {point.x - 0.001f, point.y - 0.001f};
  box.upperBound = {point.x + 0.001f, point.y + 0.001f};
  w_->world.QueryAABB(&q, box);
  return q.best;
}

bool Physics::Overlaps(const Body& body, const Collider& area) const {
  const b2Fixture* a = area.fixture_;
  const b2Body* b = body.body_;
  if (!a || !b) return false;
  for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    if (b2TestOverlap(f->GetShape(), 0, a->GetShape(), 0, b->GetTransform(), a->GetBody()->GetTransform()))
      return true;
  }
  return false;
}

std::vector<Body*> Physics::DynamicBodiesIn(Vec2 lo, Vec2 hi) {
  std::vector<Body*> out;
  for (b2Body* b = w_->world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
    const b2Vec2 c = b->GetPosition();
    if (c.x < lo.x || c.x > hi.x || c.y < lo.y || c.y > hi.y) continue;
    out.push_back(reinterpret_cast<Body*>(b->GetUserData().pointer));
  }
  return out;
}

}  // namespace fg
