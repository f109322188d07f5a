/*
 * Runs a level's countdown, from the first frame to a solve, a failure or a continue earned by a
 * video. Start looks up what the clock needs, and Frame then counts down, watches for the solve
 * and, once time is up, opens the save-me window. ContinueGame asks for the video and OnAdFinish
 * either restores the full time or ends the level. The flags onetime, continueTaken_ and
 * isFailedShow keep these steps from being repeated by later frames.
 */
#include "play/time_limit.h"

#include <cmath>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/ad_messages.h"
#include "play/check_success.h"
#include "play/game_config.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/settings_keys.h"
#include "play/undo_system.h"

namespace fg {
namespace {
NavigationController* NavOf(const ObjectRef& background) {
  Object* bg = background.get();
  return bg ? bg->Get<NavigationController>() : nullptr;
}
}  // namespace

void TimeLimit::Start(Component& owner) {
  Runtime& rt = owner.runtime();
  gameId = Config(rt).adsGameId;
  background = rt.FindWithTag("background");
  music = rt.FindWithTag(kMusicTag);
  rt.ads().Initialize(gameId, testMode);
  // Keeps the full limit before any frame reduces it; a finished continue video restores this
  // value.
  saveTimeLeft = timeLeft;
  countDown = owner.object().Get<Text>();
  rt.ForEachObject([&](Object& o) {
    // The first object with a check wins. Returning early just skips the remaining objects, as the
    // walk itself goes on.
    if (checkOwner_) return;
    if (const SolvedCheck* check = SolvedCheckOf(o)) {
      checkOwner_ = &o;
      check_ = check;
    }
  });
}

void TimeLimit::Frame(Component& owner) {
  Runtime& rt = owner.runtime();
  const float dt = rt.deltaTime();
  Text* text = countDown.get();
  const SettingsStore& settings = rt.settings();
  // The setting is read again only when the store's change counter has moved, which saves a text
  // lookup in each frame. Any stored value other than "false" stops the clock.
  if (!adsUndoKnown_ || adsUndoAt_ != settings.changes()) {
    adsUndoShowing_ = settings.GetString(keys::kShowingAdsUndo, "false") != "false";
    adsUndoAt_ = settings.changes();
    adsUndoKnown_ = true;
  }
  if (!adsUndoShowing_) timeLeft -= dt;
  // Truncation drops the fraction, so 9.8 seconds show as 9.
  if (text) text->text = std::to_string(static_cast<long long>(std::trunc(timeLeft)));
  // The check resets the kind keys in the frame of the solve, so a clock that runs after
  // it in that frame learns of the solve from the check itself.
  if (!solved_) {
    // check_ is a plain pointer, so it is used only while checkOwner_ still refers to a living
    // object.
    const SolvedCheck* check = checkOwner_ ? check_ : nullptr;
    solved_ = watch_.Solved(rt.settings(), board_) || (check && check->solved());
  }
  if (solved_) {
    if (text) text->text.clear();
    // Set again in each frame after the solve. At exactly 0 neither the expiry nor the warning
    // branch below applies, so a solved level cannot fail.
    timeLeft = 0;
    if (MusicClass* m = MusicOf(music)) m->CountDownSoundUnder10Stop();
  }
  if (timeLeft < 0) {
    if (text) text->text.clear();
    // While a continue video is pending, the save-me window stands still and cannot end the level.
    if (!continueTaken_) {
      if (!onetime) {
        ShowCanvasSaveMe(owner);
        onetime = true;
      }
      // Counts from the first expired frame up to kSaveMeWindow.
      timeLeftSaveMe += dt;
      if (timeLeftSaveMe >= kSaveMeWindow) {
        timeLeft = 0;
        HideCanvasSaveMe(owner);
        // Later frames come through here again, because the window time stays past its limit; the
        // flag keeps the failure from being announced twice.
        if (!isFailedShow) {
          GameOver(owner);
          isFailedShow = true;
        }
      }
    }
  }
  if (timeLeft > 0 && timeLeft < kWarningSeconds) {
    if (text) text->color = Color::Red();
    // The sound is started on entering the warning range, not restarted in each frame of it.
    if (!isCountDownSound) {
      if (MusicClass* m = MusicOf(music)) m->CountDownSoundUnder10();
      isCountDownSound = true;
    }
  }
  if (timeLeft < 0)
    if (MusicClass* m = MusicOf(music)) m->CountDownSoundUnder10Stop();
}

void TimeLimit::ContinueGame(Component& owner) {
  if (board_ == Board::Base) LogInfo("klik berhasil!!");
  // Ignored until the placement has reported ready, and while an earlier request is still open.
  if (!isReady || continueTaken_) return;
  HideCanvasSaveMe(owner);
  timeLeft = 0;
  // Set before Show, so that a result arriving during the call is already recognized as belonging
  // to this request.
  continueTaken_ = true;
  owner.runtime().ads().Show(myPlacementId);
}

void TimeLimit::ShowCanvasSaveMe(Component&) {
  if (NavigationController* nav = NavOf(background)) nav->ShowCanvasSaveMe();
}
void TimeLimit::HideCanvasSaveMe(Component&) {
  if (NavigationController* nav = NavOf(background)) nav->HideCanvasSaveMe();
}
void TimeLimit::GameOver(Component&) {
  if (NavigationController* nav = NavOf(background)) nav->GameOver();
}

void TimeLimit::OnAdReady(const std::string& placement) {
  if (placement == myPlacementId) isReady = true;
}

// Handles results for all placements, and continueTaken_ tells whether this clock asked for the
// video. A failed video logs a warning whichever placement it was for.
void TimeLimit::OnAdFinish(Component& owner, const std::string& placement, AdResult result) {
  if (result == AdResult::Failed) LogWarning(kAdFailedWarning);
  if (placement != myPlacementId || !continueTaken_) {
    // Another placement, or a continue that a clock of an earlier scene did not ask for.
    if (result == AdResult::Finished && placement == myPlacementId) {
      owner.runtime().settings().SetString(keys::kShowingAdsUndo, "false");
    }
    return;
  }
  continueTaken_ = false;
  if (result == AdResult::Finished) {
    owner.runtime().settings().SetString(keys::kShowingAdsUndo, "false");
    // Clearing the window time and onetime lets the save-me screen open afresh if the restored
    // time runs out too. A limit of 120 seconds starts again at 120.
    timeLeftSaveMe = 0;
    onetime = false;
    timeLeft = saveTimeLeft;
    if (Text* text = countDown.get()) text->color = Color::White();
    return;
  }
  // A continue that was skipped or failed ends the level at once.
  timeLeft = 0;
  // A level solved in the meantime must not get the failed screen, and one that has already failed
  // must not get it twice.
  if (!isFailedShow && !solved_) {
    GameOver(owner);
    isFailedShow = true;
  }
}

// Tries the timer class of each board in turn and returns the clock inside the first one found,
// which lives only as long as its component.
TimeLimit* FindTimeLimit(const Object& o) {
  if (auto* t = o.Get<Timer>()) return &t->clock;
  if (auto* t = o.Get<TimerLv3>()) return &t->clock;
  if (auto* t = o.Get<TimerLv5>()) return &t->clock;
  if (auto* t = o.Get<TimerLv10>()) return &t->clock;
  if (auto* t = o.Get<TimerLv31>()) return &t->clock;
  if (auto* t = o.Get<TimerLv101>()) return &t->clock;
  return nullptr;
}

// Each board has a timer and a save-me controller registered under the same suffix, so a new board
// needs an entry in both groups and in FindTimeLimit.
void RegisterTimeLimits(Registry& r) {
  r.Add<Timer>("Timer");
  r.Add<TimerLv3>("TimerLv3");
  r.Add<TimerLv5>("TimerLv5");
  r.Add<TimerLv10>("TimerLv10");
  r.Add<TimerLv31>("TimerLv31");
  r.Add<TimerLv101>("TimerLv101");
  r.Add<CanvasSaveMeController>("CanvasSaveMeController");
  r.Add<CanvasSaveMeControllerLv3>("CanvasSaveMeControllerLv3");
  r.Add<CanvasSaveMeControllerLv5>("CanvasSaveMeControllerLv5");
  r.Add<CanvasSaveMeControllerLv10>("CanvasSaveMeControllerLv10");
  r.Add<CanvasSaveMeControllerLv31>("CanvasSaveMeControllerLv31");
  r.Add<CanvasSaveMeControllerLv101>("CanvasSaveMeControllerLv101");
}

}  // namespace fg
