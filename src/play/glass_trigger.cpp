#include "play/glass_trigger.h"

#include <algorithm>
#include <limits>

#include "platform/runtime.h"
#include "play/music_class.h"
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
  rt.settings().SetInt("onMove", 0);
  if (Object* p = particle.get()) p->SetActive(false);
  Object* u = rt.FindWithTag("Undo System");
  undo = u ? u->Get<UndoSystem>() : nullptr;
  music = rt.FindWithTag("music");
}

void glasstrigger::EveryFrame() {
  // One completion check per frame from two seconds after the first frame on: the same
  // effect as scheduling the check two seconds ahead in every frame.
  const double now = runtime().time();
  if (firstFrameTime_ < 0) firstFrameTime_ = now;
  if (now - firstFrameTime_ >= kCheckDelay - 1e-6) SetGlass();
}

void glasstrigger::TriggerEnter(const ColliderRef& other) { listCollider.push_back(other); }

void glasstrigger::TriggerLeave(const ColliderRef& other) {
  auto it = std::find(listCollider.begin(), listCollider.end(), other);
  if (it != listCollider.end()) listCollider.erase(it);
}

std::vector<Object*> glasstrigger::Fruits() const {
  std::vector<Object*> out;
  for (const ColliderRef& c : listCollider) out.push_back(c.object());
  return out;
}

void glasstrigger::SetGlass() {
  if (listCollider.size() != 4) return;
  std::array<Object*, 4> f{};
  for (int i = 0; i < 4; ++i) {
    f[i] = listCollider[i].object();
    if (!f[i]) return;
  }
  for (int i = 0; i < 3; ++i)
    if (f[i]->tag() != f[i + 1]->tag()) return;
  runtime().settings().SetInt(f[0]->tag(), 1);
  if (Object* p = particle.get()) p->SetActive(true);
  if (!isSoundGlassOnce) {
    if (Object* m = music.get())
      if (MusicClass* mc = m->Get<MusicClass>()) mc->GlassFullSound();
    isSoundGlassOnce = true;
  }
}

bool glasstrigger::FruitOnItsWay() const {
  const BoxCollider* inside = nullptr;
  for (const auto& c : object().components())
    if (auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && box->trigger) inside = box;
  if (!inside) return false;
  const Vec3 g = object().position();
  const Vec2 lo{g.x + inside->offset.x - inside->size.x / 2, g.y + inside->offset.y - inside->size.y / 2};
  const Vec2 hi{g.x + inside->offset.x + inside->size.x / 2, std::numeric_limits<float>::max()};
  for (Body* b : runtime().physics().DynamicBodiesIn(lo, hi)) {
    // The lifted fruit hovers without gravity; it is not falling anywhere.
    if (b->GravityScale() == 0) continue;
    // Fruits inside a glass (this one's, or one higher up in the column) have arrived.
    if (b->InsideTrigger()) continue;
    const Object* fruit = &b->object();
    const bool counted = std::any_of(listCollider.begin(), listCollider.end(),
                                     [&](const ColliderRef& c) { return c.object() == fruit; });
    if (!counted) return true;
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
  Runtime& rt = runtime();
  SettingsStore& settings = rt.settings();
  MusicClass* sound = music ? music->Get<MusicClass>() : nullptr;
  if (settings.GetInt("onMove") == 1) {
    Object* fruit = rt.FindByName(settings.GetString("collidername"));
    if (!fruit) return;
    const std::size_t count = listCollider.size();
    Object* top = count ? listCollider.back().object() : nullptr;
    const bool accepted = count == 0 || (top && fruit->tag() == top->tag() && count <= 3);
    if (accepted) fruit->SetPosition(LiftPoint(object()));
    if (Body* b = fruit->Get<Body>()) b->SetGravityScale(20);
    if (sound) sound->FruitUpSound();
    settings.SetInt("onMove", 0);
    settings.Clear("collidername");
    return;
  }
  if (listCollider.empty()) return;
  if (!sound) return;
  sound->FruitUpSound();
  Object* top = listCollider.back().object();
  if (!top) return;
  settings.SetString("collidername", top->name());
  Object* fruit = rt.FindByName(top->name());
  if (!fruit) return;
  UndoSystem* u = undo.get();
  if (!u) return;
  u->AddUndo(fruit);
  fruit->SetPosition(LiftPoint(object()));
  if (Body* b = fruit->Get<Body>()) b->SetGravityScale(0);
  settings.SetInt("onMove", 1);
}

}  // namespace fg
