#pragma once
// The advertising service: rewarded placements that are loaded, become ready, and are
// shown; every registered listener hears of every placement. Listeners are never removed.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fg {

class Runtime;

enum class AdResult { Failed, Skipped, Finished };
const char* ToString(AdResult result);

class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdReady(const std::string& placement) = 0;
  virtual void OnAdError(const std::string& message) = 0;
  virtual void OnAdStart(const std::string& placement) = 0;
  virtual void OnAdFinish(const std::string& placement, AdResult result) = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Registers a listener; it hears OnAdReady for every placement that is already ready.
  void AddListener(std::shared_ptr<AdListener> listener);
  virtual void Load(const std::string& placement) = 0;
  virtual void Show(const std::string& placement) = 0;
  virtual bool IsReady(const std::string& placement) const { return ready_.count(placement) != 0; }
  // Called once per frame on the game thread; callbacks are made from here.
  virtual void Update(float dt) {}

  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  int initializeCount() const { return initializeCount_; }
  std::size_t listenerCount() const { return listeners_.size(); }
  const std::vector<std::string>& loadRequests() const { return loads_; }
  const std::vector<std::string>& showRequests() const { return shows_; }

 protected:
  void RecordInitialize(const std::string& gameId, bool testMode);
  void MarkReady(const std::string& placement);
  void ReportError(const std::string& message);
  void ReportStart(const std::string& placement);
  void ReportFinish(const std::string& placement, AdResult result);

  std::vector<std::string> loads_;
  std::vector<std::string> shows_;
  std::set<std::string> ready_;

 private:
  std::vector<std::shared_ptr<AdListener>> listeners_;
  std::string gameId_;
  bool testMode_ = false;
  bool initialized_ = false;
  int initializeCount_ = 0;
};

// A double for tests: loads and shows are recorded; the test decides what happens, and every
// callback is made at once, from the call that causes it.
//
// Like the game's own service, a show of a ready placement uses it up and reports OnAdStart,
// a show of a placement that is not ready reports only OnAdFinish(placement, Failed), and a
// placement whose show has ended is ready again: Finish() of a placement that a show used up
// reports the end, then OnAdReady at once (unless reloadAfterShow is cleared).
// The test ends a show that started with Finish().
class ScriptedAdService : public AdService {
 public:
  void Initialize(const std::string& gameId, bool testMode) override { RecordInitialize(gameId, testMode); }
  void Load(const std::string& placement) override;
  void Show(const std::string& placement) override;

  // When set, a load makes its placement ready at once (a placement already ready is not
  // announced again).
  bool readyOnLoad = false;
  // When cleared, a shown placement stays used up until the test makes it ready again.
  bool reloadAfterShow = true;

  void MakeReady(const std::string& placement) { MarkReady(placement); }
  void Error(const std::string& message) { ReportError(message); }
  // Ends the show that is running (or any placement) with a result.
  void Finish(const std::string& placement, AdResult result);
  void Start(const std::string& placement) { ReportStart(placement); }

 private:
  std::set<std::string> shown_;  // used up by a show that has not been finished
};

}  // namespace fg
