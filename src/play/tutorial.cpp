/*
 * Runs the guided first level, where the glasses cooperate through the settings store and hold no
 * pointers to each other. Trigger events keep each glass's list of fruits in order of entry, so
 * the last entry counts as the top one. A tap that lifts stores the fruit's name and raises the
 * move flag; a later tap on a target glass finds the fruit by that name and drops it. The clicked
 * flag divides the taps: the source glass answers until it is set, the target glasses only
 * afterwards.
 */
#include "play/tutorial.h"

#include <algorithm>

#include "engine/ads.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/game_config.h"
#include "play/glass_rules.h"
#include "play/glass_trigger.h"
#include "play/music_class.h"
#include "play/settings_keys.h"

namespace fg {
namespace {
void Show(const ObjectRef& o, bool shown) {
  if (Object* obj = o.get()) obj->SetActive(shown);
}
// The hover point is relative to the tapped glass: one at y = -3 holds its fruit at -3 + 11.5 =
// 8.5, with z shifted by 1.
Vec3 TutorialLiftPoint(const Object& glass) {
  const Vec3 p = glass.position();
  return {p.x, p.y + TutorialGlass::kLiftHeight, p.z + 1};
}
}  // namespace

void TutorialGlass::Describe(Fields& f, bool withButtonBar) {
  f.Field("particle", particle);
  f.Field("hand", hand);
  f.Field("canvasSuccess", canvasSuccess);
  if (withButtonBar) f.Field("canvasButton", canvasButton);
  f.Field("particleConfetti", particleConfetti);
  f.Field("text", text);
}

void TutorialGlass::Start(Component& owner) {
  listCollider.clear();
  owner.runtime().settings().SetInt(keys::kOnMove, 0);
  Show(particle, false);
  Show(canvasSuccess, false);
  Show(particleConfetti, false);
  music = owner.runtime().FindWithTag(kMusicTag);
}

void TutorialGlass::Frame(Component& owner) {
  const double now = owner.runtime().time();
  // A negative value means no frame has run yet, so the delay counts from this glass's own first
  // frame.
  if (firstFrameTime_ < 0) firstFrameTime_ = now;
  // The small tolerance lets a frame through whose floating-point time difference lands a hair
  // under the delay.
  if (now - firstFrameTime_ >= kGlassCheckDelay - 1e-6) setGlass();
}

// Removes only the first match and keeps the order of the rest, because Lift and Drop take the
// last entry as the top fruit. A collider that is not in the list is ignored.
void TutorialGlass::Leave(const ColliderRef& c) {
  auto it = std::find(listCollider.begin(), listCollider.end(), c);
  if (it != listCollider.end()) listCollider.erase(it);
}

void TutorialGlass::setGlass() {
  if (listCollider.size() != 4) return;
  // With four fruits, comparing the neighbours 0-1, 1-2 and 2-3 is enough to prove all tags equal.
  // A collider whose object is gone ends the check without a sparkle.
  for (int i = 0; i < 3; ++i) {
    Object* a = listCollider[i].object();
    Object* b = listCollider[i + 1].object();
    if (!a || !b || a->tag() != b->tag()) return;
  }
  Show(particle, true);
}

void TutorialGlass::SetHint(const std::string& s) {
  if (Object* o = text.get())
    if (Text* t = o->Get<Text>()) t->text = s;
}

bool TutorialGlass::OverScreenElement(const Component& owner) const {
  return !owner.runtime().RaycastScreenElements(owner.runtime().pointer()).empty();
}

void TutorialGlass::Lift(Component& owner, bool source) {
  if (listCollider.empty()) return;
  Runtime& rt = owner.runtime();
  Object* top = listCollider.back().object();
  if (!top) return;
  rt.settings().SetString(keys::kColliderName, top->name());
  // The fruit is looked up by name, as Drop will do it, so fruit names have to be unique within
  // the scene for both to reach the same object.
  Object* fruit = rt.FindByName(top->name());
  if (!fruit) return;
  fruit->SetPosition(TutorialLiftPoint(owner.object()));
  // Without gravity the fruit hangs at the lift point until Drop gives it weight again.
  if (Body* b = fruit->Get<Body>()) b->SetGravityScale(0);
  rt.settings().SetInt(keys::kOnMove, 1);
  // Set only once a fruit is really up: from here on the source glass ignores taps and the target
  // glasses accept them.
  if (source) rt.settings().SetString(keys::kClicked, "clicked");
  Object* h = hand.get();
  if (!h) return;
  h->SetPosition(kHandAfterLift);
  if (!text) return;
  SetHint("Click to Move Fruit");
  if (MusicClass* m = MusicOf(music)) m->FruitUpSound();
}

void TutorialGlass::Drop(Component& owner) {
  Runtime& rt = owner.runtime();
  SettingsStore& s = rt.settings();
  Object* fruit = rt.FindByName(s.GetString(keys::kColliderName));
  if (fruit) {
    // The glass's content is read before the fruit moves, so the decision rests on what lay in the
    // glass before this drop.
    const std::size_t count = listCollider.size();
    Object* top = count ? listCollider.back().object() : nullptr;
    Body* body = fruit->Get<Body>();
    const bool accepted = DropAccepted(*fruit, count, top);
    if (accepted) fruit->SetPosition(TutorialLiftPoint(owner.object()));
    // Gravity returns even for a refused drop: the fruit then falls from where it was hanging
    // instead of from above this glass.
    if (body) body->SetGravityScale(20);
    if (accepted && count > 0) {
      // A fruit dropped onto its own kind is the tutorial's lesson: it is won.
      Show(hand, false);
      SetHint("");
      Show(canvasSuccess, true);
      Show(canvasButton, false);
      Show(particleConfetti, true);
      s.Clear(keys::kRepeat);
      if (MusicClass* m = MusicOf(music)) m->WinSound();
    } else {
      if (MusicClass* m = MusicOf(music)) m->FruitUpSound();
    }
  }
  // Cleared even when no fruit was found, so the next tap on a target glass starts with a lift.
  s.SetInt(keys::kOnMove, 0);
  s.Clear(keys::kColliderName);
}

// ---------------------------------------------------------------- the scripts

template <bool kSource>
void TutorialScript<kSource>::BeforeFirstFrame() {
  if constexpr (!kSource) {
    glass.Start(*this);
  } else {
    // The source glass also does the scene-wide setup: world gravity, the ad service, and clearing
    // the clicked flag, which keeps the target glasses idle until the first lift.
    Runtime& rt = runtime();
    gameId = Config(rt).adsGameId;
    rt.physics().SetGravity({0, -15});
    rt.ads().Initialize(gameId, testMode);
    glass.listCollider.clear();
    rt.settings().SetInt(keys::kOnMove, 0);
    rt.settings().Clear(keys::kClicked);
    Show(glass.particle, false);
    Show(glass.canvasSuccess, false);
    Show(glass.particleConfetti, false);
    glass.music = rt.FindWithTag(kMusicTag);
  }
}

template <bool kSource>
void TutorialScript<kSource>::Tapped() {
  SettingsStore& s = runtime().settings();
  // As in the levels: a glass waits while a fruit falls into it, so that a lift does not
  // take a fruit from under the ones still falling in.
  if (FruitOnItsWay(object(), glass.listCollider)) return;
  if constexpr (kSource) {
    if (runtime().PointerOverScreenElement() || s.GetString(keys::kClicked) == "clicked") return;
    glass.Lift(*this, true);
  } else {
    if (glass.OverScreenElement(*this) || s.GetString(keys::kClicked) != "clicked") return;
    if (s.GetInt(keys::kOnMove) == 1) {
      glass.Drop(*this);
    } else {
      glass.Lift(*this, false);
    }
  }
}

template <bool kSource>
void TutorialScript<kSource>::LoadLevel() {
  if constexpr (!kSource) {
    MusicClass* m = MusicOf(glass.music);
    if (!m) return;
    m->ButtonSound();
  }
  runtime().LoadScene("level2");
}

// The member templates are defined in this source file, so both variants are instantiated here;
// without these lines other files that use them would not link.
template class TutorialScript<true>;
template class TutorialScript<false>;

}  // namespace fg
