#include "play/undo_system.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/ad_messages.h"
#include "play/game_config.h"
#include "play/music_class.h"
#include "play/settings_keys.h"

namespace fg {
namespace {

// The allowance as stored, held to 0..5: the settings file may carry any integer (an older
// version's, or edited by hand), and nothing below may count past the full allowance or
// wrap around below zero.
int StoredAllowance(SettingsStore& settings) {
  return std::clamp(settings.GetInt("currentClickedUndo", UndoSystem::kFullAllowance), 0, UndoSystem::kFullAllowance);
}

}  // namespace

UndoSystem::setting::setting(Object* fruit) : Obj(fruit) {
  if (!fruit) return;
  Pos = fruit->position();
  if (Body* b = fruit->Get<Body>()) scale = b->GravityScale();
  Deleted = fruit->activeSelf();
}

void UndoSystem::setting::Restore() {
  Object* fruit = Obj.get();
  if (!fruit) return;
  fruit->SetPosition(Pos);
  if (Body* b = fruit->Get<Body>()) b->SetGravityScale(scale);
  fruit->SetActive(Deleted);
}

UndoSystem::UndoSystem() { Expose("Undo", [this] { Undo(); }); }

void UndoSystem::Describe(Fields& f) {
  f.Field("adsIcon", adsIcon);
  f.Field("undoCount", undoCount);
}

void UndoSystem::ShowCount(int count) {
  if (Object* o = undoCount.get())
    if (Text* t = o->Get<Text>()) t->text = std::to_string(count);
}

void UndoSystem::BeforeFirstFrame() {
  Runtime& rt = runtime();
  gameId = Config(rt).adsGameId;
  music = rt.FindWithTag(kMusicTag);
  if (Object* icon = adsIcon.get()) icon->SetActive(false);
  UndoList.clear();
  rt.settings().SetString(keys::kShowingAdsUndo, "false");
  const int count = StoredAllowance(rt.settings());
  ShowCount(count);
  if (count == 0)
    if (Object* icon = adsIcon.get()) icon->SetActive(true);
  rt.ads().AddListener(object().Share(this));
  rt.ads().Initialize(gameId, testMode);
}

void UndoSystem::AddUndo(Object* fruit) { UndoList.emplace_back(fruit); }

void UndoSystem::Undo() {
  Runtime& rt = runtime();
  const int count = StoredAllowance(rt.settings());
  if (count == 0) {
    if (isReady) rt.ads().Show(myPlacementId);
    return;
  }
  if (count == 1)
    if (Object* icon = adsIcon.get()) icon->SetActive(true);
  if (UndoList.empty()) return;
  MusicClass* sound = MusicOf(music);
  if (!sound) return;
  sound->FruitUpSound();
  UndoList.back().Restore();
  UndoList.pop_back();
  rt.settings().SetInt(keys::kOnMove, 0);
  ShowCount(count - 1);
  rt.settings().SetInt("currentClickedUndo", count - 1);
}

void UndoSystem::OnAdReady(const std::string& placement) {
  if (placement == myPlacementId) isReady = true;
}

void UndoSystem::OnAdStart(const std::string&) { runtime().settings().SetString(keys::kShowingAdsUndo, "true"); }

void UndoSystem::OnAdFinish(const std::string& placement, AdResult result) {
  if (result == AdResult::Failed) LogWarning(kAdFailedWarning);
  // Whatever the result, a video that has ended no longer pauses the level clock: a
  // skipped or failed one must not freeze it for the rest of the level.
  runtime().settings().SetString(keys::kShowingAdsUndo, "false");
  if (result != AdResult::Finished || placement != myPlacementId) return;
  // The listener of an earlier scene changes only the settings: its objects are gone.
  if (Object* icon = adsIcon.get()) icon->SetActive(false);
  runtime().settings().SetInt("currentClickedUndo", kFullAllowance);
  ShowCount(kFullAllowance);
}

}  // namespace fg
