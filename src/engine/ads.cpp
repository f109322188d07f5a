/*
 * Keeps the bookkeeping that ad services share, passes their events to the registered listeners,
 * and builds a scripted service on top. A placement enters the ready set through MarkReady and
 * leaves it in the scripted Show; Finish then reports the end and may make it ready again.
 * Callbacks run inside the call that raises the event.
 */
#include "engine/ads.h"

namespace fg {

const char* ToString(AdResult result) {
  switch (result) {
    case AdResult::Failed: return "Failed";
    case AdResult::Skipped: return "Skipped";
    case AdResult::Finished: return "Finished";
  }
  return "?";
}

void AdService::AddListener(std::shared_ptr<AdListener> listener) {
  if (!listener) return;
  listeners_.push_back(listener);
  for (const std::string& placement : ready_) listener->OnAdReady(placement);
}

void AdService::RecordInitialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  initialized_ = true;
  ++initializeCount_;
}

void AdService::MarkReady(const std::string& placement) {
  // The placement is in the set before anyone is called, so a listener added from a callback,
  // absent from the copy below, still hears of it through AddListener.
  ready_.insert(placement);
  auto listeners = listeners_;  // a callback may register another listener
  for (auto& l : listeners) l->OnAdReady(placement);
}

void AdService::ReportError(const std::string& message) {
  auto listeners = listeners_;
  for (auto& l : listeners) l->OnAdError(message);
}

void AdService::ReportStart(const std::string& placement) {
  auto listeners = listeners_;
  for (auto& l : listeners) l->OnAdStart(placement);
}

void AdService::ReportFinish(const std::string& placement, AdResult result) {
  auto listeners = listeners_;
  for (auto& l : listeners) l->OnAdFinish(placement, result);
}

void ScriptedAdService::Load(const std::string& placement) {
  loads_.push_back(placement);
  if (readyOnLoad && !IsReady(placement)) MarkReady(placement);
}

void ScriptedAdService::Show(const std::string& placement) {
  shows_.push_back(placement);
  if (ready_.erase(placement) == 0) {
    ReportFinish(placement, AdResult::Failed);
    return;
  }
  shown_.insert(placement);
  ReportStart(placement);
}

void ScriptedAdService::Finish(const std::string& placement, AdResult result) {
  const bool reload = shown_.erase(placement) != 0 && reloadAfterShow;
  ReportFinish(placement, result);
  // A listener may have loaded the placement again during OnAdFinish; the check keeps it from
  // being announced twice.
  if (reload && !IsReady(placement)) MarkReady(placement);
}

}  // namespace fg
