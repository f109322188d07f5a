#include "app/game.h"

#include "app/level_dump.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "play/check_success.h"
#include "play/glass_trigger.h"
#include "play/level_scenes.h"
#include "play/level_setup.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/undo_system.h"
#include "play/theme_pictures.h"
#include "play/time_limit.h"
#include "play/tutorial.h"
#include "screens/canvas_start_controller.h"
#include "screens/end_screens.h"
#include "screens/theme.h"

namespace fg {

void RegisterGameComponents(Registry& r) {
  r.Add<MusicClass>("MusicClass");
  r.Add<LoadingSplash>("LoadingSplash");
  r.Add<NavigationController>("NavigationController");
  RegisterLevelSetup(r);
  r.Add<glasstrigger>("glasstrigger");
  r.Add<UndoSystem>("UndoSystem");
  r.Add<CheckSuccess>("CheckSuccess");
  r.Add<CheckSuccessLv3>("CheckSuccessLv3");
  r.Add<CheckSuccessLv5>("CheckSuccessLv5");
  r.Add<CheckSuccessLv10>("CheckSuccessLv10");
  r.Add<CheckSuccessLv31>("CheckSuccessLv31");
  r.Add<CheckSuccessLv101>("CheckSuccessLv101");
  r.Add<CanvasStartController>("CanvasStartController");
  RegisterTimeLimits(r);
  r.Add<InitBgFruit>("InitBgFruit");
  r.Add<glasstriggerfirst>("glasstriggerfirst");
  r.Add<glasstriggerfirst1>("glasstriggerfirst1");
  r.Add<CanvasSuccessController>("CanvasSuccessController");
  r.Add<CanvasSuccessControllerLv400>("CanvasSuccessControllerLv400");
  r.Add<CanvasFailedController>("CanvasFailedController");
  r.Add<CanvasReviewController>("CanvasReviewController");
  r.Add<ConfettiController>("ConfettiController");
  r.Add<AdsManager>("AdsManager");
  RegisterThemeComponents(r);
}

void SetUpGame(Runtime& runtime) {
  RegisterGameComponents(runtime.registry());
  AddLevelScenes(runtime);
}

GameSetUp TheGame() { return {SetUpGame, kStartupScene, EnsureMusic, RunLevelDump}; }

}  // namespace fg
