#pragma once
// The runtime: owns the objects of the active scene and of the objects that survive scene
// loads, runs frames, and gives components the engine's services.
//
// A frame: input and taps -> fixed-step physics (0.02 s) with trigger reports -> the
// before-first-frame steps of components that have not started -> every-frame steps ->
// due scheduled calls -> destroys -> draw -> a requested scene load.
//
// The sound device and what draws the frames are the platform's (platform.h): the device
// is made with the runtime (opened unless headless), and each frame is drawn by the
// platform's renderer of the moment.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/asset_dir.h"
#include "engine/audio.h"
#include "engine/catalog.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/settings_store.h"

namespace fg {

class AdService;
class Audio;
class Pictures;

// How the camera frames the world: the world units shown from the top of the reference
// screen to its bottom, and the world y at its centre (world x 0 is always at the centre).
struct ViewFraming {
  float height = 10.0f;
  float centerY = 0.0f;
};

struct RuntimeOptions {
  std::filesystem::path assetDir = DefaultAssetDir();
  // Empty: the settings live in memory only.
  std::filesystem::path settingsFile;
  bool headless = true;
  std::uint32_t seed = 0;  // 0: seeded from the clock
};

class Runtime {
 public:
  friend class Component;  // tells of components found without a frame step
  explicit Runtime(RuntimeOptions options = {});
  // With the catalog of options.assetDir read already (Catalog::LoadFrom).
  Runtime(RuntimeOptions options, Catalog catalog);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const RuntimeOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  Registry& registry() { return registry_; }
  Catalog& catalog() { return catalog_; }
  const Catalog& catalog() const { return catalog_; }
  SettingsStore& settings() { return *settings_; }
  Physics& physics() { return *physics_; }
  AdService& ads() { return *ads_; }
  void SetAdService(std::unique_ptr<AdService> ads);
  Audio& audio() { return *audio_; }
  Pictures& pictures() { return *pictures_; }

  // --- scenes
  // Requests a scene by catalog name; it replaces the active scene after this frame.
  // Returns false (and loads nothing) when the catalog has no such scene.
  bool LoadScene(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  bool loadPending() const { return pendingScene_.has_value(); }
  // Builds a scene now (used at start and by tests); throws SceneError on bad data.
  void OpenScene(const std::string& name);
  // Keeps an object (a root) alive across scene loads.
  void SurviveLoads(Object& object);

  // --- objects
  Object* Instantiate(const TemplateRef& templ, const Vec3& position);
  Object* CreateObject(const std::string& name, Object* parent = nullptr);
  void Destroy(Object* object);
  Object* FindWithTag(const std::string& tag) const;
  std::vector<Object*> FindAllWithTag(const std::string& tag) const;
  Object* FindByName(const std::string& name) const;
  // Every root object, scene roots first, in creation order.
  std::vector<Object*> Roots() const;
  void ForEachObject(const std::function<void(Object&)>& visit) const;

  // --- time and frames
  void Frame(float dt);
  // Runs frames of the fixed headless frame time.
  void RunFrames(int frames);
  void RunSeconds(double seconds);
  float deltaTime() const { return deltaTime_; }
  double time() const { return time_; }
  std::uint64_t frameCount() const { return frames_; }
  static constexpr float kHeadlessFrame = 1.0f / 60.0f;

  // --- input
  // A tap at a point of the screen, in reference pixels (1080 x 1920, y down). It goes
  // to the screen element under it, or else to the frontmost collider. A scene that a tap
  // opened takes no taps until it has been on screen for kTapsHeldAfterLoad: those are
  // the rest of the player's taps on the screen before it (a double tap on Next), not
  // taps on a screen the player has seen.
  void Tap(float screenX, float screenY);
  static constexpr double kTapsHeldAfterLoad = 0.25;
  // A tap at a world point (the screen point that shows it).
  void TapWorld(Vec2 world);
  Vec2 pointer() const { return pointer_; }
  void SetPointer(Vec2 screen) { pointer_ = screen; }
  bool PointerOverScreenElement() const;
  // Every screen element under a screen point that takes pointer events, topmost first.
  std::vector<Object*> RaycastScreenElements(Vec2 screen) const;

  // --- camera: world units <-> reference pixels
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
  // The game sets its framing up once, before its first scene opens.
  void SetView(ViewFraming view) { view_ = view; }
  const ViewFraming& view() const { return view_; }
  // Reference pixels per world unit.
  float PixelsPerUnit() const { return kReferenceHeight / view_.height; }

  // --- scheduling (used by Component::Invoke)
  void Schedule(Component& c, const std::string& method, double delay, double every);
  void Cancel(Component& c, const std::string& method);
  bool IsScheduled(const Component& c, const std::string& method) const;
  // The game time at which the component's next pending call of `method` falls due;
  // nothing when none is pending.
  std::optional<double> DueTime(const Component& c, const std::string& method) const;
  std::size_t scheduledCount() const { return calls_.size(); }

  // --- random: uniform over [min, max)
  int RandomRange(int min, int max);
  void Seed(std::uint32_t seed) { rng_.seed(seed); }

  // Called by Object when an object's activation in the scene changes.
  void ActivationChanged(Object& root);
  // Called whenever objects join or leave the tree, are shown or hidden, or gain or create
  // components: the frame steps' list of components is made again before its next use.
  void ObjectsChanged() { ++objectsVersion_; }
  // Counts the changes to the objects: made, shown, hidden, destroyed, re-tagged.
  std::uint64_t objectsVersion() const { return objectsVersion_; }
  // Runs the creation step of every component of the subtree that is active and has
  // not been created yet.
  void RunCreation(Object& root);

  // Scene-building helpers for the loader.
  std::shared_ptr<Object> NewObject(const std::string& name);
  void AddRoot(std::shared_ptr<Object> object);
  void Attach(Object& object, std::shared_ptr<Component> component, const std::string& className);

 private:
  struct Call {
    ObjectRef owner;
    Component* component;
    std::string method;
    double due;
    double every;  // 0: once
    std::uint64_t order;
  };
  // A component of an object active in the scene, with a handle that tells whether the
  // object is still there.
  struct ActiveComponent {
    Component* component;
    ObjectRef owner;
  };
  using ComponentList = std::vector<ActiveComponent>;
  void DeliverTap();
  void RunStarts();
  void RunUpdates();
  void RunDueCalls();
  void RunDestroys();
  void ApplyPendingLoad();
  void ClearScene();
  // The components of the objects active in the scene, in execution order, then creation
  // order. Made again only after ObjectsChanged; a caller that keeps the list while
  // components run keeps the list as it was.
  std::shared_ptr<const ComponentList> ActiveComponents();
  void CollectActive(Object& object, ComponentList& out) const;

  RuntimeOptions options_;
  ViewFraming view_;
  Registry registry_;
  Catalog catalog_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Pictures> pictures_;

  std::vector<std::shared_ptr<Object>> roots_;
  std::vector<Object*> pendingDestroy_;
  std::vector<Call> calls_;
  std::uint64_t callOrder_ = 0;
  std::uint64_t nextObjectId_ = 1;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t objectsVersion_ = 1;
  std::shared_ptr<ComponentList> active_;
  std::uint64_t activeVersion_ = 0;
  // The active components but those known to have no frame step, in the same order: made
  // again after ObjectsChanged, and after a frame found components without one.
  std::shared_ptr<ComponentList> frameSteps_;
  std::uint64_t frameStepsVersion_ = 0;
  bool frameStepsFound_ = false;
  // The version of the objects the start steps last looked through.
  std::uint64_t startsDoneVersion_ = 0;

  std::string activeScene_;
  std::optional<std::string> pendingScene_;
  // The pending load was asked for by a tap.
  bool loadByTap_ = false;
  // The active scene came in by a tap's load and holds taps back until kTapsHeldAfterLoad
  // after the end of its first frame (-1: that frame has not ended yet).
  bool tapsHeld_ = false;
  double firstShown_ = -1;
  double time_ = 0;
  double physicsClock_ = 0;
  float deltaTime_ = 0;
  std::uint64_t frames_ = 0;
  Vec2 pointer_{-1, -1};
  std::mt19937 rng_;
};

}  // namespace fg
