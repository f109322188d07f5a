// Finding the asset folder: which folders are looked in, in which order, and the one error
// that names them all when none holds the assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/game.h"
#include "engine/asset_dir.h"
#include "fixture.h"
#include "engine/platform.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

// A folder with what the catalog is read from, less the parts named.
void MakeAssetDir(const fs::path& dir, std::initializer_list<const char*> without = {}) {
  // Creating the subfolders creates dir and its missing parents too, and it must come first
  // because an ofstream opens no file in a folder that does not exist.
  fs::create_directories(dir / "catalog");
  fs::create_directories(dir / "templates");
  // Each stream is a temporary closed at the end of its statement, so the files are on disk before
  // anything looks for them. An empty JSON object is enough, as only presence is checked here.
  for (const char* file : {"catalog/scenes.json", "catalog/pictures.json", "catalog/sounds.json"})
    std::ofstream(dir / file) << "{}";
  // Parts are relative paths and may be a file or a whole folder; remove_all takes both and does
  // not fail on one that is absent.
  for (const char* part : without) fs::remove_all(dir / part);
}

struct MissingCase {
  const char* what;
  std::vector<const char*> without;  // empty: complete
  const char* says;                  // "" when complete
};
// GoogleTest finds this by argument-dependent lookup and shows a failing case by its label instead
// of its raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.what; }

class AssetDirMissing : public ::testing::TestWithParam<MissingCase> {};

// Each case builds its own folder in a fresh temporary one and compares the whole answer, so a
// complete folder must give exactly the empty string.
TEST_P(AssetDirMissing, NamesWhatTheFolderLacks) {
  const MissingCase& c = GetParam();
  test::TempFolder dir;
  const fs::path assets = dir.path / "assets";
  // The expected text also picks the setup: for "no such folder" nothing is created, so the path
  // itself is absent. Its list of removed parts is empty just like that of the complete case and
  // cannot tell the two apart.
  if (std::string(c.says) != "no such folder") {
    MakeAssetDir(assets);
    for (const char* part : c.without) fs::remove_all(assets / part);
  }
  EXPECT_EQ(MissingFromAssetDir(assets), c.says);
}

// The "no catalog" case fixes the order of the checks: all three lists are gone, yet only
// catalog/scenes.json is reported.
INSTANTIATE_TEST_SUITE_P(Cases, AssetDirMissing,
                         ::testing::Values(MissingCase{"complete", {}, ""},
                                           MissingCase{"no folder", {}, "no such folder"},
                                           MissingCase{"no scene list", {"catalog/scenes.json"}, "no catalog/scenes.json"},
                                           MissingCase{"no picture list", {"catalog/pictures.json"}, "no catalog/pictures.json"},
                                           MissingCase{"no sound list", {"catalog/sounds.json"}, "no catalog/sounds.json"},
                                           MissingCase{"no catalog", {"catalog"}, "no catalog/scenes.json"},
                                           MissingCase{"no templates", {"templates"}, "no templates"}),
                         test::NameByWhat);

// Covers both ways of being passed over, a folder that does not exist and one without templates.
// The third folder is complete as well, so taking the second shows that list order decides.
TEST(AssetDir, TheFirstCompleteFolderIsTaken) {
  test::TempFolder dir;
  MakeAssetDir(dir.path / "incomplete", {"templates"});
  MakeAssetDir(dir.path / "second");
  MakeAssetDir(dir.path / "third");
  const std::vector<AssetCandidate> candidates{{dir.path / "absent", "a"},
                                               {dir.path / "incomplete", "b"},
                                               {dir.path / "second", "c"},
                                               {dir.path / "third", "d"}};
  EXPECT_EQ(PickAssetDir(candidates, kAssetsVariable), dir.path / "second");
}

TEST(AssetDir, NoneCompleteIsOneErrorNamingEveryFolder) {
  test::TempFolder dir;
  MakeAssetDir(dir.path / "incomplete", {"catalog/sounds.json"});
  const std::vector<AssetCandidate> candidates{{dir.path / "absent", "beside the program"},
                                               {dir.path / "incomplete", "the install prefix"}};
  // Caught by hand rather than with EXPECT_THROW because the text of the error is examined in both
  // its forms.
  try {
    PickAssetDir(candidates, kAssetsVariable);
    FAIL() << "no folder holds the assets";
  } catch (const AssetDirError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    EXPECT_NE(message.find((dir.path / "absent").string() + " (beside the program): no such folder"), std::string::npos)
        << message;
    EXPECT_NE(message.find((dir.path / "incomplete").string() + " (the install prefix): no catalog/sounds.json"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("--assets DIR or FRUITGLASS_ASSETS"), std::string::npos) << message;
    // For a message box, the same one folder a line.
    EXPECT_EQ(e.lined(), "no asset folder found, looked in:\n" + (dir.path / "absent").string() +
                             " (beside the program): no such folder\n" + (dir.path / "incomplete").string() +
                             " (the install prefix): no catalog/sounds.json\n"
                             "name one with --assets DIR or FRUITGLASS_ASSETS");
  }
}

// Sets or unsets the variable for one test and puts it back.
class AssetVariable : public test::ScopedVariable {
 public:
  explicit AssetVariable(const char* value) : ScopedVariable(kAssetsVariable, value) {}
};

// Keeps only the origin labels, which are the same everywhere, while the folders depend on where
// the build and the install are.
std::vector<std::string> Sources(const std::vector<AssetCandidate>& candidates) {
  std::vector<std::string> out;
  for (const AssetCandidate& c : candidates) out.push_back(c.from);
  return out;
}

TEST(AssetDir, AFolderGivenByOptionOrVariableIsTheOnlyOneLookedIn) {
  {
    // Both are set at first, so the single candidate shows the option winning over the variable.
    // The block ends this setting before the empty one below is made.
    AssetVariable variable("/from/the/variable");
    const auto given = AssetCandidates("/from/the/option", kAssetsVariable, CurrentPlatform().programDir());
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].dir, "/from/the/option");
    EXPECT_EQ(given[0].from, "--assets");
    const auto fromVariable = AssetCandidates("", kAssetsVariable, CurrentPlatform().programDir());
    ASSERT_EQ(fromVariable.size(), 1u);
    EXPECT_EQ(fromVariable[0].dir, "/from/the/variable");
    EXPECT_EQ(fromVariable[0].from, "FRUITGLASS_ASSETS");
    // The variable is still set here and names a folder without assets, so the search must fail
    // instead of falling back to the source tree.
    EXPECT_THROW(FindAssetDir("", kAssetsVariable), AssetDirError) << "a wrong variable is not passed over";
  }
  AssetVariable empty("");
  EXPECT_GT(AssetCandidates("", kAssetsVariable, CurrentPlatform().programDir()).size(), 1u) << "an empty variable counts as unset";
}

// The tests run from the build folder: the folders beside them and of their install come
// first, then the prefix's, and the source tree's assets last.
TEST(AssetDir, WithoutAChoiceTheSearchEndsInTheSourceTree) {
  AssetVariable unset(nullptr);
  const auto candidates = AssetCandidates("", kAssetsVariable, CurrentPlatform().programDir());
  const std::vector<std::string> order{"beside the program", "the program's install", "the install prefix",
                                       "the source tree"};
  EXPECT_EQ(Sources(candidates), order);
  // Stops the test here on an empty list, on which front() and back() would be undefined.
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front().dir.filename(), "assets");
  EXPECT_EQ(candidates.back().dir, DefaultAssetDir());
  bool installed = false;  // an install on this machine would come first
  // Looks at all candidates but the last: with four, indices 0 to 2. Writing i + 1 on the left
  // avoids subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < candidates.size(); ++i) installed |= MissingFromAssetDir(candidates[i].dir).empty();
  if (!installed) {
    EXPECT_EQ(FindAssetDir("", kAssetsVariable), DefaultAssetDir());
  }
}

}  // namespace
}  // namespace fg
