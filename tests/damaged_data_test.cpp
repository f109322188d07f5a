// Damaged packaged data: a copy of the game's asset folder with one file changed is loaded
// as the game loads it. A fault is refused with an error naming the file that holds it and
// the JSON path inside; nothing crashes, hangs, or answers with a raw library message.
//
// Sections: chosen faults (a table of single damages and the error each gives); every
// file, many ways (each data file of the folder damaged in a list of ways).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/scene_file.h"
#include "fixture.h"
#include "play/music_class.h"
#include "play/navigation.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every JSON file of the packaged data, relative to the asset folder, found by walking it.
std::vector<std::string> DataFiles() {
  // Names are relative, such as templates/fruits/FruitApple.json, so they can be joined to the
  // real folder or to a copy's root.
  std::vector<std::string> files;
  const fs::path root = DefaultAssetDir();
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(fs::relative(e.path(), root).string());
  // A directory walk gives its entries in no set order; sorting keeps the order of the test cases
  // the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// A copy of the asset folder: its JSON files copied, the pictures, sounds and fonts linked.
// Every copy has a folder of its own, since the game keeps what it read per asset folder.
class AssetCopy {
 public:
  // The member order matters: root_ is built from dir_.path, so dir_ must be declared first. The
  // counter makes the folder names differ within one run of the program: assets1, assets2 and so
  // on.
  AssetCopy() : dir_(), root_(dir_.path / ("assets" + std::to_string(++count_))) {
    const fs::path from = DefaultAssetDir();
    for (auto& e : fs::directory_iterator(from)) {
      // These four folders are made for real, since a file written through a linked folder would
      // change the original. Another folder that comes to hold JSON files must be added here: left
      // linked, copy_file below would meet the original through the link and throw because the
      // target exists.
      if (e.is_directory() && e.path().filename() != "scenes" && e.path().filename() != "templates" &&
          e.path().filename() != "catalog" && e.path().filename() != "levels") {
        fs::create_directories(root_);
        fs::create_directory_symlink(e.path(), root_ / e.path().filename());
      }
    }
    for (const std::string& f : DataFiles()) {
      fs::create_directories((root_ / f).parent_path());
      fs::copy_file(from / f, root_ / f);
    }
  }
  const fs::path& root() const { return root_; }
  std::string Text(const std::string& file) const { return test::ReadFileText(root_ / file); }
  void Write(const std::string& file, const std::string& text) const { test::WriteFileText(root_ / file, text); }
  // Parses the copied file, lets the caller change the document and writes it back whole. The copy
  // must still be valid JSON at this point, or parse throws. Members come out sorted by key.
  void Edit(const std::string& file, const std::function<void(json&)>& edit) const {
    json j = json::parse(Text(file));
    edit(j);
    Write(file, j.dump(1));
  }

 private:
  test::TempFolder dir_;
  fs::path root_;
  static inline int count_ = 0;
};

// What loading the copy and opening scenes in it gave.
struct Outcome {
  bool refused = false;
  // Filled from a SceneError and otherwise left empty. With `refused` false and `other` empty,
  // loading and play went through.
  std::string file, path, message;
  std::string other;  // any other exception that came through: a fault of the loader
};

// Loads the copy as the game does and opens the scenes; on a level, starts play and lets
// the fruits fall for a while.
Outcome Load(const AssetCopy& copy, const std::vector<std::string>& scenes) {
  // The runtime is built, set up and run within the try block, so an error from setting up,
  // opening a scene or running frames ends as an Outcome. The scenes share one runtime, and the
  // first exception leaves the rest unopened.
  Outcome out;
  try {
    RuntimeOptions options;
    options.headless = true;
    options.assetDir = copy.root();
    Runtime runtime(options);
    SetUpGame(runtime);
    runtime.SetAdService(std::make_unique<ScriptedAdService>());
    EnsureMusic(runtime);
    for (const std::string& scene : scenes) {
      // A damage to the catalog can take a scene away, for example by removing it from
      // catalog/scenes.json. Such a scene is passed over, not counted as refused.
      if (!runtime.catalog().HasScene(scene)) continue;
      runtime.OpenScene(scene);
      runtime.RunFrames(2);
      if (NavigationController* nav = FindNavigation(runtime)) nav->TextStart();
      // These frames run inside the try as well: data first used during play, after OpenScene has
      // returned, still has its error caught.
      runtime.RunFrames(60);
    }
  } catch (const SceneError& e) {
    out.refused = true;
    out.file = e.file();
    out.path = e.jsonPath();
    out.message = e.what();
  } catch (const std::exception& e) {
    out.other = e.what();
  }
  return out;
}

// ---------------------------------------------------------------- chosen faults

struct Fault {
  const char* what;
  const char* file;
  std::function<void(json&)> edit;  // or, when empty, `text` replaces the file
  // Read when `edit` is empty, for damages to the raw text or to the whole document: text cut
  // short, a number beyond a double, a list at the top.
  const char* text;
  const char* scene;                // the scene opened after the load
  // Compared in full. It is the damaged file itself except in the save-me case, where the board
  // that uses the file is named too: "scenes/boards/save_me.json for scenes/boards/base.json".
  const char* blamedFile;
  // Also compared in full; empty where the fault lies in the document as a whole, such as text
  // that is not valid JSON.
  const char* blamedPath;
  const char* message;
};
// gtest finds this by argument-dependent lookup, which is why it stands in the namespace of Fault.
// A failing case then shows its `what` instead of the bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class DamagedData : public ::testing::TestWithParam<Fault> {};

TEST_P(DamagedData, IsRefusedNamingTheFileAndThePath) {
  const Fault& f = GetParam();
  SetLogQuiet(true);
  AssetCopy copy;
  if (f.edit) {
    copy.Edit(f.file, f.edit);
  } else {
    copy.Write(f.file, f.text);
  }
  const Outcome out = Load(copy, {f.scene});
  // ASSERT stops here when nothing was refused: the fields compared below would be empty and add
  // nothing.
  ASSERT_TRUE(out.refused) << "loaded without an error";
  EXPECT_EQ(out.file, f.blamedFile) << out.message;
  EXPECT_EQ(out.path, f.blamedPath) << out.message;
  EXPECT_NE(out.message.find(f.message), std::string::npos) << out.message;
  // nlohmann puts this tag at the start of its own messages, as in
  // [json.exception.parse_error.101], so finding it means a library error was passed on as it was.
  EXPECT_EQ(out.message.find("json.exception"), std::string::npos) << out.message;
}

// The unchanged copy loads: the faults above are the edits', not the copy's.
TEST(DamagedDataCopy, LoadsCleanWhenNothingIsChanged) {
  SetLogQuiet(true);
  AssetCopy copy;
  const Outcome out = Load(copy, {"Startup", "Level1", "Level2", "Level10", "Level101", "Level400", "Theme"});
  EXPECT_FALSE(out.refused) << out.message;
}

// The edits below reach this template's components by index: 0 takes size, 1 takes linearDamping
// and gravityScale, 2 takes radius and friction. Reordering them in the file would misdirect the
// edits without a complaint, since json's [] adds a member that is absent.
const char* kApple = "templates/fruits/FruitApple.json";

// Numbers behind the cases: a float ends near 3.4e38, so 3.5e38 and 1e39 parse as doubles but do
// not fit. 1e400 exceeds even a double (about 1.8e308), so the parser refuses it and no JSON path
// is given. Level files start at the level in their name: in levels_002_018.json index 4 is Level6
// (2 + 4), in levels_371_400.json index 29 is Level400 (371 + 29). A missing member is blamed at
// its own path for a board, /layout, but at the entry for a level, /levels/1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedData,
    ::testing::Values(
        Fault{"negative damping", kApple, [](json& j) { j["object"]["components"][1]["linearDamping"] = -1; }, "",
              "Level2", kApple, "/object/components/1/linearDamping", "must not be below 0"},
        Fault{"damping beyond float range", kApple,
              [](json& j) { j["object"]["components"][1]["linearDamping"] = 1e39; }, "", "Level2", kApple,
              "/object/components/1/linearDamping", "beyond the range"},
        Fault{"huge gravity scale", kApple, [](json& j) { j["object"]["components"][1]["gravityScale"] = 3.5e38; },
              "", "Level2", kApple, "/object/components/1/gravityScale", "beyond the range"},
        Fault{"negative radius", kApple, [](json& j) { j["object"]["components"][2]["radius"] = -1e30; }, "",
              "Level2", kApple, "/object/components/2/radius", "beyond the range"},
        Fault{"zero radius", kApple, [](json& j) { j["object"]["components"][2]["radius"] = 0; }, "", "Level2",
              kApple, "/object/components/2/radius", "must not be below 0.01"},
        Fault{"negative friction", kApple, [](json& j) { j["object"]["components"][2]["friction"] = -0.5; }, "",
              "Level2", kApple, "/object/components/2/friction", "must not be below 0"},
        Fault{"flat sprite", kApple, [](json& j) { j["object"]["components"][0]["size"] = {1.9, 0}; }, "",
              "Level2", kApple, "/object/components/0/size", "must not be below 0.01"},
        Fault{"position beyond range", "scenes/Startup.json",
              [](json& j) { j["objects"][0]["position"] = {0, 1e300, 0}; }, "", "Startup", "scenes/Startup.json",
              "/objects/0/position", "beyond the range"},
        Fault{"a fault of a nested template is blamed on its own file", "templates/GlassBody.json",
              [](json& j) { j["object"]["components"][2]["size"] = {-2.1, 8.3}; }, "", "Level2",
              "templates/GlassBody.json", "/object/components/2/size", "must not be below"},
        Fault{"a fault of a screen's layout is blamed on the layout", "templates/screens/CanvasSuccessLayout.json",
              [](json& j) { j["object"]["children"][0]["components"][0]["color"] = "dark"; }, "", "Level2",
              "templates/screens/CanvasSuccessLayout.json", "/object/children/0/components/0/color", "colour"},
        Fault{"a template made from itself", "templates/GlassBody.json",
              [](json& j) { j["object"]["template"] = "Glass"; }, "", "Level2", "templates/GlassBody.json",
              "/object/template", "made from itself (Glass > GlassBody > Glass)"},
        Fault{"a template child naming its own template", "templates/fruits/FruitApple.json",
              [](json& j) { j["object"]["children"] = json::array({{{"template", "FruitApple"}}}); }, "", "Level2",
              kApple, "/object/children/0/template", "made from itself"},
        Fault{"a number too large for a double", "scenes/Startup.json", {}, R"({"objects": [{"position": [0, 1e400, 0]}]})",
              "Startup", "scenes/Startup.json", "", "number overflow"},
        Fault{"a scene cut short", "scenes/Level1.json", {}, R"({"objects": [{"name": )", "Level1",
              "scenes/Level1.json", "", "not valid JSON"},
        Fault{"a template file without its object", "templates/Music.json", {}, R"({"objects": []})", "Startup",
              "templates/Music.json", "", "one object"},
        Fault{"the level layout given as a list", "scenes/Level.json", {}, R"([{"objects": []}])", "Level2",
              "scenes/Level.json", "", "a list under \"objects\""},
        Fault{"a board without its layout", "scenes/boards/Lv10.json", [](json& j) { j.erase("layout"); }, "",
              "Level10", "scenes/boards/Lv10.json", "/layout", "missing"},
        Fault{"a board without its save-me screen", "scenes/boards/Lv3.json", [](json& j) { j.erase("saveMe"); }, "",
              "Level3", "scenes/boards/Lv3.json", "/saveMe", "missing"},
        Fault{"a board without its background components", "scenes/boards/base.json",
              [](json& j) { j.erase("background"); }, "", "Level2", "scenes/boards/base.json", "/background", "missing"},
        Fault{"a board's background component without a type", "scenes/boards/base.json",
              [](json& j) { j["background"][0] = 5; }, "", "Level2", "scenes/boards/base.json", "/background/0", "type"},
        Fault{"the scenes of the catalog as a list", "catalog/scenes.json",
              [](json& j) { j["scenes"] = json::array({"scenes/Startup.json"}); }, "", "Startup",
              "catalog/scenes.json", "/scenes", "expected an object"},
        Fault{"a scene file name that is no text", "catalog/scenes.json", [](json& j) { j["scenes"]["Theme"] = 3; },
              "", "Startup", "catalog/scenes.json", "/scenes/Theme", "file name"},
        Fault{"the catalog without its pictures", "catalog/pictures.json", [](json& j) { j.erase("pictures"); }, "",
              "Startup", "catalog/pictures.json", "/pictures", "missing"},
        Fault{"a smaller file of a picture the catalog does not hold", "catalog/pictures.json",
              [](json& j) { j["smaller"]["panel/boards"] = "pictures/ui/panel/board_half.png"; }, "", "Startup",
              "catalog/pictures.json", "/smaller/panel/boards", "not a picture of the catalog"},
        Fault{"a smaller file's name that is no text", "catalog/pictures.json",
              [](json& j) { j["smaller"]["panel/board"] = 2; }, "", "Startup", "catalog/pictures.json",
              "/smaller/panel/board", "file name"},
        Fault{"a picture set that is no list", "catalog/pictures.json",
              [](json& j) { j["sets"]["Fruit/fruit1"] = "x.png"; }, "", "Startup", "catalog/pictures.json",
              "/sets/Fruit/fruit1", "expected a list"},
        Fault{"a sound file name that is no text", "catalog/sounds.json",
              [](json& j) { j["sounds"]["button"] = {1, 2}; }, "", "Startup", "catalog/sounds.json",
              "/sounds/button", "file name"},
        Fault{"the catalog of sounds as a list", "catalog/sounds.json", {}, R"([])", "Startup",
              "catalog/sounds.json", "", "expected an object"},
        Fault{"a rate prompt that is no flag", "levels/levels_002_018.json",
              [](json& j) { j["levels"][4]["ratePrompt"] = "6"; }, "", "Level6", "levels/levels_002_018.json",
              "/levels/4/ratePrompt", "expected true or false"},
        Fault{"a success screen that is no text", "levels/levels_371_400.json",
              [](json& j) { j["levels"][29]["successScreen"] = 1; }, "", "Level400", "levels/levels_371_400.json",
              "/levels/29/successScreen", "expected a template name"},
        Fault{"a level's time limit missing", "levels/levels_002_018.json",
              [](json& j) { j["levels"][1].erase("timeLimit"); }, "", "Level3", "levels/levels_002_018.json",
              "/levels/1", "missing \"timeLimit\""},
        Fault{"a level's time limit that is no number", "levels/levels_002_018.json",
              [](json& j) { j["levels"][3]["timeLimit"] = "long"; }, "", "Level5", "levels/levels_002_018.json",
              "/levels/3/timeLimit", "seconds"},
        Fault{"a level's time limit under a second", "levels/levels_002_018.json",
              [](json& j) { j["levels"][3]["timeLimit"] = 1e-45; }, "", "Level5", "levels/levels_002_018.json",
              "/levels/3/timeLimit", "from 1 to 3600"},
        Fault{"a scene file the catalog names that is not there", "catalog/scenes.json",
              [](json& j) { j["scenes"]["Theme"] = "nosuch"; }, "", "Theme", "catalog/scenes.json", "/scenes/Theme",
              "cannot read \"nosuch\": no such file"},
        Fault{"a scene file name of 100,000 characters", "catalog/scenes.json",
              [](json& j) { j["scenes"]["Theme"] = std::string(100000, 'a'); }, "", "Theme", "catalog/scenes.json",
              "/scenes/Theme", "a (100000 characters)\": the name is too long"},
        Fault{"a board's layout that is no file name", "scenes/boards/base.json", [](json& j) { j["layout"] = ""; },
              "", "Level2", "scenes/boards/base.json", "/layout", "expected a file name"},
        Fault{"a board's layout that is not there", "scenes/boards/base.json",
              [](json& j) { j["layout"] = "scenes/Nowhere.json"; }, "", "Level2", "scenes/boards/base.json", "/layout",
              "cannot read \"scenes/Nowhere.json\": no such file"},
        Fault{"a save-me component whose type is a list", "scenes/boards/save_me.json",
              [](json& j) { j["object"]["children"][2]["components"][1]["type"] = json::array(); }, "", "Level2",
              "scenes/boards/save_me.json for scenes/boards/base.json", "/object/children/2/components/1",
              "a component needs a \"type\""},
        Fault{"a sound the catalog no longer has", "catalog/sounds.json", [](json& j) { j["sounds"].erase("button"); },
              "", "Startup", "catalog/sounds.json", "/sounds",
              "no sound named \"button\" (which templates/Music.json names at /object/components/0/audioClips/1)"},
        Fault{"a picture the catalog no longer has", "catalog/pictures.json",
              [](json& j) { j["pictures"].erase("glass"); }, "", "Level2", "catalog/pictures.json", "/pictures",
              "no picture named \"glass\" (which templates/GlassBody.json names at /object/components/0/picture)"}),
    test::NameByWhat);

// ---------------------------------------------------------------- every file, many ways

// One changed version of a file.
struct Mutation {
  // Tells the damage and its place, for example "removed /object/name"; the test puts it into its
  // trace, as one test runs through many of these.
  std::string what;
  std::string text;
};

// Where a value is in a document, and what it holds.
struct Node {
  json::json_pointer at;
  json::value_t type;
  bool member;  // a member of an object (so it can be removed)
};

// Walks the document depth first and lists a value before what it holds. The document itself has
// the empty pointer and is left out, as it has no parent to be removed from. {"a": [1, 2]} gives
// /a, /a/0 and /a/1, and of these /a alone is a member.
void Collect(const json& j, const json::json_pointer& at, bool member, std::vector<Node>& out) {
  if (!at.empty()) out.push_back({at, j.type(), member});
  if (j.is_object()) {
    // The key is added as one token, so a name with a slash in it, such as "panel/board" in the
    // picture catalog, still points at one member.
    for (auto& [key, value] : j.items()) Collect(value, at / key, true, out);
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, false, out);
  }
}

// Up to `most` of the nodes that pass, spread evenly over the document.
std::vector<Node> Pick(const std::vector<Node>& nodes, const std::function<bool(const Node&)>& pass, std::size_t most) {
  std::vector<Node> fit;
  for (const Node& n : nodes)
    if (pass(n)) fit.push_back(n);
  if (fit.size() <= most) return fit;
  std::vector<Node> out;
  // With 10 fitting nodes and `most` 4 the indexes are 0, 2, 5 and 7. More nodes than `most` means
  // a step above 1, so no node is taken twice, and the index stays below fit.size().
  for (std::size_t i = 0; i < most; ++i) out.push_back(fit[i * fit.size() / most]);
  return out;
}

// The table of ways a file is damaged: cut short, a list in place of the document, members
// removed, values of the wrong type, numbers out of range and beyond a double, texts that
// name other things, and for a template, a cycle through itself.
std::vector<Mutation> Mutations(const std::string& file, const std::string& text) {
  // `text` must be valid JSON, since parse below throws otherwise. After the cuts and the list,
  // each damage starts from a fresh copy of the parsed document, so damages do not add up.
  std::vector<Mutation> out;
  // A file of 300 characters is cut to 0, 100, 200 and 298. Dropping two characters at the end
  // takes the closing brace even when a line break follows it; without the line break alone the
  // document would still be valid. The subtraction needs a text of at least two characters.
  for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.size() * 2 / 3, text.size() - 2})
    out.push_back({"cut at " + std::to_string(cut), text.substr(0, cut)});
  out.push_back({"given as a list", "[" + text + "]"});
  const json doc = json::parse(text);
  std::vector<Node> nodes;
  Collect(doc, json::json_pointer(), false, nodes);
  auto changed = [&](const std::string& what, const json::json_pointer& at, const json& value) {
    json j = doc;
    j[at] = value;
    out.push_back({what + " at " + at.to_string(), j.dump(1)});
  };
  // Each damage costs a whole load of the game, so the nodes per kind are limited: 4 for removals
  // and wrong types, 8 for numbers and texts.
  constexpr std::size_t kEach = 4;
  // Only members qualify, because erasing by key throws on a list. For /object/name the parent
  // pointer is /object and the last token, name, is the key.
  for (const Node& n : Pick(nodes, [](const Node& n) { return n.member; }, kEach)) {
    json j = doc;
    j[n.at.parent_pointer()].erase(n.at.back());
    out.push_back({"removed " + n.at.to_string(), j.dump(1)});
  }
  // The 7 is held as a signed integer, while the parser holds a whole number without a minus sign
  // as unsigned. The types differ, so a plain 5 in a file is also replaced by 7 and shows up as "a
  // number for a number".
  const std::vector<json> wrongTypes = {nullptr, "text", json::array(), json::object(), true, 7};
  for (const Node& n : Pick(nodes, [](const Node&) { return true; }, kEach))
    for (const json& w : wrongTypes)
      if (w.type() != n.type) changed("a " + std::string(w.type_name()) + " for a " + json(n.type).type_name(), n.at, w);
  // 3.5e38 is past a float, 1e20 past a 64-bit integer, and -2147483649 one below the lowest
  // 32-bit integer. 4294967306 is 2^32 + 10: cut to 32 bits it would pass for an ordinary 10.
  const std::vector<json> numbers = {-1, 0, -1e30, 3.5e38, 1e20, 1e-30, -2147483649LL, 4294967306LL};
  for (const Node& n : Pick(nodes, [](const Node& n) { return n.type == json::value_t::number_float ||
                                                              n.type == json::value_t::number_integer ||
                                                              n.type == json::value_t::number_unsigned; },
                            kEach * 2)) {
    for (const json& v : numbers) changed(v.dump(), n.at, v);
    json j = doc;
    // A json value cannot hold 1e400, as a double has no such number, so a marker text is placed
    // and then replaced in the written file. The 10 characters are the marker's 8 and its two
    // quotes.
    j[n.at] = "@@huge@@";
    std::string huge = j.dump(1);
    huge.replace(huge.find("\"@@huge@@\""), 10, "1e400");
    out.push_back({"1e400 at " + n.at.to_string(), huge});
  }
  const std::string stem = fs::path(file).stem().string();
  // Names put where another kind of name may stand: among them a template, the file's own stem, a
  // path leading out of the asset folder and a scene.
  const std::vector<std::string> texts = {"", "Glass", stem, "../../../etc/passwd", "Level2"};
  for (const Node& n : Pick(nodes, [](const Node& n) { return n.type == json::value_t::string; }, kEach * 2))
    for (const std::string& t : texts) changed("\"" + t + "\"", n.at, t);
  if (file.rfind("templates/", 0) == 0 && doc.contains("object") && doc["object"].is_object()) {
    json j = doc;
    j["object"]["template"] = stem;
    out.push_back({"made from itself", j.dump(1)});
    j = doc;
    // A template without children gives null here, which push_back turns into a list. The document
    // was reset just before, so this cycle goes through the child alone.
    j["object"]["children"].push_back({{"template", stem}});
    out.push_back({"a child made from its own template", j.dump(1)});
  }
  return out;
}

// The scenes that read a file, besides the start-up scene and the first level.
std::vector<std::string> ScenesOf(const std::string& file) {
  // Matched by the start of the file name, so an entry may name one file or a folder.
  // levels/levels_371_400.json gets Startup and Level2, then Level6, Level101 and Level400. A file
  // that other scenes read needs an entry here, or its damages may go unread.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> kReaders = {
      {"scenes/Theme.json", {"Theme"}},
      {"scenes/Level1.json", {"Level1"}},
      {"scenes/Showcase.json", {"Showcase"}},
      {"scenes/boards/Lv3.json", {"Level3"}},
      {"scenes/boards/Lv5.json", {"Level5"}},
      {"scenes/boards/Lv10.json", {"Level10"}},
      {"scenes/boards/Lv31.json", {"Level31"}},
      {"scenes/boards/Lv101.json", {"Level101"}},
      {"scenes/boards/save_me.json", {"Level10"}},
      {"templates/fruits/", {"Level101"}},
      {"templates/screens/CanvasSuccessLv400.json", {"Level400"}},
      {"templates/screens/RatePrompt.json", {"Level6"}},
      {"levels/", {"Level6", "Level101", "Level400"}},
      {"catalog/pictures.json", {"Theme"}},
  };
  std::vector<std::string> scenes = {"Startup", "Level2"};
  for (const auto& [prefix, readers] : kReaders)
    if (file.rfind(prefix, 0) == 0) scenes.insert(scenes.end(), readers.begin(), readers.end());
  return scenes;
}

class EveryDataFile : public ::testing::TestWithParam<std::string> {};

// Unlike the chosen faults, a damage here may load. What fails the test is an exception other than
// SceneError, a refusal without a file name, or library text in an error or a log line.
TEST_P(EveryDataFile, DamagedInManyWaysIsRefusedByNameOrLoads) {
  const std::string& file = GetParam();
  SetLogQuiet(true);
  const std::string original = test::ReadFileText(DefaultAssetDir() / file);
  const std::vector<Mutation> mutations = Mutations(file, original);
  // The four cuts and the list make 5 without looking into the document; more than 5 shows that
  // some value inside was damaged too.
  ASSERT_GT(mutations.size(), 5u);
  for (const Mutation& m : mutations) {
    SCOPED_TRACE(file + ": " + m.what);
    AssetCopy copy;
    copy.Write(file, m.text);
    // Emptied just before the load, so the lines checked at the end belong to this damage.
    ClearRecentLogLines();
    const Outcome out = Load(copy, ScenesOf(file));
    EXPECT_EQ(out.other, "") << "not a scene error";
    if (out.refused) {
      EXPECT_FALSE(out.file.empty()) << out.message;
      EXPECT_EQ(out.message.find("json.exception"), std::string::npos) << out.message;
    }
    for (const LogLine& line : RecentLogLines()) EXPECT_EQ(line.text.find("json.exception"), std::string::npos) << line.text;
  }
}

// The folder is walked when gtest registers its tests, before the first one runs, so a JSON file
// added to the assets gets its case without a change here. The path needs turning into a name
// because gtest names take no slashes or dots.
INSTANTIATE_TEST_SUITE_P(Assets, EveryDataFile, ::testing::ValuesIn(DataFiles()),
                         [](const auto& info) { return test::CaseName(info.param); });

}  // namespace
}  // namespace fg
