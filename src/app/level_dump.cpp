#include "app/level_dump.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "app/game.h"
#include "engine/fields.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "play/boards.h"
#include "play/music_class.h"
#include "play/settings_keys.h"
#include "sdl/game_setup.h"
#include "sdl/sdl_platform.h"

namespace fg {
namespace {

using Json = nlohmann::ordered_json;

// Finds the object-list field of a component by its name, as the component declares it.
class ListFieldReader : public FieldPicker {
 public:
  explicit ListFieldReader(std::string name) : name_(std::move(name)) {}
  using FieldPicker::Field;
  // Keeps the address of the component's own list and not a copy, so the result may be used only
  // while that component exists and its list stays in place.
  void Field(const char* name, std::vector<ObjectRef>& v) override {
    if (name_ == name) list = &v;
  }

  const std::vector<ObjectRef>* list = nullptr;

 private:
  std::string name_;
};

// The first component of that registered class on any object of the scene.
Component* FindComponent(const Runtime& runtime, const std::string& className) {
  Component* found = nullptr;
  runtime.ForEachObject([&](Object& o) {
    // The walk goes on after a match, so this test is what keeps the first component from being
    // replaced by a later one.
    if (!found) found = o.GetByName(className);
  });
  return found;
}

Json BoardOf(const Runtime& runtime) {
  Object* background = runtime.FindWithTag("background");
  if (!background) return nullptr;
  for (Board b : {Board::Base, Board::Lv3, Board::Lv5, Board::Lv10, Board::Lv31, Board::Lv101}) {
    const BoardInfo& info = Info(b);
    if (background->GetByName("InitGlass" + std::string(info.suffix))) return std::string(info.name);
  }
  return nullptr;
}

Json RevealOf(const Runtime& runtime, int level) {
  Component* reveal = FindComponent(runtime, "WaitActiveLv" + std::to_string(level));
  if (!reveal) return nullptr;
  std::optional<double> due = runtime.DueTime(*reveal, "ShowFruitGlass");
  return due ? DumpNumber(*due - runtime.time()) : Json();
}

Json CopiesOf(const Runtime& runtime) {
  Json out = Json::object();
  runtime.ForEachObject([&](Object& o) {
    if (!KindFromTag(o.tag())) return;
    const Vec3 p = o.position();
    out[o.name()] = {DumpNumber(p.x), DumpNumber(p.y), DumpNumber(p.z)};
  });
  return out;
}

Json FruitsOf(const Runtime& runtime, int level) {
  Component* setup = FindComponent(runtime, level == 2 ? std::string("InitFruit") : "InitFruitLv" + std::to_string(level));
  if (!setup) return nullptr;
  ListFieldReader reader("fruits");
  setup->Describe(reader);
  if (!reader.list) return nullptr;
  Json out = Json::array();
  for (const ObjectRef& ref : *reader.list) {
    const Object* f = ref.get();
    out.push_back(f ? Json(f->name()) : Json());
  }
  return out;
}

}  // namespace

nlohmann::ordered_json DumpNumber(double value) {
  const double rounded = std::round(value * 10000.0) / 10000.0;
  // A whole number as one (no "-0", no ".0"); any other as the shortest text that reads
  // back as the rounded value, which has at most four decimals.
  if (rounded == std::trunc(rounded) && std::fabs(rounded) < 1e15) return static_cast<std::int64_t>(rounded);
  return rounded;
}

std::string DumpLevel(Runtime& runtime, int level) {
  const std::string scene = "Level" + std::to_string(level);
  if (!runtime.catalog().HasScene(scene)) throw std::invalid_argument("no level " + std::to_string(level));
  EnsureMusic(runtime);

  // A milestone key that already reads "true" is emptied for the start, so that the
  // start's own write shows; it gets its "true" back when the start does not write it.
  SettingsStore& settings = runtime.settings();
  std::vector<std::string> wasTrue;
  for (const keys::Milestone& m : keys::kMilestones)
    if (settings.GetString(m.key) == "true") {
      wasTrue.emplace_back(m.key);
      settings.Clear(m.key);
    }

  runtime.OpenScene(scene);
  // The first frame with no time passing: every start step runs, the physics does not
  // step, so each copy is still at the point where the set-up created it (two copies
  // created at one point would otherwise push each other apart).
  runtime.Frame(0);

  Json milestone;
  for (const keys::Milestone& m : keys::kMilestones)
    if (settings.GetString(m.key) == "true" && milestone.is_null()) milestone = m.key;
  for (const std::string& key : wasTrue)
    if (settings.GetString(key) != "true") settings.SetString(key, "true");

  const Json dump = {{"level", level},
                     {"board", BoardOf(runtime)},
                     {"reveal", RevealOf(runtime, level)},
                     {"copies", CopiesOf(runtime)},
                     {"fruits", FruitsOf(runtime, level)},
                     {"milestone", milestone}};
  // A name that is no valid UTF-8 has each bad byte written as U+FFFD: the line stays JSON.
  return dump.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpAllLevels(Runtime& runtime) {
  std::string out;
  // Numbers the catalog lacks are passed over here, since DumpLevel would throw for them and end
  // the whole run.
  for (int level = 2; level <= 400; ++level)
    if (runtime.catalog().HasScene("Level" + std::to_string(level))) out += DumpLevel(runtime, level) + "\n";
  return out;
}

int RunLevelDump(const AppOptions& options) {
  SetLogQuiet(true);
  try {
    const PlatformInUse platform(SdlPlatform());
    RuntimeOptions runtimeOptions;
    runtimeOptions.headless = true;
    runtimeOptions.seed = options.seed ? options.seed : 1;
    runtimeOptions.assetDir = FindAssetDir(options.assetDir, kAssetsVariable);
    Runtime runtime(runtimeOptions);
    SetUpGame(runtime);
    const std::string& which = options.game.at(kDumpLevelOption);
    if (which == "all") {
      std::fputs(DumpAllLevels(runtime).c_str(), stdout);
    } else {
      std::printf("%s\n", DumpLevel(runtime, std::stoi(which)).c_str());
    }
    return 0;
  } catch (const std::invalid_argument& e) {  // a level the catalog lacks
    std::fprintf(stderr, "%s: --dump-level: %s\n", kProgramName, e.what());
    return 2;
  } catch (const AssetDirError& e) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, e.what());
    return options.assetDir.empty() ? 1 : 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, e.what());
    return 1;
  }
}

}  // namespace fg
