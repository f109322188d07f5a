/*
 * Gathers what makes this program the game into one GameSetUp: component classes, level scenes,
 * command-line options, and names for the window and the preferences. TheGame stores functions
 * rather than calling most of them, so registration and scene opening wait until the holder of the
 * GameSetUp runs them with a Runtime. The level dump takes another path: its option's parser
 * leaves the text in AppOptions::game, and runInstead later looks for that entry.
 */
#include "app/game.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "app/level_dump.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "play/arrangement.h"
#include "play/check_success.h"
#include "play/glass_trigger.h"
#include "play/level_scenes.h"
#include "play/level_setup.h"
#include "play/music_class.h"
#include "play/navigation.h"
#include "play/theme_pictures.h"
#include "play/time_limit.h"
#include "play/tutorial.h"
#include "play/undo_system.h"
#include "screens/canvas_start_controller.h"
#include "screens/end_screens.h"
#include "screens/theme.h"
#include "sdl/command_line.h"

namespace fg {

void RegisterGameComponents(Registry& r) {
  r.Add<MusicClass>("MusicClass");
  r.Add<LoadingSplash>("LoadingSplash");
  r.Add<NavigationController>("NavigationController");
  RegisterBoards(r);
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
  runtime.SetView(kGameView);
  RegisterGameComponents(runtime.registry());
  AddLevelScenes(runtime);
}

namespace {
// The level of a scene named "Level<N>", N without leading zeros; nothing for other names.
std::optional<int> LevelOfScene(const std::string& scene) {
  // "Level101" gives 101. No upper limit is checked, so "Level9999" gives 9999 whether or not such
  // a level exists.
  const std::string prefix = "Level";
  // The <= also refuses the bare "Level", so at least one character is left for the look at *first
  // below.
  if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char* first = scene.data() + prefix.size();
  const char* last = scene.data() + scene.size();
  // Besides "Level0" and "Level007" this refuses "Level-5", whose minus sign from_chars would
  // accept.
  if (*first < '1' || *first > '9') return std::nullopt;
  int level = 0;
  auto [end, error] = std::from_chars(first, last, level);
  // A number too large for int sets error; trailing text, as in "Level12b", stops the parse early
  // and leaves end short of last.
  if (error != std::errc() || end != last) return std::nullopt;
  return level;
}
}  // namespace

// Stands in for the start-up scene when another scene is opened first: makes the music and the ads
// manager, then sets the flags that depend on the level number.
void OpenDirectly(Runtime& runtime, const std::string& scene) {
  if (scene == kStartupScene) return;  // it makes them itself
  EnsureMusic(runtime);
  bool haveAdsManager = false;
  // The visit goes on after a find, so the earlier result is or-ed in; otherwise a later object
  // without the component would clear it.
  runtime.ForEachObject([&](Object& o) { haveAdsManager = haveAdsManager || o.Get<AdsManager>() != nullptr; });
  if (!haveAdsManager) {
    Object* manager = runtime.CreateObject("Ads Manager");
    runtime.SurviveLoads(*manager);  // its own start steps do so too, after the scene opens
    manager->Add<AdsManager>();
  }
  // A scene whose name is not that of a level leaves these settings as they are.
  if (std::optional<int> level = LevelOfScene(scene)) SetDigitCountFlagsOfLevel(runtime.settings(), *level);
}

LocalAdLook GameAdLook() { return {"Fruit/fruit1", "panel/board", "button/orange"}; }

namespace {

// The game's own options: how the rewarded videos end, and the level dump.
std::vector<GameOption> GameOptions() {
  // The entries are filled by position, so their order must follow GameOption's fields. Each
  // parser returns an empty string when it takes the value, otherwise the words that say what it
  // takes.
  return {
      {"--ads", "finish|skip|fail|never", "how every rewarded video ends", kAdsVariable, "--headless", {},
       [](AppOptions& o, const std::string& v) {
         o.ads = ParseAdBehaviour(v);
         return o.ads ? std::string() : "takes finish, skip, fail, never or normal (not \"" + v + "\")";
       }},
      {"--dump-level", "N|all", "prints what level N's scene (each level's) creates at its start, as JSON lines", "",
       "--help", {"--seed", "--assets"},
       [](AppOptions& o, const std::string& v) {
         int n = 0;
         // n serves only this check: "0" and "abc" are refused, while the text itself is what gets
         // stored.
         if (v != "all" && !(ReadWholeNumber(v, n) && n >= 1))
           return "takes a level number or \"all\" (not \"" + v + "\")";
         o.game[kDumpLevelOption] = v;
         if (!o.seed) o.seed = 1;  // a dump is seeded with 1 unless told (RunLevelDump: --seed 0 too)
         return std::string();
       }},
  };
}

}  // namespace

GameSetUp TheGame() {
  GameSetUp game;
  game.prepare = StartReadingLevels;
  game.setUp = SetUpGame;
  game.startupScene = kStartupScene;
  game.openDirectly = OpenDirectly;
  game.options = GameOptions();
  game.usageNote = "--dump-level goes only with --seed and --assets; the seed is 1 unless given.\n";
  // An empty result means no dump was asked for; otherwise the dump's own result is handed back.
  game.runInstead = [](const AppOptions& options) -> std::optional<int> {
    if (!options.game.count(kDumpLevelOption)) return std::nullopt;
    return RunLevelDump(options);
  };
  game.programName = kProgramName;
  game.version = FG_VERSION;
  game.title = "Fruitglass";
  game.windowIcon = "window_icon";
  game.preferenceOrg = "fruitglass";
  game.preferenceApp = "fruitglass";
  game.adsVariable = kAdsVariable;
  game.assetsVariable = kAssetsVariable;
  game.adLook = GameAdLook();
  return game;
}

}  // namespace fg
