// The runtime: the scene's objects, their steps and scheduled calls, and a frame's order.
//
// Sections:
//   (first)   making the runtime from its options, and its services
//   scenes    loads asked for, scenes opened and cleared, objects that survive loads
//   objects   objects made, found, activated and destroyed
//   frames    the active components in order, start steps, frame steps, due calls,
//             destroys, and Frame itself
//   input     world and screen points, the screen raycast, taps, random numbers
#include "engine/runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/pictures.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/scene_file.h"
#include "engine/scene_loader.h"
#include "engine/screen.h"

namespace fg {
namespace {
constexpr double kTimeEpsilon = 1e-6;

Catalog ReadCatalog(const std::filesystem::path& assetDir) {
  Catalog catalog;
  catalog.LoadFrom(assetDir);
  return catalog;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options) : Runtime(options, ReadCatalog(options.assetDir)) {}

Runtime::Runtime(RuntimeOptions options, Catalog catalog)
    : options_(std::move(options)), catalog_(std::move(catalog)) {
  RegisterEngineComponents(registry_);
  settings_ = std::make_unique<SettingsStore>(options_.settingsFile);
  physics_ = std::make_unique<Physics>();
  ads_ = std::make_unique<ScriptedAdService>();
  const AudioOpener& openAudio = CurrentPlatform().openAudio;
  audio_ = std::make_unique<Audio>(catalog_, openAudio ? openAudio(catalog_, !options_.headless) : nullptr);
  pictures_ = std::make_unique<Pictures>(catalog_);
  rng_.seed(options_.seed ? options_.seed
                          : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

Runtime::~Runtime() {
  settings_->Flush();
  // Objects go before the physics world that holds their bodies.
  pendingDestroy_.clear();
  calls_.clear();
  for (auto& r : roots_) physics_->RemoveTree(*r);
  roots_.clear();
}

void Runtime::SetAdService(std::unique_ptr<AdService> ads) { ads_ = std::move(ads); }

// ---------------------------------------------------------------- scenes

bool Runtime::LoadScene(const std::string& name) {
  const std::string canonical = catalog_.SceneName(name);
  if (canonical.empty()) {
    LogWarning("no scene named \"" + name + "\"");
    return false;
  }
  pendingScene_ = canonical;
  return true;
}

void Runtime::OpenScene(const std::string& name) {
  const std::string canonical = catalog_.SceneName(name);
  SceneSource source = catalog_.Scene(name);
  ClearScene();
  tapsHeld_ = false;
  firstShown_ = -1;
  activeScene_ = canonical;
  BuildScene(*this, source.document, source.file);
}

void Runtime::ClearScene() {
  std::vector<std::shared_ptr<Object>> keep;
  for (auto& r : roots_) {
    if (r->survivesLoads_) {
      keep.push_back(r);
    } else {
      physics_->RemoveTree(*r);
    }
  }
  std::vector<std::shared_ptr<Object>> gone;
  gone.swap(roots_);
  roots_ = std::move(keep);
  ObjectsChanged();
  pendingDestroy_.clear();
  physics_->DeliverReports();
  gone.clear();
  std::erase_if(calls_, [](const Call& c) { return !c.owner.alive(); });
}

void Runtime::ApplyPendingLoad() {
  if (!pendingScene_) return;
  const std::string name = *pendingScene_;
  pendingScene_.reset();
  const bool byTap = loadByTap_;
  loadByTap_ = false;
  // On its way to the disk while the scene loads; the writer finishes it before exit.
  settings_->Save();
  OpenScene(name);
  tapsHeld_ = byTap;
}

void Runtime::SurviveLoads(Object& object) {
  Object* root = &object;
  if (Object* parent = object.parent()) {
    auto owned = parent->DetachChild(&object);
    roots_.push_back(owned);
    root = owned.get();
    ObjectsChanged();
  }
  root->survivesLoads_ = true;
}

// ---------------------------------------------------------------- objects

std::shared_ptr<Object> Runtime::NewObject(const std::string& name) {
  return std::make_shared<Object>(*this, nextObjectId_++, name);
}

void Runtime::AddRoot(std::shared_ptr<Object> object) {
  roots_.push_back(std::move(object));
  ObjectsChanged();
}

void Runtime::Attach(Object& object, std::shared_ptr<Component> component, const std::string& className) {
  Component* c = component.get();
  c->object_ = &object;
  c->self_ = ObjectRef(&object);
  c->runtime_ = this;
  c->className_ = className.empty() ? registry_.NameOf(*c) : className;
  c->executionOrder_ = registry_.OrderOf(c->className_);
  c->sequence_ = nextSequence_++;
  object.components_.push_back(std::move(component));
  ObjectsChanged();
  // Components added at run time to a live object are created at once.
  const bool live = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) {
                      for (const Object* o = &object; o; o = o->parent())
                        if (o == r.get()) return true;
                      return false;
                    }) != roots_.end();
  if (live && object.activeInScene()) {
    c->created_ = true;
    c->Created();
  }
}

Object* Runtime::Instantiate(const TemplateRef& templ, const Vec3& position) {
  if (!templ) return nullptr;
  return BuildTemplate(*this, templ.data->object, templ.data->file, position);
}

Object* Runtime::CreateObject(const std::string& name, Object* parent) {
  auto object = NewObject(name);
  Object* raw = object.get();
  if (parent) {
    parent->AddChild(std::move(object));
  } else {
    roots_.push_back(std::move(object));
    ObjectsChanged();
  }
  return raw;
}

void Runtime::Destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  pendingDestroy_.push_back(object);
}

void Runtime::ForEachObject(const std::function<void(Object&)>& visit) const {
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->ForEach(visit);
}

Object* Runtime::FindWithTag(const std::string& tag) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.tag() == tag && o.activeInScene()) found = &o;
  });
  return found;
}

std::vector<Object*> Runtime::FindAllWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  ForEachObject([&](Object& o) {
    if (o.tag() == tag && o.activeInScene()) out.push_back(&o);
  });
  return out;
}

Object* Runtime::FindByName(const std::string& name) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.name() == name && o.activeInScene()) found = &o;
  });
  if (!found)
    ForEachObject([&](Object& o) {
      if (!found && o.name() == name) found = &o;
    });
  return found;
}

std::vector<Object*> Runtime::Roots() const {
  std::vector<Object*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void Runtime::RunCreation(Object& root) {
  if (!root.activeInScene()) return;
  std::vector<Component*> pending;
  std::function<void(Object&)> collect = [&](Object& o) {
    if (!o.activeSelf()) return;
    for (auto& c : o.components_)
      if (!c->created_) pending.push_back(c.get());
    for (std::size_t i = 0; i < o.children_.size(); ++i) collect(*o.children_[i]);
  };
  collect(root);
  if (!pending.empty()) ObjectsChanged();  // created components now wait for their start steps
  for (Component* c : pending) {
    if (c->created_ || !c->objectAlive() || !c->object().activeInScene()) continue;
    c->created_ = true;
    c->Created();
  }
}

void Runtime::ActivationChanged(Object& root) {
  physics_->SyncActive(root);
  RunCreation(root);
}

// ---------------------------------------------------------------- frames

void Runtime::CollectActive(Object& o, ComponentList& out) const {
  if (!o.activeSelf()) return;
  for (auto& c : o.components_) out.push_back({c.get(), ObjectRef(&o)});
  for (std::size_t i = 0; i < o.children_.size(); ++i) CollectActive(*o.children_[i], out);
}

std::shared_ptr<const Runtime::ComponentList> Runtime::ActiveComponents() {
  if (active_ && activeVersion_ == objectsVersion_) return active_;
  // A list still in a caller's hands stays as it is; otherwise its storage is reused.
  if (!active_ || active_.use_count() > 1) {
    auto fresh = std::make_shared<ComponentList>();
    if (active_) fresh->reserve(active_->size());
    active_ = std::move(fresh);
  }
  ComponentList& out = *active_;
  out.clear();
  for (std::size_t i = 0; i < roots_.size(); ++i) CollectActive(*roots_[i], out);
  std::stable_sort(out.begin(), out.end(), [](const ActiveComponent& a, const ActiveComponent& b) {
    if (a.component->executionOrder_ != b.component->executionOrder_)
      return a.component->executionOrder_ < b.component->executionOrder_;
    return a.component->sequence_ < b.component->sequence_;
  });
  activeVersion_ = objectsVersion_;
  return active_;
}

void Runtime::RunStarts() {
  // A component starts to wait for its start step only when it is created or shown, and
  // both count as changes to the objects: while there are none, nothing waits.
  while (startsDoneVersion_ != objectsVersion_) {
    startsDoneVersion_ = objectsVersion_;
    std::vector<Component*> pending;
    const std::shared_ptr<const ComponentList> list = ActiveComponents();
    for (const ActiveComponent& a : *list)
      if (a.component->created_ && !a.component->started_) pending.push_back(a.component);
    if (pending.empty()) return;
    for (Component* c : pending) {
      // An earlier start step may have hidden or destroyed this one's object.
      if (c->started_ || !c->objectAlive() || !c->object().activeInScene()) continue;
      c->started_ = true;
      c->BeforeFirstFrame();
    }
    // Start steps that changed no object left nothing else waiting.
  }
}

void Runtime::RunUpdates() {
  // The list as the frame steps begin: components created or shown by a frame step get
  // their start step first, next frame.
  const std::shared_ptr<const ComponentList> active = ActiveComponents();
  const std::uint64_t version = objectsVersion_;
  if (!frameSteps_ || frameStepsVersion_ != version || frameStepsFound_) {
    // A list still in a caller's hands stays as it is.
    if (!frameSteps_ || frameSteps_.use_count() > 1) frameSteps_ = std::make_shared<ComponentList>();
    frameSteps_->clear();
    for (const ActiveComponent& a : *active)
      if (!a.component->noFrameStep_) frameSteps_->push_back(a);
    frameStepsVersion_ = version;
    frameStepsFound_ = false;
  }
  const std::shared_ptr<const ComponentList> list = frameSteps_;
  for (const ActiveComponent& a : *list) {
    Component* c = a.component;
    // Until a frame step changes the objects, every listed one is there and active.
    if (objectsVersion_ != version && (!a.owner.alive() || !c->object().activeInScene())) continue;
    if (!c->started_ || c->noFrameStep_) continue;
    c->EveryFrame();
  }
}

void Runtime::Schedule(Component& c, const std::string& method, double delay, double every) {
  Call call{ObjectRef(&c.object()), &c, method, time_ + std::max(0.0, delay), every, callOrder_++};
  auto at = std::upper_bound(calls_.begin(), calls_.end(), call, [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  calls_.insert(at, std::move(call));
}

void Runtime::Cancel(Component& c, const std::string& method) {
  std::erase_if(calls_, [&](const Call& call) { return call.component == &c && (method.empty() || call.method == method); });
}

bool Runtime::IsScheduled(const Component& c, const std::string& method) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& call) { return call.component == &c && call.method == method && call.owner.alive(); });
}

std::optional<double> Runtime::DueTime(const Component& c, const std::string& method) const {
  // calls_ is kept in due order, so the first match is the next one.
  auto it = std::find_if(calls_.begin(), calls_.end(),
                         [&](const Call& call) { return call.component == &c && call.method == method && call.owner.alive(); });
  if (it == calls_.end()) return std::nullopt;
  return it->due;
}

void Runtime::RunDueCalls() {
  const std::uint64_t before = callOrder_;
  // Calls made now for "now" wait for the next frame.
  while (!calls_.empty()) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order < before; });
    if (it == calls_.end() || it->due > time_ + kTimeEpsilon) return;
    Call call = *it;
    calls_.erase(it);
    if (!call.owner.alive()) continue;
    if (call.every > 0) {
      Call next = call;
      next.due += call.every;
      next.order = call.order;  // keeps its place among calls due together
      auto at = std::upper_bound(calls_.begin(), calls_.end(), next, [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      calls_.insert(at, next);
    }
    if (!call.component->CallMethod(call.method)) LogError("no method \"" + call.method + "\" to invoke");
  }
}

void Runtime::RunDestroys() {
  if (pendingDestroy_.empty()) return;
  std::vector<ObjectRef> doomed;
  for (Object* o : pendingDestroy_) doomed.emplace_back(o);
  pendingDestroy_.clear();
  for (ObjectRef& ref : doomed) {
    Object* o = ref.get();
    if (!o) continue;
    physics_->RemoveTree(*o);
    if (Object* parent = o->parent()) {
      parent->DetachChild(o);
    } else {
      std::erase_if(roots_, [&](const auto& r) { return r.get() == o; });
      ObjectsChanged();
    }
  }
  physics_->DeliverReports();
}

void Runtime::Frame(float dt) {
  deltaTime_ = dt;
  time_ += dt;
  ++frames_;
  ads_->Update(dt);
  RunStarts();
  physicsClock_ += dt;
  while (physicsClock_ >= Physics::kFixedStep - kTimeEpsilon) {
    physics_->Step();
    physicsClock_ -= Physics::kFixedStep;
  }
  // Leaves caused between steps (hidden or moved bodies) are reported with this frame's.
  physics_->DeliverReports();
  RunStarts();
  RunUpdates();
  RunDueCalls();
  RunDestroys();
  if (Renderer* renderer = CurrentPlatform().renderer) renderer->Draw(*this);
  // The sound device opens once the first frame is shown: its mixer library and codecs take
  // longer to load than that frame to draw, and what the frame started to play starts now.
  if (frames_ == 1) audio_->OpenDevice(time_);
  if (tapsHeld_ && firstShown_ < 0) firstShown_ = time_;
  settings_->Tick(time_);
  ApplyPendingLoad();
}

void Runtime::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame(kHeadlessFrame);
}

void Runtime::RunSeconds(double seconds) {
  const int frames = static_cast<int>(seconds / kHeadlessFrame + 0.5);
  RunFrames(frames);
}

// ---------------------------------------------------------------- input

Vec2 Runtime::WorldToScreen(Vec2 world) const {
  const float scale = PixelsPerUnit();
  return {kReferenceWidth / 2 + world.x * scale, kReferenceHeight / 2 - (world.y - view_.centerY) * scale};
}

Vec2 Runtime::ScreenToWorld(Vec2 screen) const {
  const float scale = PixelsPerUnit();
  return {(screen.x - kReferenceWidth / 2) / scale, view_.centerY - (screen.y - kReferenceHeight / 2) / scale};
}

std::vector<Object*> Runtime::RaycastScreenElements(Vec2 p) const {
  struct Hit {
    Object* object;
    int order;
    std::size_t rank;
  };
  std::vector<Hit> hits;
  std::size_t rank = 0;
  std::function<void(Object&, int)> visit = [&](Object& o, int order) {
    if (!o.activeSelf()) return;
    ++rank;
    bool target = false;
    for (const auto& c : o.components())
      if (const auto* e = dynamic_cast<const ScreenElement*>(c.get()); e && e->raycastTarget) target = true;
    if (target && o.rect() && o.ScreenRect().Contains(p.x, p.y)) hits.push_back({&o, order, rank});
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), order);
  };
  for (auto& r : roots_) {
    r->ForEach([&](Object& o) {
      Screen* s = o.Get<Screen>();
      if (!s || !o.activeInScene()) return;
      if (o.parent() && ScreenOf(*o.parent())) return;  // nested screens draw with their parent
      visit(o, s->order);
    });
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.rank > b.rank;
  });
  std::vector<Object*> out;
  for (auto& h : hits) out.push_back(h.object);
  return out;
}

bool Runtime::PointerOverScreenElement() const { return !RaycastScreenElements(pointer_).empty(); }

void Runtime::Tap(float x, float y) {
  pointer_ = {x, y};
  if (tapsHeld_) {
    if (firstShown_ < 0 || time_ - firstShown_ < kTapsHeldAfterLoad - kTimeEpsilon) return;
    tapsHeld_ = false;
  }
  const bool loadBefore = pendingScene_.has_value();
  DeliverTap();
  if (!loadBefore && pendingScene_) loadByTap_ = true;
}

void Runtime::DeliverTap() {
  std::vector<Object*> hits = RaycastScreenElements(pointer_);
  if (!hits.empty()) {
    // The topmost element takes the tap; the nearest button at or above it clicks.
    for (Object* o = hits.front(); o; o = o->parent()) {
      if (Button* b = o->Get<Button>()) {
        b->Click();
        break;
      }
      if (o->Get<Screen>()) break;
    }
    return;
  }
  Collider* c = physics_->ColliderAt(ScreenToWorld(pointer_));
  if (!c) return;
  ObjectRef target(&c->object());
  std::vector<Component*> list;
  for (auto& comp : c->object().components()) list.push_back(comp.get());
  for (Component* comp : list)
    if (target.alive() && comp->created() && target->activeInScene()) comp->Tapped();
}

void Runtime::TapWorld(Vec2 world) {
  Vec2 s = WorldToScreen(world);
  Tap(s.x, s.y);
}

int Runtime::RandomRange(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(rng_);
}

}  // namespace fg
