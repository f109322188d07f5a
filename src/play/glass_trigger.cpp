#include "play/glass_trigger.h"

#include <algorithm>
#include <limits>

#include "engine/runtime.h"
#include "play/glass_rules.h"
#include "play/music_class.h"
#include "play/settings_keys.h"
#include "play/tutorial.h"
#include "play/undo_system.h"

namespace fg {

Vec3 LiftPoint(const Object& glass) {
  const Vec3 p = glass.position();
  return {p.x, p.y + 8, p.z + 1};
}

glasstrigger::glasstrigger() { Expose("SetGlass", [this] { SetGlass(); }); }

void glasstrigger::BeforeFirstFrame() {
  Runtime& rt = runtime();
  particle = object().child(0);
  listCollider.clear();
  ++listChanges_;
  rt.settings().SetInt(keys::kOnMove, 0);
  if (Object* p = particle.get()) p->SetActive(false);
  Object* u = rt.FindWithTag("Undo System");
  undo = u ? u->Get<UndoSystem>() : nullptr;
  music = rt.FindWithTag(kMusicTag);
}

void glasstrigger::EveryFrame() {
  // One completion check per frame from two seconds after the first frame on: the same
  // effect as scheduling the check two seconds ahead in every frame. Which four fruits
  // the glass holds does not depend on their order, so the list is put in height order
  // only where its order is read.
  const double now = runtime().time();
  if (firstFrameTime_ < 0) firstFrameTime_ = now;
  if (now - firstFrameTime_ >= kGlassCheckDelay - 1e-6) SetGlass();
}

void glasstrigger::TriggerEnter(const ColliderRef& other) {
  listCollider.push_back(other);
  ++listChanges_;
}

// Fruits falling in one by one enter in the order in which they come to lie. Fruits that
// code puts back together (several undos before one physics step) are reported in the
// engine's order instead, and one put back where another now lies may end up under it:
// the list is put in height order whenever it is read, so that its last element is always
// the top fruit.
void glasstrigger::OrderByHeight() const {
  auto height = [](const ColliderRef& c) {
    const Object* o = c.object();
    return o ? o->position().y : -std::numeric_limits<float>::max();
  };
  // Mostly the list is in order already: then it stays as it is, as the stable sort would
  // leave it.
  bool ordered = true;
  float below = -std::numeric_limits<float>::infinity();
  for (const ColliderRef& c : listCollider) {
    const float h = height(c);
    if (h < below) {
      ordered = false;
      break;
    }
    below = h;
  }
  if (ordered) return;
  ++listChanges_;
  std::stable_sort(listCollider.begin(), listCollider.end(),
                   [&](const ColliderRef& a, const ColliderRef& b) { return height(a) < height(b); });
}

void glasstrigger::TriggerLeave(const ColliderRef& other) {
  auto it = std::find(listCollider.begin(), listCollider.end(), other);
  if (it != listCollider.end()) {
    listCollider.erase(it);
    ++listChanges_;
  }
}

const std::vector<ColliderRef>& glasstrigger::contents() const {
  OrderByHeight();
  return listCollider;
}

std::vector<Object*> glasstrigger::Fruits() const {
  OrderByHeight();
  std::vector<Object*> out;
  for (const ColliderRef& c : listCollider) out.push_back(c.object());
  return out;
}

// The answer depends only on which fruits the list holds, whether they are still there and
// their tags: a fruit goes only when it is destroyed and a tag changes only by SetTag, both
// changes to the objects. This runs every frame; mostly neither count has moved.
Object* glasstrigger::FullKind() {
  const std::uint64_t objects = runtime().objectsVersion();
  if (fullKindKnown_ && fullKindList_ == listChanges_ && fullKindObjects_ == objects) return fullKind_;
  fullKindKnown_ = true;
  fullKindList_ = listChanges_;
  fullKindObjects_ = objects;
  fullKind_ = nullptr;
  if (listCollider.size() != 4) return nullptr;
  std::array<Object*, 4> f{};
  for (int i = 0; i < 4; ++i) {
    f[i] = listCollider[i].object();
    if (!f[i]) return nullptr;
  }
  for (int i = 0; i < 3; ++i)
    if (f[i]->tag() != f[i + 1]->tag()) return nullptr;
  fullKind_ = f[0];
  return fullKind_;
}

void glasstrigger::SetGlass() {
  Object* first = FullKind();
  if (!first) return;
  const std::string& kind = first->tag();
  SettingsStore& settings = runtime().settings();
  if (!keySetKnown_ || keySetAt_ != settings.changes() || keySet_ != kind) {
    settings.SetInt(kind, 1);
    keySet_ = kind;
    keySetAt_ = settings.changes();
    keySetKnown_ = true;
  }
  if (Object* p = particle.get()) p->SetActive(true);
  if (!isSoundGlassOnce) {
    if (MusicClass* mc = MusicOf(music)) mc->GlassFullSound();
    isSoundGlassOnce = true;
  }
}

bool glasstrigger::FruitOnItsWay() const { return fg::FruitOnItsWay(object(), listCollider); }

namespace {

const BoxCollider* TriggerOf(const Object& glass) {
  for (const auto& c : glass.components())
    if (auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && box->trigger) return box;
  return nullptr;
}

struct Region {
  Vec2 lo, hi;
};

Region RegionOf(const Object& glass, const BoxCollider& box) {
  const Vec3 g = glass.position();
  return {{g.x + box.offset.x - box.size.x / 2, g.y + box.offset.y - box.size.y / 2},
          {g.x + box.offset.x + box.size.x / 2, g.y + box.offset.y + box.size.y / 2}};
}

bool Lists(const std::vector<ColliderRef>& listed, const Object* fruit) {
  return std::any_of(listed.begin(), listed.end(), [&](const ColliderRef& c) { return c.object() == fruit; });
}

struct OtherGlass {
  const BoxCollider* trigger;
  const std::vector<ColliderRef>* listed;
  Region region;
};

}  // namespace

const std::vector<ColliderRef>* ListedInside(const Object& glass) {
  if (const auto* g = glass.Get<glasstrigger>()) return &g->contents();
  if (const auto* g = glass.Get<glasstriggerfirst>()) return &g->glass.listCollider;
  if (const auto* g = glass.Get<glasstriggerfirst1>()) return &g->glass.listCollider;
  return nullptr;
}

bool FruitOnItsWay(const Object& glass, const std::vector<ColliderRef>& listed) {
  const BoxCollider* inside = TriggerOf(glass);
  if (!inside) return false;
  // A listed fruit that code has moved away (dropped elsewhere, or put back by an undo).
  // The lifted fruit hovers without gravity over the glass it came from; it still counts
  // there until it falls somewhere.
  for (const ColliderRef& c : listed) {
    const Object* fruit = c.object();
    const Body* b = fruit ? fruit->Get<Body>() : nullptr;
    if (b && b->GravityScale() != 0 && !glass.runtime().physics().Overlaps(*b, *inside)) return true;
  }
  Runtime& rt = glass.runtime();
  std::vector<OtherGlass> others;
  rt.ForEachObject([&](Object& o) {
    if (&o == &glass || !o.activeInScene()) return;
    const std::vector<ColliderRef>* l = ListedInside(o);
    const BoxCollider* t = l ? TriggerOf(o) : nullptr;
    if (t) others.push_back({t, l, RegionOf(o, *t)});
  });
  const Region mine = RegionOf(glass, *inside);
  for (Body* b : rt.physics().DynamicBodiesIn(mine.lo, {mine.hi.x, std::numeric_limits<float>::max()})) {
    // The lifted fruit hovers without gravity; it is not falling anywhere.
    if (b->GravityScale() == 0) continue;
    const Object* fruit = &b->object();
    if (Lists(listed, fruit)) continue;
    const Vec3 at = fruit->position();
    const bool elsewhere = std::any_of(others.begin(), others.end(), [&](const OtherGlass& h) {
      // Settled in another glass higher up the column.
      if (Lists(*h.listed, fruit) && rt.physics().Overlaps(*b, *h.trigger)) return true;
      // Above the bottom of a glass higher up the column: that glass catches it.
      return h.region.lo.y > mine.lo.y && at.x >= h.region.lo.x && at.x <= h.region.hi.x && at.y >= h.region.lo.y;
    });
    if (!elsewhere) return true;
  }
  return false;
}

bool glasstrigger::IsPointerOverUIObject() const {
  return !runtime().RaycastScreenElements(runtime().pointer()).empty();
}

void glasstrigger::Tapped() {
  if (IsPointerOverUIObject()) return;
  // While a fruit is still falling into this glass, a lift would put the top fruit into its
  // path and a drop would be judged on a count without it: the glass waits until it lands.
  if (FruitOnItsWay()) return;
  OrderByHeight();
  Runtime& rt = runtime();
  SettingsStore& settings = rt.settings();
  MusicClass* sound = MusicOf(music);
  if (settings.GetInt(keys::kOnMove) == 1) {
    Object* fruit = rt.FindByName(settings.GetString(keys::kColliderName));
    if (!fruit) return;
    const std::size_t count = listCollider.size();
    Object* top = count ? listCollider.back().object() : nullptr;
    const bool accepted = DropAccepted(*fruit, count, top);
    if (accepted) fruit->SetPosition(LiftPoint(object()));
    if (Body* b = fruit->Get<Body>()) b->SetGravityScale(20);
    if (sound) sound->FruitUpSound();
    settings.SetInt(keys::kOnMove, 0);
    settings.Clear(keys::kColliderName);
    return;
  }
  if (listCollider.empty()) return;
  if (!sound) return;
  sound->FruitUpSound();
  Object* top = listCollider.back().object();
  if (!top) return;
  settings.SetString(keys::kColliderName, top->name());
  Object* fruit = rt.FindByName(top->name());
  if (!fruit) return;
  UndoSystem* u = undo.get();
  if (!u) return;
  u->AddUndo(fruit);
  fruit->SetPosition(LiftPoint(object()));
  if (Body* b = fruit->Get<Body>()) b->SetGravityScale(0);
  settings.SetInt(keys::kOnMove, 1);
}

}  // namespace fg
