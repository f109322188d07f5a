// Renders the screens a player sees at chosen moments of play, headless, into PNG files:
//   fruitglass_shots OUTPUT_DIR
// It takes no options: --help prints its usage, any other argument that starts with '-'
// is refused with it.
// Used to look at the game without a window.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "play/glass_trigger.h"
#include "play/navigation.h"
#include "play/time_limit.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_renderer.h"
#include "shot_runtime.h"
#include "solver.h"

namespace fg {
namespace {

class Shots {
 public:
  explicit Shots(std::filesystem::path dir) : dir_(std::move(dir)) {}

  void Begin(const std::string& scene, const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    rt_ = ShotRuntime(settings);
    rt_->OpenScene(scene);
    rt_->RunFrames(1);
  }
  Runtime& rt() { return *rt_; }
  void Shot(const std::string& name) {
    const auto file = dir_ / (name + ".png");
    std::printf("%s %s\n", SaveScreenshot(*rt_, file) ? "wrote" : "FAILED", file.string().c_str());
  }
  void TapElement(Object* o) {
    if (!o) return;
    Rect r = o->ScreenRect();
    rt_->Tap(r.x + r.w / 2, r.y + r.h / 2);
  }
  // Taps a screen element found by name, or a theme button by tag, and lets a frame pass.
  void TapNamed(const std::string& name) {
    TapElement(rt_->FindByName(name));
    rt_->RunFrames(1);
  }
  void TapTagged(const std::string& tag) {
    TapElement(rt_->FindWithTag(tag));
    rt_->RunFrames(1);
  }
  void Start() {
    if (auto* nav = FindNavigation(*rt_)) TapElement(nav->startScreen()->child(4));
    rt_->RunSeconds(3);
  }
  std::vector<Object*> Glasses() {
    std::vector<Object*> out;
    rt_->ForEachObject([&](Object& o) {
      if (o.Get<glasstrigger>()) out.push_back(&o);
    });
    return out;
  }
  void TapGlass(Object* g) { rt_->TapWorld({g->position().x, g->position().y}); }
  // Plays the first `count` moves of a solution of the board as it lies.
  void Play(int count) {
    auto glasses = Glasses();
    std::vector<std::vector<std::string>> names;
    for (Object* g : glasses) {
      std::vector<std::string> kinds;
      for (Object* f : g->Get<glasstrigger>()->Fruits()) kinds.push_back(f ? f->tag() : "?");
      names.push_back(kinds);
    }
    auto solution = test::Solve(test::StateFromNames(names));
    if (!solution) return;
    for (int i = 0; i < count && i < static_cast<int>(solution->size()); ++i) {
      TapGlass(glasses[(*solution)[i].from]);
      rt_->RunFrames(6);
      TapGlass(glasses[(*solution)[i].to]);
      rt_->RunSeconds(0.8);
    }
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Runtime> rt_;
};

}  // namespace
}  // namespace fg

int main(int argc, char** argv) {
  using namespace fg;
  UsePlatform(SdlPlatform());
  const char* usage =
      "usage: fruitglass_shots OUTPUT_DIR\n"
      "renders chosen moments of play headless into PNG files in OUTPUT_DIR (made if missing);\n"
      "it takes no options (a folder whose name starts with '-' is given as ./-NAME)\n";
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help" || arg == "-h") {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 2 || arg.empty() || arg[0] == '-') {
    if (argc == 2 && !arg.empty()) std::fprintf(stderr, "fruitglass_shots: unknown option \"%s\"\n", argv[1]);
    std::fputs(usage, stderr);
    return 2;
  }
  SetLogQuiet(true);
  std::filesystem::create_directories(argv[1]);
  Shots s(argv[1]);

  s.Begin("Level10");
  s.Shot("level10-reveal");
  s.rt().RunSeconds(0.7);
  s.Shot("level10-before-play");
  s.Start();
  s.Shot("level10-settled");

  s.Begin("Level101");
  s.Start();
  s.Play(14);
  s.TapGlass(s.Glasses()[3]);
  s.rt().RunFrames(10);
  s.Shot("level101-midgame-lifted");

  s.Begin("Level1");
  s.rt().RunSeconds(2);
  s.Shot("tutorial-start");
  s.rt().TapWorld({-7.5f, -6});
  s.rt().RunFrames(10);
  s.Shot("tutorial-lifted");
  s.rt().TapWorld({7.5f, -6});
  s.rt().RunSeconds(1.2);
  s.Shot("tutorial-success");

  s.Begin("Level3");
  s.Start();
  if (Object* t = s.rt().FindWithTag("Timer")) FindTimeLimit(*t)->timeLeft = 0.01f;
  s.rt().RunFrames(3);
  s.Shot("level3-save-me");
  s.rt().RunSeconds(5.2);
  s.Shot("level3-failed");

  s.Begin("Level3");
  s.Start();
  s.Play(100);
  s.rt().RunSeconds(1.5);
  s.Shot("level3-success");

  s.Begin("Level31", {{"fruitTag", "fruit3"}, {"bgTag", "background2"}});
  s.Start();
  s.Play(6);
  s.Shot("level31-skin-fruit3-background2");

  s.Begin("Level6");
  s.Shot("level6-rate-prompt");

  // The theme scene: both pages, a preview, and a choice carried back into the level the player
  // came from (level 31, so past level 10), with the level-50 set and one background unlocked.
  s.Begin("Theme",
          {{"level50", "true"}, {"AdsBg2", "true"}, {"lastToTheme", "Level31"}, {"isLevel10", "true"}});
  s.Shot("theme-fruits");
  s.TapNamed("Background Tab");
  s.Shot("theme-backgrounds");
  if (Object* bg = s.rt().FindWithTag("background4")) s.TapElement(bg->child(3));  // its "View" button
  s.rt().RunFrames(1);
  s.Shot("theme-preview");
  s.TapNamed("Back Button");
  s.TapTagged("background2");
  s.TapNamed("Fruit Tab");
  s.TapTagged("fruit6");
  std::printf("chosen: fruitTag=%s bgTag=%s\n", s.rt().settings().GetString("fruitTag", "").c_str(),
              s.rt().settings().GetString("bgTag", "").c_str());
  s.TapNamed("Close Button");
  s.rt().RunFrames(1);
  s.rt().RunSeconds(0.7);
  s.Shot("level-after-theme");
  s.Start();
  s.Play(6);
  s.Shot("level-after-theme-play");
  return 0;
}
