// The level files under assets/levels/: what a level's entries add to its glass view (a
// copy listed twice in `fruits`, two copies at one slot, moved start points), and damaged
// level data refused with an error that names the file, the level and the JSON path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/asset_dir.h"
#include "engine/scene_file.h"
#include "play/arrangement.h"
#include "test_support.h"

namespace fg {
namespace {

using nlohmann::json;

// Checks how level JSON becomes arrangements and how bad data is refused. Two small valid levels,
// built in memory, are edited by the tests and then read in one of two ways: ReadOne and the
// damage cases hand a parsed document straight to ReadLevelFile, while the LevelTable tests write
// files into a temporary folder and load that. A refusal is judged by the file, level and JSON
// path the error carries or by its text. The last test goes through StartReadingLevels and
// LevelsOf, which keep a table between calls, so there the order of writing, starting and asking
// matters.
constexpr const char* kFile = "levels/test.json";

// Level 6 on Lv5, which keeps a `fruits` list.
json Level6() {
  // The inner lists are columns a to e, each from row 1 to row 4, so columns[1][2] is the cherry
  // at slot 3b. Each of the five kinds occurs exactly four times. The damage cases edit by these
  // positions and counts, so changing an entry here can change which fault they cause.
  return json::parse(R"({
    "level": 6, "board": "Lv5", "reveal": 0.2, "timeLimit": 120,
    "columns": [
      ["melon", "melon", "melon", "cherry"],
      ["melon", "apple", "cherry", "orange"],
      ["orange", "cherry", "orange", "apple"],
      ["apple", "orange", "apple", "banana"],
      ["cherry", "banana", "banana", "banana"]
    ],
    "fruitsOrder": ["melon", "apple", "cherry", "orange", "banana"]
  })");
}

// Level 4 on Lv3 with cherry3 and orange2 both at slot 4b and nothing at 3b.
json SharedSlotLevel() {
  // The null at 3b and the pair at 4b balance out: ten single slots and one double slot give 12
  // copies, four of each of the three kinds.
  return json::parse(R"({
    "level": 4, "board": "Lv3", "reveal": null, "timeLimit": 90,
    "columns": [
      ["banana", "cherry", "orange", "banana"],
      ["banana", "cherry", null, ["cherry", "orange"]],
      ["cherry", "orange", "banana", "orange"]
    ]
  })");
}

// json::array makes the list explicit, because plain braces around one json value may be taken as
// a copy of it instead of a list holding it.
json FileOf(const json& level) { return json{{"levels", json::array({level})}}; }

// at(0) throws if the reader returns no level, so a caller never goes on with a missing one.
LevelData ReadOne(const json& level) { return ReadLevelFile(FileOf(level), kFile).at(0); }

// The plain level serves as the yardstick: the list with the repeat must be the plain list
// unchanged, plus one entry at the end.
TEST(LevelData, ACopyListedTwiceComesAgainAfterAllOthers) {
  const LevelData plain = ReadOne(Level6());
  json twice = Level6();
  // A braced list holding a single string becomes a JSON array here, ["apple1"], not a string.
  twice["fruitsTwice"] = {"apple1"};
  const LevelData d = ReadOne(twice);
  const std::vector<std::string>& fruits = d.arrangement.fruits;
  // This has to stop the test on a mismatch: std::equal below takes its length from the plain list
  // alone and would run past the end of a shorter one.
  ASSERT_EQ(fruits.size(), plain.arrangement.fruits.size() + 1);
  EXPECT_TRUE(std::equal(plain.arrangement.fruits.begin(), plain.arrangement.fruits.end(), fruits.begin()));
  EXPECT_EQ(fruits.back(), "apple1");
  EXPECT_EQ(std::count(fruits.begin(), fruits.end(), "apple1"), 2);
  // Melon first, as the level orders its kinds.
  EXPECT_EQ(plain.arrangement.fruits.front(), "melon1");
}

TEST(LevelData, TwoCopiesAtOneSlotStartAtItsPoint) {
  // Copies are numbered column by column, from row 1 up. Cherry is met at 2a, 2b and then 4b, so
  // the one at 4b is cherry3; orange is met at 3a and then 4b, which makes it orange2.
  const Arrangement a = ReadOne(SharedSlotLevel()).arrangement;
  for (const char* name : {"cherry3", "orange2"}) {
    const CopyPlan* p = a.Copy(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->column, 'b') << name;
    EXPECT_EQ(p->row, 4) << name;
    // The f suffix matters: the float would be widened to compare with a plain -3.77, and the two
    // would differ.
    EXPECT_EQ(p->start.x, -3.77f) << name;
    EXPECT_EQ(p->start.y, 4) << name;
  }
  EXPECT_EQ(a.copies.size(), 12u);
  EXPECT_FALSE(a.keepsFruitList);
}

TEST(LevelData, MovedCopiesAndRenumberedKindsStartWhereTheLevelSays) {
  json moved = Level6();
  // Nested braces whose inner pair starts with a string become a JSON object, here {"orange3":
  // [2.41, 20]}.
  moved["moved"] = {{"orange3", {2.41, 20}}};
  // The position in the list gives the number: the banana at 3e becomes banana1 and the one at 4d
  // banana2. Without this entry, counting by column would make the banana at 4d the first.
  moved["numbered"] = {{"banana", {"3e", "4d", "2e", "4e"}}};
  const Arrangement a = ReadOne(moved).arrangement;
  const CopyPlan* orange3 = a.Copy("orange3");
  ASSERT_NE(orange3, nullptr);
  EXPECT_EQ(orange3->start.x, 2.41f);
  EXPECT_EQ(orange3->start.y, 20);
  // orange3 is the third orange by column, after 4b and 1c, so it belongs to 3c. Moving its start
  // point changes only where it begins, not its row.
  EXPECT_EQ(orange3->row, 3) << "still counted in its slot";
  const CopyPlan* banana1 = a.Copy("banana1");
  ASSERT_NE(banana1, nullptr);
  EXPECT_EQ(banana1->column, 'e');
  EXPECT_EQ(banana1->row, 3);
  EXPECT_FALSE(banana1->upperRow);
  const CopyPlan* banana2 = a.Copy("banana2");
  ASSERT_NE(banana2, nullptr);
  EXPECT_TRUE(banana2->upperRow);
  // The fruits list follows the new numbers: banana2, now in column d, is listed, while banana1 in
  // column e is not.
  EXPECT_EQ(std::count(a.fruits.begin(), a.fruits.end(), "banana2"), 1) << "over the upper row";
  EXPECT_EQ(std::count(a.fruits.begin(), a.fruits.end(), "banana1"), 0);
}

// One way to spoil Level6 and the error it must lead to. The edit works in place on the level
// object, not on the whole file document.
struct Damage {
  const char* what;
  std::function<void(json&)> damage;
  int level;         // the level the error names
  const char* path;  // the JSON path it names
  const char* says;  // a part of its message
};

// GoogleTest finds this by argument lookup and prints the case's description; otherwise it would
// dump the struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedLevel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedLevel, IsRefusedNamingFileLevelAndPath) {
  const Damage& c = GetParam();
  json doc = FileOf(Level6());
  // The index yields a reference into doc, so the edit changes the very document that is read
  // next.
  c.damage(doc["levels"][0]);
  try {
    ReadLevelFile(doc, kFile);
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // sees only the reader's own errors. An exception of another type leaves the test and fails it
    // too.
    FAIL() << "accepted";
  } catch (const LevelDataError& e) {
    EXPECT_EQ(e.file(), kFile);
    EXPECT_EQ(e.level(), c.level);
    EXPECT_EQ(e.jsonPath(), c.path);
    const std::string message = e.what();
    EXPECT_NE(message.find(kFile), std::string::npos) << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    // A level of 0 stands for an error that can't name one, as when the number itself is out of
    // range; the message is then not searched for a level.
    if (c.level) {
      EXPECT_NE(message.find("level " + std::to_string(c.level)), std::string::npos) << message;
    }
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

// Several edits cause more than one fault, and the case fixes which is reported. Replacing the
// cherry at 3b by "kiwi" also leaves only three cherries, yet the error must point at the slot;
// likewise three copies in one slot are blamed before the five oranges they add up to. Among the
// time limits, 1e-45 is still above zero as a float, so a mere test for a positive value would let
// it through, and 1e300 is too large for a float at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLevel,
    ::testing::Values(
        Damage{"an unknown kind", [](json& l) { l["columns"][1][2] = "kiwi"; }, 6, "/levels/0/columns/1/2", "\"kiwi\""},
        Damage{"a kind of a bigger board", [](json& l) { l["columns"][1][2] = "grape"; }, 6, "/levels/0/columns/1/2",
               "not a kind of board \"Lv5\""},
        Damage{"a kind three times", [](json& l) { l["columns"][1][1] = nullptr; }, 6, "/levels/0/columns",
               "\"apple\" occurs 3 times"},
        Damage{"a kind five times", [](json& l) { l["columns"][0][0] = {"melon", "orange"}; }, 6, "/levels/0/columns",
               "\"orange\" occurs 5 times"},
        Damage{"three copies at one slot", [](json& l) { l["columns"][0][0] = {"melon", "orange", "apple"}; }, 6,
               "/levels/0/columns/0/0", "two copies"},
        Damage{"a column short of a row", [](json& l) { l["columns"][2].erase(3); }, 6, "/levels/0/columns/2",
               "rows 1 to 4"},
        Damage{"a column too many", [](json& l) { l["columns"].push_back(l["columns"][0]); }, 6, "/levels/0/columns",
               "5 slot columns"},
        Damage{"a start point off the board", [](json& l) { l["moved"] = {{"orange3", {7.41, 24}}}; }, 6,
               "/levels/0/moved/orange3", "off the board"},
        Damage{"a start point below its column", [](json& l) { l["moved"] = {{"orange3", {2.41, -3}}}; }, 6,
               "/levels/0/moved/orange3", "off the board"},
        Damage{"a moved copy the level lacks", [](json& l) { l["moved"] = {{"grape1", {2.41, 24}}}; }, 6,
               "/levels/0/moved/grape1", "no copy \"grape1\""},
        Damage{"a board that disagrees with the level number", [](json& l) { l["board"] = "Lv10"; }, 6,
               "/levels/0/board", "gives board \"Lv5\""},
        Damage{"an unknown board", [](json& l) { l["board"] = "Lv7"; }, 6, "/levels/0/board", "unknown board"},
        Damage{"a reveal that disagrees with the level number", [](json& l) { l["reveal"] = 0.5; }, 6,
               "/levels/0/reveal", "gives 0.2"},
        Damage{"a level number out of range", [](json& l) { l["level"] = 401; }, 0, "/levels/0/level", "2 to 400"},
        Damage{"a missing time limit", [](json& l) { l.erase("timeLimit"); }, 6, "/levels/0", "\"timeLimit\""},
        Damage{"a time limit of no time", [](json& l) { l["timeLimit"] = 0; }, 6, "/levels/0/timeLimit", "from 1 to 3600"},
        Damage{"a time limit of a tiny fraction of a second", [](json& l) { l["timeLimit"] = 1e-45; }, 6,
               "/levels/0/timeLimit", "from 1 to 3600"},
        Damage{"a time limit just under a second", [](json& l) { l["timeLimit"] = 0.999; }, 6, "/levels/0/timeLimit",
               "from 1 to 3600"},
        Damage{"a time limit of more than an hour", [](json& l) { l["timeLimit"] = 3600.5; }, 6, "/levels/0/timeLimit",
               "from 1 to 3600"},
        Damage{"a time limit beyond any clock", [](json& l) { l["timeLimit"] = 1e300; }, 6, "/levels/0/timeLimit",
               "expected seconds"},
        Damage{"a start point beyond any number", [](json& l) { l["moved"] = {{"orange3", {2.41, 1e300}}}; }, 6,
               "/levels/0/moved/orange3", "expected [x, y]"},
        Damage{"a mistyped entry", [](json& l) { l["fruitOrder"] = l["fruitsOrder"]; }, 6, "/levels/0/fruitOrder",
               "unknown entry"},
        Damage{"a fruits order short of a kind", [](json& l) { l["fruitsOrder"].erase(4); }, 6, "/levels/0/fruitsOrder",
               "the 5 kinds"},
        Damage{"a fruits order naming a kind twice", [](json& l) { l["fruitsOrder"][4] = "melon"; }, 6,
               "/levels/0/fruitsOrder/4", "twice"},
        Damage{"a lower-row copy listed twice", [](json& l) { l["fruitsTwice"] = {"banana4"}; }, 6,
               "/levels/0/fruitsTwice/0", "\"banana4\" is not listed once"},
        Damage{"a copy of another board listed twice", [](json& l) { l["fruitsTwice"] = {"grape1"}; }, 6,
               "/levels/0/fruitsTwice/0", "\"grape1\""},
        Damage{"a numbering naming a slot without the kind",
               [](json& l) { l["numbered"] = {{"banana", {"1a", "4d", "2e", "4e"}}}; }, 6, "/levels/0/numbered/banana/0",
               "no \"banana\" starts at slot 1a"},
        Damage{"a numbering naming a slot off the board",
               [](json& l) { l["numbered"] = {{"banana", {"3z", "4d", "2e", "4e"}}}; }, 6, "/levels/0/numbered/banana/0",
               "not a slot"},
        Damage{"a numbering naming a slot twice",
               [](json& l) { l["numbered"] = {{"banana", {"4d", "4d", "2e", "4e"}}}; }, 6, "/levels/0/numbered/banana/1",
               "numbered twice"}),
    test::NameByWhat);

// The files of a folder are read in name order and joined; a level in two files is
// refused, naming both.
TEST(LevelTable, JoinsTheFilesOfItsFolderAndRefusesALevelTwice) {
  const test::TempFolder folder;
  const std::filesystem::path dir = folder.path;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before anything loads it.
  auto write = [&](const char* name, const json& doc) { std::ofstream(dir / name) << doc.dump(); };
  // File b is written before file a, so the order checked below can't come from the order of
  // creation.
  write("levels_b.json", FileOf(Level6()));
  write("levels_a.json", FileOf(SharedSlotLevel()));
  const LevelTable table = LevelTable::Load(dir);
  ASSERT_EQ(table.all().size(), 2u);
  EXPECT_EQ(table.all()[0]->level, 4);
  EXPECT_EQ(table.all()[1]->file, "levels/levels_b.json");
  // Find hands out the table's own entry, not a copy, and null for a level the table lacks.
  EXPECT_EQ(table.Find(6), table.all()[1].get());
  EXPECT_EQ(table.Find(5), nullptr);

  // Both b and c now hold level 6. The later file in name order is blamed, and the message names
  // the earlier one.
  write("levels_c.json", FileOf(Level6()));
  try {
    LevelTable::Load(dir);
    ADD_FAILURE() << "level 6 in two files was accepted";
  } catch (const LevelDataError& e) {
    EXPECT_EQ(e.file(), "levels/levels_c.json");
    EXPECT_EQ(e.level(), 6);
    EXPECT_EQ(e.jsonPath(), "/levels/0/level");
    EXPECT_NE(std::string(e.what()).find("levels/levels_b.json"), std::string::npos) << e.what();
  }
  // Opening the stream again truncates levels_c.json, so the repeated level is gone and the absent
  // "levels" list is the fault left in that file.
  write("levels_c.json", json{{"level", 6}});
  EXPECT_THROW(LevelTable::Load(dir), LevelDataError) << "a file without a list of levels";
}

// The files are read side by side; when several are at fault, the fault reported is the
// one a reading of the files one after another in name order meets first.
TEST(LevelTable, NamesTheFirstFaultInFileOrderWhateverOrderTheFilesAreReadIn) {
  const test::TempFolder folder;
  const std::filesystem::path dir = folder.path / "levels";
  // Files a to g hold levels 3 to 9, one each.
  auto good = [](int level) {
    // The number must agree with the board and the reveal, so levels 3 and 4 start from the Lv3
    // level and 5 to 9 from the Lv5 one.
    json j = level < 5 ? SharedSlotLevel() : Level6();
    j["level"] = level;
    return FileOf(j);
  };
  json level6 = Level6();
  level6["timeLimit"] = -1;
  const json shortOfTime = FileOf(level6);
  const json noList = json{{"levels", "none"}};
  const json again = good(3);  // level 3, which file a holds
  // The letters pick the files whose content is replaced; blamed is the error's file and JSON path
  // joined by a space.
  struct Case {
    std::vector<std::pair<char, json>> changed;
    const char* blamed;
  };
  // The cases mix faults visible within one file with a repeated level, which shows only against
  // another file. With level 3 again in c and a bad time limit in e, c must be blamed although e
  // is faulty on its own; with the two swapped, c is blamed for its time limit.
  const std::vector<Case> cases = {
      {{{'b', shortOfTime}, {'f', noList}}, "levels/levels_b.json /levels/0/timeLimit"},
      {{{'f', shortOfTime}, {'b', noList}}, "levels/levels_b.json /levels"},
      {{{'a', noList}, {'g', shortOfTime}}, "levels/levels_a.json /levels"},
      {{{'f', noList}, {'g', shortOfTime}}, "levels/levels_f.json /levels"},
      {{{'c', again}, {'e', shortOfTime}}, "levels/levels_c.json /levels/0/level"},
      {{{'e', again}, {'c', shortOfTime}}, "levels/levels_c.json /levels/0/timeLimit"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so no changed file is left over from the case before.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 7; ++i) {
      const char name = static_cast<char>('a' + i);
      json doc = good(3 + i);
      for (const auto& [which, changed] : c.changed)
        if (which == name) doc = changed;
      std::ofstream(dir / (std::string("levels_") + name + ".json")) << doc.dump();
    }
    // Files read side by side can finish in a different order each time, so one correct answer
    // proves little; the same folder is loaded five times.
    for (int round = 0; round < 5; ++round) {
      // If nothing is thrown, this word stays and the comparison below fails with a readable
      // value.
      std::string blamed = "nothing";
      try {
        LevelTable::Load(dir);
      } catch (const LevelDataError& e) {
        blamed = e.file() + " " + e.jsonPath();
      }
      EXPECT_EQ(blamed, c.blamed) << "round " << round;
    }
  }
}

// The levels from the first to the last are all there: the levels no file holds, a missing
// folder and an entry of the folder that is no file are refused, naming what is missing.
TEST(LevelTable, RefusesAGapInTheLevelsAMissingFolderAndAnEntryThatIsNoFile) {
  const test::TempFolder folder;
  const std::filesystem::path dir = folder.path / "levels";
  // Rebuilds the folder with one file per level; an empty list leaves an empty folder, which must
  // be reported as a gap and not as a missing folder.
  auto fill = [&](const std::vector<int>& levels) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const int level : levels) {
      json j = level < 5 ? SharedSlotLevel() : Level6();
      j["level"] = level;
      if (level < 5) j["board"] = "Lv3";
      std::ofstream(dir / ("levels_" + std::to_string(100 + level) + ".json")) << FileOf(j).dump();
    }
  };
  // Gives the text of the refusal, whether it comes from loading or from the check for gaps, and
  // an empty string when neither objects.
  auto refusal = [&](int first, int last) -> std::string {
    try {
      LevelTable::Load(dir).CheckCovers(first, last);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  };
  struct Case {
    std::vector<int> levels;
    int first, last;
    const char* says;  // "" when the levels are all there
  };
  // Missing levels are grouped into runs: a lone one reads "level 5", neighbours read "levels 4 to
  // 6". Levels 5 and 6 out of 3 to 8 leave a run on each side, joined by a comma.
  const std::vector<Case> cases = {
      {{3, 4, 5, 6, 7}, 3, 7, ""},
      {{3, 4, 6, 7}, 3, 7, "no level file holds level 5"},
      {{3, 7}, 3, 7, "no level file holds levels 4 to 6"},
      {{5, 6}, 3, 8, "no level file holds levels 3 to 4, levels 7 to 8"},
      {{}, 3, 4, "no level file holds levels 3 to 4"},
  };
  for (const Case& c : cases) {
    fill(c.levels);
    const std::string said = refusal(c.first, c.last);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // An empty text is found in every string, so for the complete set the search above proves
    // nothing; this line is what demands that there was no refusal.
    EXPECT_EQ(said.empty(), *c.says == 0) << said;
    if (!said.empty()) {
      // rfind with position 0 looks only at the start, so this tests a prefix. A gap belongs to no
      // single file, hence the folder and the root path.
      EXPECT_EQ(said.rfind("levels/: /: ", 0), 0u) << said;
    }
  }
  fill({3, 4, 5});
  // Levels 3 to 5 are complete, so the folder with a level file's name is the only thing wrong.
  std::filesystem::create_directory(dir / "levels_999.json");
  EXPECT_NE(refusal(3, 5).find("levels_999.json: /: is a folder, not a regular file"), std::string::npos);
  std::filesystem::remove_all(dir);
  EXPECT_NE(refusal(3, 5).find("levels/: /: no such folder"), std::string::npos);
  // With the folder removed, its path can be taken by an ordinary file, which is refused in the
  // same words as a missing folder.
  std::ofstream(dir) << "a file where the folder should be";
  EXPECT_NE(refusal(3, 5).find("levels/: /: no such folder"), std::string::npos);
}

// The table read ahead on the workers is the one read when first asked for; a
// fault found ahead is thrown when the table is asked for, and is not kept: once the file
// is mended, the next ask reads it again.
TEST(LevelTable, ReadAheadGivesTheSameTableOrTheSameFault) {
  const test::TempFolder folder;
  const std::filesystem::path assets = folder.path;
  // The test rewrites one of the level files, so it works on a copy and leaves the real assets
  // alone.
  std::filesystem::copy(DefaultAssetDir() / "levels", assets / "levels");
  const std::filesystem::path file = assets / "levels" / "levels_002_018.json";
  json doc = json::parse(std::ifstream(file));
  const json mended = doc;
  // Makes sure index 4 really is level 6 before it is damaged; the path and the level expected
  // below depend on it.
  ASSERT_EQ(doc["levels"][4]["level"], 6);
  doc["levels"][4]["fruitsOrder"] = {"melon"};
  auto write = [&](const json& levels) { std::ofstream(file) << levels.dump(); };
  write(doc);
  StartReadingLevels(assets);
  // The first ask meets the fault found ahead. The second must fail as well, since the file is
  // still damaged and the failed reading left no table behind.
  for (int ask = 0; ask < 2; ++ask) {
    try {
      LevelsOf(assets);
      ADD_FAILURE() << "damaged level data was accepted";
    } catch (const LevelDataError& e) {
      EXPECT_EQ(e.file(), "levels/levels_002_018.json");
      EXPECT_EQ(e.level(), 6);
      EXPECT_EQ(e.jsonPath(), "/levels/4/fruitsOrder");
    }
  }
  // The file has to be mended before reading starts again, or the workers could still meet the
  // damaged text.
  write(mended);
  StartReadingLevels(assets);
  const LevelTable& ahead = LevelsOf(assets);
  // Equal addresses show that the second ask returned the same table and did not build another.
  EXPECT_EQ(&LevelsOf(assets), &ahead) << "read once";
  // A separate, direct load of the same folder gives the values to compare the read-ahead table
  // with.
  const LevelTable now = LevelTable::Load(assets / "levels");
  ASSERT_EQ(ahead.all().size(), static_cast<std::size_t>(kLastLevel - kFirstTableLevel + 1));
  ASSERT_NE(ahead.Find(6), nullptr);
  // Level 6 is the one that was damaged, so its list would show if anything of the earlier fault
  // had stayed.
  EXPECT_EQ(ahead.Find(6)->arrangement.fruits, now.Find(6)->arrangement.fruits);
}

}  // namespace
}  // namespace fg
