#pragma once
// Takes back lifts of fruits, newest first, one per press of the undo button, against an
// allowance kept across levels; a rewarded video refills the allowance. Also owns the
// clock's pause flag "isShowingAdsUndo".
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "play/placements.h"

namespace fg {

class UndoSystem : public Component, public AdListener {
 public:
  // One lift: where the fruit lay, its gravity scale and its own active flag.
  struct setting {
    explicit setting(Object* fruit);
    void Restore();
    ObjectRef Obj;
    Vec3 Pos;
    float scale = 1;
    bool Deleted = true;
  };

  std::vector<setting> UndoList;
  ObjectRef adsIcon;
  ObjectRef undoCount;
  ObjectRef music;

  UndoSystem();
  void Describe(Fields& f) override;
  void BeforeFirstFrame() override;

  void AddUndo(Object* fruit);
  void Undo();

  void OnAdReady(const std::string& placement) override;
  void OnAdError(const std::string& message) override {}
  void OnAdStart(const std::string& placement) override;
  void OnAdFinish(const std::string& placement, AdResult result) override;

  bool ready() const { return isReady; }
  static constexpr int kFullAllowance = 5;

 private:
  void ShowCount(int count);

  std::string gameId;
  std::string myPlacementId = placements::kUndo;
  bool testMode = false;
  bool isReady = false;
};

}  // namespace fg
