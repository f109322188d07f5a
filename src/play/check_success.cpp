/*
 * Decides from the kind keys in the settings whether a board is solved, and reacts to it. Start
 * creates the success screen and the confetti hidden and sets the keys to 0. Frame then asks the
 * watch, which repeats the key lookup only when its inputs changed, and on the first solved frame
 * swaps the screens and resets the keys.
 */
#include "play/check_success.h"

#include "engine/runtime.h"
#include "play/navigation.h"
#include "play/settings_keys.h"

namespace fg {

bool BoardSolved(const SettingsStore& settings, Board board) {
  for (FruitKind k : KindsOf(board))
    if (settings.GetInt(std::string(KindTag(k))) != 1) return false;
  return true;
}

bool BoardSolvedWatch::Solved(const SettingsStore& settings, Board board) {
  // settings_ starts as null, so the first call always does the full check.
  if (settings_ != &settings || changes_ != settings.changes() || board_ != board) {
    settings_ = &settings;
    changes_ = settings.changes();
    board_ = board;
    solved_ = BoardSolved(settings, board);
  }
  return solved_;
}

const SolvedCheck* SolvedCheckOf(const Object& o) {
  const auto* c = o.Get<CheckSuccessComponent>();
  return c ? &c->check : nullptr;
}

void SolvedCheck::Describe(Fields& f) {
  f.Field("canvasButton", canvasButton);
  f.Field("canvasSuccess", canvasSuccess);
  f.Field("particleConfetti", particleConfetti);
}

void SolvedCheck::ResetKeys(Component& owner) const {
  for (FruitKind k : KindsOf(board_)) owner.runtime().settings().SetInt(std::string(KindTag(k)), 0);
}

void SolvedCheck::Start(Component& owner) {
  Runtime& rt = owner.runtime();
  canvasSaveMe = rt.FindWithTag("Canvas SaveMe");
  const Vec3 here = owner.object().position();
  cSuccess = rt.Instantiate(canvasSuccess, here);
  pConfetti = rt.Instantiate(particleConfetti, here);
  if (Object* o = cSuccess.get()) o->SetActive(false);
  if (Object* o = pConfetti.get()) o->SetActive(false);
  // A key still at 1 from earlier play would otherwise count towards this board.
  ResetKeys(owner);
}

void SolvedCheck::Frame(Component& owner) {
  Runtime& rt = owner.runtime();
  if (!watch_.Solved(rt.settings(), board_)) return;
  // The screens change once only. Full glasses can set the keys to 1 again after the reset below,
  // which makes later frames solved too.
  if (!isLoaded) {
    if (Object* o = cSuccess.get()) o->SetActive(true);
    if (Object* o = pConfetti.get()) o->SetActive(true);
    if (Object* o = canvasButton.get()) o->SetActive(false);
    if (Object* o = canvasSaveMe.get()) o->SetActive(false);
    // A board solved while the save-me window runs closes it and its warning sound.
    if (NavigationController* nav = FindNavigation(rt))
      if (Object* saveMe = nav->saveMeScreen(); saveMe && saveMe->activeSelf()) nav->HideCanvasSaveMe();
    rt.settings().Clear(keys::kRepeat);
    ResetKeys(owner);
    isLoaded = true;
  }
  // Outside the isLoaded block, so it runs in each solved frame: level 12 stores "Level13". A
  // scene that yields no number leaves the stored level alone.
  if (auto n = ParseLevelNumber(rt.activeScene(), rt.settings()))
    rt.settings().SetString(keys::kLevelNow, "Level" + std::to_string(*n + 1));
}

}  // namespace fg
