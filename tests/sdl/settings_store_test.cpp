// The settings store: values by key, the file they are kept in and how it is written,
// whatever is found at its path, and the faults of the disk while writing.
//
// Sections: reads, types and clearing; the file; debounced writes; damaged files; paths
// that are not plain files; links; size; failures while writing.
#include "engine/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "sdl/sdl_files.h"
#include "test_support.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Appends to the name itself, so "settings.json" becomes "settings.json.bad". The path operator /
// would make a child of the file, and replacing the extension would lose ".json".
fs::path Suffixed(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

// Every entry of a folder, recursively, with what each holds (for "nothing was touched").
void SnapshotInto(const fs::path& dir, const fs::path& rel, std::map<std::string, std::string>& out) {
  // Names are kept relative to `dir`, such as "settings.json.bad/keep/old.json", so an entry deep
  // in the tree has a key of its own and two snapshots of one folder can be compared directly.
  for (const auto& e : fs::directory_iterator(dir / rel)) {
    const fs::path name = rel / e.path().filename();
    // symlink_status looks at the link itself and not at what it leads to. A link to a folder is
    // therefore not walked into, and a link that loops is recorded like another and raises no
    // error.
    const fs::file_type type = e.symlink_status().type();
    if (type == fs::file_type::symlink) {
      out[name.string()] = "link to " + fs::read_symlink(e.path()).string();
    } else if (type == fs::file_type::regular) {
      out[name.string()] = "file: " + test::ReadFileText(e.path());
    } else if (type == fs::file_type::directory) {
      out[name.string()] = "folder";
      SnapshotInto(dir, name, out);
    } else {
      // FIFOs, sockets and devices are recorded by kind and never opened, since reading a FIFO
      // would wait for a writer.
      out[name.string()] = "kind " + std::to_string(static_cast<int>(type));
    }
  }
}

// Every entry of a folder, recursively, with what each holds (for "nothing was touched").
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  SnapshotInto(dir, {}, out);
  return out;
}

// The temporary files of saves in a folder ("settings.json.tmp-XXXXXX" and the like).
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  // Looks at one folder level and matches on the name alone, so a stray of any save is found
  // whatever its random ending. The order is the directory's own and unspecified, so callers
  // compare with an empty list or count.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().filename().string());
  return names;
}

// Reads the process-wide log, so the result covers what was logged since the last
// ClearRecentLogLines. Tests that count errors in a loop have to clear it in each round.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const LogLine& line : RecentLogLines()) {
    if (line.level == LogLevel::Error) lines.push_back(line.text);
  }
  return lines;
}

// Every test gets its own empty folder, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // The recent lines belong to the whole process and would still hold errors of the test before.
  // Clearing them here lets a test expect exactly one error.
  void SetUp() override {
    SetLogQuiet(true);
    ClearRecentLogLines();
  }
  void TearDown() override { SetLogQuiet(false); }

  // Members are initialised in the order they are declared, and dir_ and file_ are built from this
  // one, so it has to stay first. The folder goes with the fixture, after the stores in a test's
  // body have been destroyed.
  test::TempFolder folder_;
  const fs::path dir_ = folder_.path;
  const fs::path file_ = dir_ / "settings.json";
};

// ---- Reads, types and clearing -------------------------------------------------------

using Value = std::variant<std::string, int>;

// The steps are functions rather than a ready store because each case is run on several stores:
// one in memory, one that writes the file and one that reads it back.
struct ReadCase {
  const char* name;
  std::function<void(SettingsStore&)> prepare;
  std::function<Value(const SettingsStore&)> read;
  Value expected;
};

// Pins down that an absent key and a value of the other type both give the fallback, while a
// stored empty text or zero is a value like any other. There is no conversion: the text "42" read
// as an int gives -1, the fallback. Setting a key replaces its value together with its type.
TEST_F(SettingsStoreTest, ReadsFollowFallbackAndTypeRules) {
  const std::vector<ReadCase> cases = {
      {"absent string, no fallback", [](SettingsStore&) {}, [](const SettingsStore& s) -> Value { return s.GetString("k"); },
       std::string("")},
      {"absent string, fallback", [](SettingsStore&) {},
       [](const SettingsStore& s) -> Value { return s.GetString("k", "Level1"); }, std::string("Level1")},
      {"absent int, no fallback", [](SettingsStore&) {}, [](const SettingsStore& s) -> Value { return s.GetInt("k"); }, 0},
      {"absent int, fallback", [](SettingsStore&) {}, [](const SettingsStore& s) -> Value { return s.GetInt("k", -5); }, -5},
      {"string wins over fallback", [](SettingsStore& s) { s.SetString("k", "Level7"); },
       [](const SettingsStore& s) -> Value { return s.GetString("k", "Level1"); }, std::string("Level7")},
      {"stored empty text is not absent", [](SettingsStore& s) { s.SetString("k", ""); },
       [](const SettingsStore& s) -> Value { return s.GetString("k", "Level1"); }, std::string("")},
      {"int wins over fallback", [](SettingsStore& s) { s.SetInt("k", 3); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", 9); }, 3},
      {"stored zero is not absent", [](SettingsStore& s) { s.SetInt("k", 0); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", 9); }, 0},
      {"int read as string gives fallback", [](SettingsStore& s) { s.SetInt("k", 3); },
       [](const SettingsStore& s) -> Value { return s.GetString("k", "fb"); }, std::string("fb")},
      {"int read as string, no fallback", [](SettingsStore& s) { s.SetInt("k", 3); },
       [](const SettingsStore& s) -> Value { return s.GetString("k"); }, std::string("")},
      {"string read as int gives fallback", [](SettingsStore& s) { s.SetString("k", "Level7"); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", 7); }, 7},
      {"numeric text is still text", [](SettingsStore& s) { s.SetString("k", "42"); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", -1); }, -1},
      {"string then int keeps the int", [](SettingsStore& s) { s.SetString("k", "Level7"); s.SetInt("k", 4); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", -1); }, 4},
      {"string then int drops the string", [](SettingsStore& s) { s.SetString("k", "Level7"); s.SetInt("k", 4); },
       [](const SettingsStore& s) -> Value { return s.GetString("k", "fb"); }, std::string("fb")},
      {"int then string keeps the string", [](SettingsStore& s) { s.SetInt("k", 4); s.SetString("k", "Level7"); },
       [](const SettingsStore& s) -> Value { return s.GetString("k", "fb"); }, std::string("Level7")},
      {"int then string drops the int", [](SettingsStore& s) { s.SetInt("k", 4); s.SetString("k", "Level7"); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", -1); }, -1},
      {"other keys are untouched", [](SettingsStore& s) { s.SetInt("other", 4); },
       [](const SettingsStore& s) -> Value { return s.GetInt("k", -1); }, -1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore memory;
    c.prepare(memory);
    EXPECT_EQ(c.read(memory), c.expected);

    // The same rules hold for values that came back from the file.
    fs::remove(file_);
    {
      SettingsStore writer(file_);
      c.prepare(writer);
      // For the cases that prepare nothing the store is clean, so this succeeds without making a
      // file, and the reload below then starts from a missing one.
      ASSERT_TRUE(writer.Flush());
    }
    SettingsStore reloaded(file_);
    EXPECT_EQ(c.read(reloaded), c.expected);
  }
  // Neither a missing file nor a read of the wrong type counts as an error worth logging.
  EXPECT_TRUE(ErrorLines().empty());
}

// Clear leaves the key in place holding an empty text, even a key that was never set. Has is then
// true, GetString gives the empty text and not the fallback, and GetInt gives its fallback because
// the value is now text. Reset removes the keys themselves. Each stage is checked again through a
// new store on the same file.
TEST_F(SettingsStoreTest, ClearStoresEmptyTextAndResetForgetsKeys) {
  {
    SettingsStore store(file_);
    store.SetInt("currentClickedUndo", 3);
    store.SetString("LevelNow", "Level7");
    store.Clear("currentClickedUndo");
    store.Clear("neverSet");
    EXPECT_TRUE(store.Has("currentClickedUndo"));
    EXPECT_TRUE(store.Has("neverSet"));
    EXPECT_EQ(store.GetString("currentClickedUndo", "fb"), "");
    EXPECT_EQ(store.GetInt("currentClickedUndo", 9), 9);
    ASSERT_TRUE(store.Flush());
  }
  {
    SettingsStore store(file_);
    EXPECT_TRUE(store.Has("currentClickedUndo"));
    EXPECT_EQ(store.GetString("currentClickedUndo", "fb"), "");
    EXPECT_EQ(store.GetString("neverSet", "fb"), "");
    EXPECT_EQ(store.GetString("LevelNow"), "Level7");

    store.Reset();
    EXPECT_FALSE(store.Has("LevelNow"));
    EXPECT_FALSE(store.Has("currentClickedUndo"));
    // Reset has to count as a change to save. Otherwise the flush would write nothing, and the old
    // file would bring the keys back at the next start.
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore store(file_);
  EXPECT_FALSE(store.Has("LevelNow"));
  EXPECT_FALSE(store.Has("neverSet"));
}

// What reads the settings every frame asks them again only when this count moved.
TEST_F(SettingsStoreTest, EveryChangeMovesTheChangeCountAndARewriteOfAValueDoesNot) {
  struct Step {
    const char* what;
    std::function<void(SettingsStore&)> act;
    // Whether the count has to move. Both directions matter: a missed move leaves readers with old
    // values, and a needless one makes them read again for nothing.
    bool changes;
  };
  // The steps run in order on one store, each judged against the state the step before left.
  // Putting the text "0" over the number 0 counts as a change because the type differs, and a
  // second Reset does not count because nothing is left to forget.
  const Step steps[] = {
      {"a new int", [](SettingsStore& s) { s.SetInt("Apple", 1); }, true},
      {"the same int", [](SettingsStore& s) { s.SetInt("Apple", 1); }, false},
      {"another int", [](SettingsStore& s) { s.SetInt("Apple", 0); }, true},
      {"text over the int", [](SettingsStore& s) { s.SetString("Apple", "0"); }, true},
      {"the same text", [](SettingsStore& s) { s.SetString("Apple", "0"); }, false},
      {"cleared", [](SettingsStore& s) { s.Clear("Apple"); }, true},
      {"cleared again", [](SettingsStore& s) { s.Clear("Apple"); }, false},
      {"forgotten", [](SettingsStore& s) { s.Reset(); }, true},
      {"forgotten when empty", [](SettingsStore& s) { s.Reset(); }, false},
  };
  SettingsStore memory;
  SettingsStore onDisk(file_);
  for (SettingsStore* store : {&memory, &onDisk}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      const std::uint64_t before = store->changes();
      step.act(*store);
      // Compared for being different and not for growing by one, so a store may move its count by
      // more than one for a single change.
      EXPECT_EQ(store->changes() != before, step.changes);
    }
  }
}

// ---- The file ---------------------------------------------------------------------------

TEST_F(SettingsStoreTest, ValuesSurviveRestart) {
  // Holds characters JSON must escape (quote, backslash, line break, tab) and two characters of
  // more than one UTF-8 byte, which must come back byte for byte.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t unicode \xC3\xA9\xE2\x9C\x93";
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    store.SetString("awkward", awkward);
    store.SetString("empty", "");
    store.SetInt("currentClickedUndo", 3);
    store.SetInt("negative", -12);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    // Seven values were set and one write was made: the file is written whole, not once per value.
    EXPECT_EQ(store.writes(), 1);
  }
  SettingsStore store(file_);
  // Loading must not itself count as a change, or each start would rewrite the file.
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  EXPECT_EQ(store.GetString("awkward"), awkward);
  EXPECT_TRUE(store.Has("empty"));
  EXPECT_EQ(store.GetString("empty", "fb"), "");
  EXPECT_EQ(store.GetInt("currentClickedUndo"), 3);
  EXPECT_EQ(store.GetInt("negative"), -12);
  EXPECT_EQ(store.GetInt("min"), INT_MIN);
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  // Types come back as they went in.
  EXPECT_EQ(store.GetString("currentClickedUndo", "fb"), "fb");
  EXPECT_EQ(store.GetInt("LevelNow", -1), -1);
  EXPECT_TRUE(ErrorLines().empty());
}

// The file is parsed with the JSON library directly and not through another store, so a mistake
// shared by the store's writer and reader would still show.
TEST_F(SettingsStoreTest, FileIsVersionedJsonWithTypedValues) {
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    store.SetInt("currentClickedUndo", 3);
    ASSERT_TRUE(store.Flush());
  }
  const Json doc = Json::parse(test::ReadFileText(file_));
  EXPECT_EQ(doc.at("version"), 1);
  ASSERT_TRUE(doc.at("values").is_object());
  EXPECT_EQ(doc["values"].size(), 2u);
  EXPECT_TRUE(doc["values"].at("LevelNow").is_string());
  EXPECT_EQ(doc["values"]["LevelNow"], "Level7");
  EXPECT_TRUE(doc["values"].at("currentClickedUndo").is_number_integer());
  EXPECT_EQ(doc["values"]["currentClickedUndo"], 3);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

// The file's text as written: the version first, the values in key order, plain text as
// it is, other text escaped by the JSON library, bytes that are no valid UTF-8 replaced.
TEST_F(SettingsStoreTest, TheFileIsWrittenInKeyOrderWithTextEscaped) {
  {
    SettingsStore store(file_);
    store.SetString("b", "Level7");
    store.SetInt("a", -3);
    store.SetString("quote", "say \"hi\"\\");
    store.SetString("tab", "a\tb\x01");
    store.SetString("\xc3\xa9t\xc3\xa9", "caf\xc3\xa9");
    store.SetString("bad", "x\xff\xfey");
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_EQ(test::ReadFileText(file_), "{\"version\":1,\"values\":{\"a\":-3,\"b\":\"Level7\",\"bad\":\"x\xef\xbf\xbd\xef\xbf\xbdy\","
                             "\"quote\":\"say \\\"hi\\\"\\\\\",\"tab\":\"a\\tb\\u0001\",\"\xc3\xa9t\xc3\xa9\":\"caf\xc3\xa9\"}}\n");
  ClearRecentLogLines();
  SettingsStore reloaded(file_);
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_EQ(reloaded.GetString("\xc3\xa9t\xc3\xa9"), "caf\xc3\xa9");
  // The replacement cannot be undone: what comes back from the file is the replaced text and not
  // the bytes that were set.
  EXPECT_EQ(reloaded.GetString("bad"), "x\xef\xbf\xbd\xef\xbf\xbdy");
}

TEST_F(SettingsStoreTest, LoadsHandWrittenFile) {
  test::WriteFileText(file_, R"({"version":1,"values":{"LevelNow":"Level7","currentClickedUndo":3,"lives":-2}})");
  SettingsStore store(file_);
  EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  EXPECT_EQ(store.GetInt("currentClickedUndo"), 3);
  EXPECT_EQ(store.GetInt("lives"), -2);
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
}

TEST_F(SettingsStoreTest, SaveKeepsTheModeOfTheFileItReplaces) {
  // Temporary files are commonly created readable and writable by their owner alone, so the first
  // mode could match by chance. The second, with group read added, shows that the mode of the
  // replaced file is carried over.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    test::WriteFileText(file_, R"({"version":1,"values":{}})");
    fs::permissions(file_, mode);
    SettingsStore store(file_);
    // The file was just rewritten with no values, so storing this key is a real change and the
    // flush has to replace the file.
    store.SetInt("onMove", static_cast<int>(mode));
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(fs::status(file_).permissions(), mode);
  }
}

TEST_F(SettingsStoreTest, CreatesMissingFolderOnFirstWrite) {
  const fs::path nested = dir_ / "profile" / "slot1" / "settings.json";
  SettingsStore store(nested);
  // Making a store creates nothing on disk. The two missing folder levels appear with the first
  // write.
  EXPECT_FALSE(fs::exists(dir_ / "profile"));
  store.SetString("LevelNow", "Level2");
  ASSERT_TRUE(store.Flush());
  SettingsStore reloaded(nested);
  EXPECT_EQ(reloaded.GetString("LevelNow"), "Level2");
}

// A temporary file beside the settings file may be another copy of the game's save under
// way: it is neither read nor removed.
TEST_F(SettingsStoreTest, TemporaryFilesBesideItAreIgnoredAndLeftAlone) {
  // One is cut off and one is complete with a value of its own. Had the store read the first, it
  // would have logged an error, and had it read the second, Level99 or a key from it would show.
  const std::map<std::string, std::string> temporaries = {
      {"settings.json.tmp", R"({"version":1,"values":{"LevelNow":"Lev)"},
      {"settings.json.tmp-Ab12Cd", R"({"version":1,"values":{"LevelNow":"Level99"}})"}};
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    ASSERT_TRUE(store.Flush());
  }
  for (const auto& [name, text] : temporaries) test::WriteFileText(dir_ / name, text);
  {
    SettingsStore store(file_);
    EXPECT_EQ(store.GetString("LevelNow"), "Level7");
    store.SetString("LevelNow", "Level8");
    ASSERT_TRUE(store.Flush());
  }
  // Before the very first file was in place.
  fs::remove(file_);
  // With the settings file gone, the complete temporary file would be the tempting source of
  // values. The store must start empty all the same.
  SettingsStore store(file_);
  EXPECT_FALSE(store.Has("LevelNow"));
  for (const auto& [name, text] : temporaries) EXPECT_EQ(test::ReadFileText(dir_ / name), text) << name;
  EXPECT_EQ(TemporaryFiles(dir_).size(), temporaries.size());
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
  EXPECT_TRUE(ErrorLines().empty());
}

// A save that cannot be written whole (here: past the process's file size limit) leaves
// the file as it was and no temporary file behind.
TEST_F(SettingsStoreTest, AFailedSaveLeavesTheFileAsItWas) {
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    ASSERT_TRUE(store.Flush());
  }
  const std::string before = test::ReadFileText(file_);
  // The limit applies to the whole process and a plain user cannot raise a lowered hard limit
  // again, so it is set in a child. The child leaves through _exit, which runs no destructors and
  // so does not remove the folder the parent still needs.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A short write instead of the signal that a write past the limit sends.
    ::signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes against a value of 64 KB: the write starts and then fails part way, which is the
    // case that could leave half a file.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    // Made after the fork on purpose: fork carries over only the calling thread, so a store from
    // before it would have no writer thread in the child.
    SettingsStore store(file_);
    store.SetString("big", std::string(64 * 1024, 'x'));
    ::_exit(store.Flush() ? 1 : 0);
  }
  int status = 0;
  // The exit codes tell the outcomes apart: 0 is the failed save that is wanted, 1 a save that
  // worked, and 3 a limit that could not be set.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the save did not fail";
  EXPECT_EQ(test::ReadFileText(file_), before);
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

TEST_F(SettingsStoreTest, MemoryOnlyStoreNeverTouchesDisk) {
  // A store that wrote to a relative name would write into the working folder, so the test moves
  // into its own empty folder, where any stray file shows. The working folder is shared by the
  // process and is put back before the checks.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  {
    SettingsStore store;
    EXPECT_TRUE(store.file().empty());
    store.SetString("LevelNow", "Level7");
    store.SetInt("currentClickedUndo", 3);
    store.Tick(0);
    // Five seconds is well past the one-second wait, so a store with a file would have saved here.
    store.Tick(5);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.writes(), 0);
    EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(ErrorLines().empty());
}

// ---- Debounced writes --------------------------------------------------------------

TEST_F(SettingsStoreTest, TickWritesOnceWhenChangeIsOneSecondOld) {
  // The wait runs from the first unsaved change and is not restarted by later ones. The last of
  // the fifty changes is made after the tick at about 100.94, so a wait that started over would
  // not end until about 101.94, yet the save is due at 101.0. A player who keeps changing things
  // is therefore still saved.
  SettingsStore store(file_);
  // SetInt and SetString take no time of their own, so the store has to be told the present time
  // before the first change.
  store.Tick(100.0);
  for (int i = 0; i < 50; ++i) {
    store.SetInt("currentClickedUndo", i);
    store.SetString("LevelNow", "Level" + std::to_string(i));
    store.Tick(100.0 + i * 0.0195);
  }
  store.Tick(100.99);
  EXPECT_EQ(store.writes(), 0);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(store.dirty());

  store.Tick(101.0);
  // Tick hands the save to the store's thread and returns. Without this wait the count and the
  // file could still be the old ones.
  store.WaitForSaves();
  EXPECT_EQ(store.writes(), 1);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(SettingsStore(file_).GetInt("currentClickedUndo"), 49);
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level49");

  store.Tick(101.5);
  store.Tick(110.0);
  EXPECT_EQ(store.writes(), 1);

  // The next change waits its own second from when it was made.
  store.SetInt("currentClickedUndo", 50);
  // The change came after the tick at 110.0, so it is due at 111.0. The earlier quiet time does
  // not count towards its wait.
  store.Tick(110.5);
  store.Tick(110.99);
  EXPECT_EQ(store.writes(), 1);
  store.Tick(111.0);
  store.WaitForSaves();
  EXPECT_EQ(store.writes(), 2);
  EXPECT_EQ(SettingsStore(file_).GetInt("currentClickedUndo"), 50);
}

TEST_F(SettingsStoreTest, FlushWritesAtOnceAndTickThenHasNothingToDo) {
  SettingsStore store(file_);
  store.Tick(0.0);
  store.SetString("LevelNow", "Level3");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(store.writes(), 1);
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level3");
  // One second after the change is when the delayed save would have been due. The flush has
  // already done it, so the count stays at 1.
  store.Tick(1.0);
  store.Tick(2.0);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.writes(), 1);
}

TEST_F(SettingsStoreTest, NothingIsWrittenWhenClean) {
  {
    SettingsStore fresh(file_);
    for (int t = 0; t <= 10; ++t) fresh.Tick(t);
    EXPECT_TRUE(fresh.Flush());
    EXPECT_EQ(fresh.writes(), 0);
    EXPECT_FALSE(fs::exists(file_));
  }

  test::WriteFileText(file_, R"({"version":1,"values":{"LevelNow":"Level7","currentClickedUndo":3}})");
  // The hand-written text has no line break at its end while the store's own output has one, so
  // even a rewrite of equal values would change these bytes.
  const std::string original = test::ReadFileText(file_);
  SettingsStore loaded(file_);
  // Storing what is already there is not a change.
  loaded.SetString("LevelNow", "Level7");
  loaded.SetInt("currentClickedUndo", 3);
  for (int t = 0; t <= 10; ++t) loaded.Tick(t);
  EXPECT_FALSE(loaded.dirty());
  EXPECT_TRUE(loaded.Flush());
  EXPECT_EQ(loaded.writes(), 0);
  EXPECT_EQ(test::ReadFileText(file_), original);
}

// ---- Damaged files ------------------------------------------------------------------

struct DamageCase {
  const char* what;
  // A std::string and not a C string, because one case begins with a zero byte and would otherwise
  // read as empty.
  std::string content;
};

// The parameter comes through WithParamInterface and not TestWithParam, since SettingsStoreTest
// already derives from ::testing::Test and a second such base would be ambiguous.
class DamagedSettingsFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// The damaged file is renamed to its ".bad" name, replacing an older regular file there, and the
// store starts empty. One log line tells of it and names the path. Good values beside a bad one
// are not rescued, so a file is taken whole or not at all.
TEST_P(DamagedSettingsFileTest, IsSetAsideAndStoreStartsEmpty) {
  const std::string damaged = GetParam().content;
  const fs::path bad = Suffixed(file_, ".bad");
  test::WriteFileText(bad, "an older damaged file");
  test::WriteFileText(file_, damaged);

  SettingsStore store(file_);

  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  // One message has to stay one line, even when a key from the file, such as "odd\nkey", has a
  // line break in it.
  EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
  EXPECT_FALSE(fs::exists(file_));
  ASSERT_TRUE(fs::exists(bad));
  EXPECT_EQ(test::ReadFileText(bad), damaged);
  EXPECT_FALSE(store.Has("LevelNow"));
  EXPECT_EQ(store.GetString("LevelNow", "fb"), "fb");

  // The next flush leaves a good file behind.
  ASSERT_TRUE(store.Flush());
  // No value was set before the flush, and still a file was written: after setting a file aside
  // the store has something to save.
  const Json doc = Json::parse(test::ReadFileText(file_));
  EXPECT_EQ(doc.at("version"), 1);
  EXPECT_TRUE(doc.at("values").empty());

  ClearRecentLogLines();
  SettingsStore reloaded(file_);
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_EQ(test::ReadFileText(bad), damaged);
}

// Values may be text or whole numbers that fit an int, so fractions, booleans, nulls and nested
// objects count as damage, as does 4294967296, which is 2^32. The number beyond a double is a case
// of its own because the JSON library reports it with a different exception than broken syntax,
// and handling just the syntax one would let it escape.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSettingsFileTest,
    ::testing::Values(
        DamageCase{"GarbageBytes", std::string("\x00\xff\x13\x89PNG garbage\x01", 17)},
        DamageCase{"TruncatedJson", R"({"version":1,"values":{"LevelNow":"Lev)"},
        DamageCase{"JsonArray", R"([{"LevelNow":"Level7"}])"},
        DamageCase{"JsonString", R"("LevelNow")"},
        DamageCase{"ValuesNotAnObject", R"({"version":1,"values":["LevelNow","Level7"]})"},
        DamageCase{"ValuesMissing", R"({"version":1,"LevelNow":"Level7"})"},
        DamageCase{"VersionNotANumber", R"({"version":"one","values":{"LevelNow":"Level7"}})"},
        DamageCase{"FractionalValue", R"({"version":1,"values":{"LevelNow":"Level7","volume":0.5}})"},
        DamageCase{"BooleanValue", R"({"version":1,"values":{"LevelNow":"Level7","muted":true}})"},
        DamageCase{"NullValue", R"({"version":1,"values":{"LevelNow":"Level7","x":null}})"},
        DamageCase{"BadValueUnderKeyWithLineBreak", R"({"version":1,"values":{"odd\nkey":false}})"},
        DamageCase{"NestedValue", R"({"version":1,"values":{"LevelNow":{"n":7}}})"},
        DamageCase{"IntegerTooLarge", R"({"version":1,"values":{"LevelNow":"Level7","coins":4294967296}})"},
        DamageCase{"NumberBeyondADouble", R"({"version":1,"values":{"LevelNow":"Level7","coins":8E88888}})"},
        DamageCase{"EmptyFile", ""}),
    test::NameByWhat);

// ---- Paths that are not plain files ---------------------------------------------------

// Makes something that is not a regular file at `file`; returns false when it cannot.
struct OddPathCase {
  const char* what;
  std::function<void(const fs::path& file)> make;
};

// Binding creates the entry in the folder, and closing the descriptor does not remove it, so the
// socket file stays behind for the test.
void MakeSocket(const fs::path& file) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Strictly smaller, because the terminating zero has to fit in the address too.
  ASSERT_LT(file.string().size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, file.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  ::close(fd);
}

// The temporary folder's name is short, so the socket's path fits in its address.
class OddPathTest : public SettingsStoreTest, public ::testing::WithParamInterface<OddPathCase> {};

TEST_P(OddPathTest, IsRefusedWithOneErrorAndLeftAsItIs) {
  GetParam().make(file_);
  // A failed ASSERT inside `make` returns from that function alone. Without this check the test
  // would go on with nothing odd at the path.
  if (HasFatalFailure()) return;
  // An older set-aside folder with a file in it must survive too.
  fs::create_directories(Suffixed(file_, ".bad") / "keep");
  test::WriteFileText(Suffixed(file_, ".bad") / "keep" / "old.json", "kept");
  // Taken after the whole scene is built and before the store exists, so any difference at the end
  // is the store's doing.
  const auto before = Snapshot(dir_);

  SettingsStore store(file_);
  std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("not a regular file"), std::string::npos) << errors[0];
  EXPECT_TRUE(store.inMemoryOnly());

  // Play goes on with the values in memory; nothing is saved over the path.
  store.SetString("LevelNow", "Level7");
  EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  // 300 frames at 60 a second are almost five seconds, enough for a pending save to come due more
  // than once.
  for (int frame = 0; frame < 300; ++frame) store.Tick(frame / 60.0);
  // A flush with nowhere to save reports success, while the write count stays 0. The result alone
  // does not prove that a file was written.
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.writes(), 0);
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_EQ(Snapshot(dir_), before);
}

// Links are judged by what they lead to, so a link to a device or a folder is refused like the
// device or the folder itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OddPathTest,
    ::testing::Values(
        OddPathCase{"Folder", [](const fs::path& f) { fs::create_directories(f / "junk"); }},
        OddPathCase{"EmptyFolder", [](const fs::path& f) { fs::create_directories(f); }},
        // Opening a FIFO for reading waits for a writer: the store must never do it.
        OddPathCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        OddPathCase{"Socket", [](const fs::path& f) { MakeSocket(f); }},
        OddPathCase{"LinkToDevice", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }},
        OddPathCase{"LinkToFolder", [](const fs::path& f) {
          // The link's text "real" is resolved from the folder the link lies in, not from the
          // working folder, so the real folder has to be made there.
          fs::create_directories(f.parent_path() / "real");
          fs::create_symlink("real", f);
        }},
        OddPathCase{"LinkLoop", [](const fs::path& f) {
          // A link to its own name can never be followed to an end. The system gives up with an
          // error, which the store has to report as it does the other kinds.
          fs::create_symlink(f.filename(), f);
        }}),
    test::NameByWhat);

// The path problem the command line is refused for, before the store is made.
TEST_F(SettingsStoreTest, PathProblemNamesWhatIsThere) {
  // An empty result means the path can be used. That includes a path with nothing there yet, since
  // the first save makes the file.
  EXPECT_EQ(SettingsPathProblem(file_), "") << "nothing there yet";
  test::WriteFileText(file_, "{}");
  EXPECT_EQ(SettingsPathProblem(file_), "");
  fs::create_symlink(file_, dir_ / "link.json");
  EXPECT_EQ(SettingsPathProblem(dir_ / "link.json"), "");
  // A link to a missing file is accepted because a save creates the file it leads to, whereas a
  // link that loops has no such place and is refused.
  fs::create_symlink(dir_ / "missing.json", dir_ / "dangling.json");
  EXPECT_EQ(SettingsPathProblem(dir_ / "dangling.json"), "") << "written through when saved";
  EXPECT_EQ(SettingsPathProblem(dir_), "is a folder, not a regular file");
  EXPECT_EQ(SettingsPathProblem("/dev/null"), "is a character device, not a regular file");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(SettingsPathProblem(dir_ / "fifo"), "is a FIFO, not a regular file");
  fs::create_symlink("loop.json", dir_ / "loop.json");
  EXPECT_NE(SettingsPathProblem(dir_ / "loop.json").find("too many links"), std::string::npos);
}

// Runs `check` as a user without root's right to read any file (in a child process when
// the tests run as root); returns its verdict or a reason it failed.
std::string AsPlainUser(const fs::path& dir, const std::function<std::string()>& check) {
  // A process that is not root already meets permission checks, so no child is needed.
  if (::geteuid() != 0) return check();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string verdict;
    // The order matters: root's rights are needed to give the folder away, and the group has to
    // change before the user, because after setuid the process may no longer change its group.
    if (::chown(dir.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
      verdict = "cannot become a plain user";
    } else {
      verdict = check();
    }
    if (::write(pipeFds[1], verdict.data(), verdict.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string verdict;
  char buf[512];
  // The read returns 0 once no write end is open, so the parent must have closed its own copy
  // first or it would wait forever. Reading before waitpid also keeps a child with a long verdict
  // from blocking on a full pipe that no one empties.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) verdict.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + std::to_string(status);
  return verdict;
}

// A file that exists but cannot be read may hold good progress, so the store reports it once,
// keeps its values in memory and saves nothing over it.
TEST_F(SettingsStoreTest, FileThatCannotBeReadIsLeftUntouched) {
  const std::string progress = R"({"version":1,"values":{"LevelNow":"Level77"}})";
  test::WriteFileText(file_, progress);
  ASSERT_EQ(::chmod(file_.c_str(), 0200), 0);
  // Replacing a file by renaming needs rights on the folder and none on the file. Opening the
  // folder to all makes a replacement possible, so the file survives only if the store holds back.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const fs::path file = file_;
  // The checks return text instead of using EXPECT, since a failure recorded in a child process
  // would never reach the parent's results.
  const std::string verdict = AsPlainUser(dir_, [file]() -> std::string {
    ClearRecentLogLines();
    SettingsStore store(file);
    if (ErrorLines().size() != 1) return "errors: " + std::to_string(ErrorLines().size());
    if (ErrorLines()[0].find(file.string()) == std::string::npos) return "error without the path: " + ErrorLines()[0];
    if (!store.inMemoryOnly()) return "the store would save over the file";
    if (store.GetString("LevelNow", "none") != "none") return "values from nowhere";
    store.SetString("LevelNow", "Level1");
    for (int frame = 0; frame < 300; ++frame) store.Tick(frame / 60.0);
    store.Flush();
    if (ErrorLines().size() != 1) return "errors after play: " + std::to_string(ErrorLines().size());
    if (store.GetString("LevelNow") != "Level1") return "play lost its values";
    return "ok";
  });
  EXPECT_EQ(verdict, "ok");
  // When the tests do not run as root, this process could not read the file back either without
  // its mode being restored.
  ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
  EXPECT_EQ(test::ReadFileText(file_), progress);
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
}

TEST_F(SettingsStoreTest, DamagedFileIsLeftWhenItsBadNameHoldsSomethingElse) {
  // An older ".bad" that is a regular file may be replaced, but a folder or a link under that name
  // may not. The damaged file then stays where it is.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"a folder with files", [](const fs::path& bad) {
         fs::create_directories(bad / "inner");
         test::WriteFileText(bad / "inner" / "old.json", "kept");
       }},
      {"a link to a file", [this](const fs::path& bad) {
         test::WriteFileText(dir_ / "elsewhere.json", "kept");
         fs::create_symlink(dir_ / "elsewhere.json", bad);
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    ClearRecentLogLines();
    test::WriteFileText(file_, "{\"version\":1,\"values\":{\"LevelNow\":");
    make(Suffixed(file_, ".bad"));
    const auto before = Snapshot(dir_);
    SettingsStore store(file_);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines()[0].find("damaged"), std::string::npos) << ErrorLines()[0];
    // As the damaged file could not be moved out of the way, saving would destroy its contents.
    // The store therefore does without the file for the rest of its life.
    EXPECT_TRUE(store.inMemoryOnly());
    store.SetString("LevelNow", "Level1");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// ---- Links ----------------------------------------------------------------------------

struct LinkCase {
  const char* name;
  const char* target;  // as written in the link, from the link's folder
  const char* real;    // the file it leads to, from the test's folder
  bool chain;          // through a second link
};

TEST_F(SettingsStoreTest, LinkedFileIsWrittenThrough) {
  const std::vector<LinkCase> cases = {
      {"relative", "real/settings.json", "real/settings.json", false},
      {"absolute", "", "real/settings.json", false},
      {"two links", "hop.json", "real/settings.json", true},
      {"to a file not there yet", "real/new.json", "real/new.json", false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    ClearRecentLogLines();
    fs::create_directories(dir_ / "real");
    const fs::path real = dir_ / c.real;
    // In the case without a target file the link dangles. The store then has to start empty
    // without an error, and the save has to create the file the link names.
    const bool exists = std::string(c.name) != "to a file not there yet";
    if (exists) test::WriteFileText(real, R"({"version":1,"values":{"LevelNow":"Level9"}})");
    if (c.chain) {
      fs::create_symlink("real/settings.json", dir_ / "hop.json");
      fs::create_symlink("hop.json", file_);
    } else {
      fs::create_symlink(*c.target ? fs::path(c.target) : real, file_);
    }

    {
      SettingsStore store(file_);
      EXPECT_EQ(store.GetString("LevelNow"), exists ? "Level9" : "");
      store.SetString("LevelNow", "Level10");
      ASSERT_TRUE(store.Flush());
    }
    // Renaming a new file onto the link's own path would replace the link with a plain file and
    // leave the real one out of date, so the save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(file_)) << "the link was replaced";
    EXPECT_EQ(Json::parse(test::ReadFileText(real))["values"]["LevelNow"], "Level10");
    EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level10");
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
    // Both folders are checked, because a save may put its temporary file beside the link or
    // beside the real file.
    EXPECT_EQ(TemporaryFiles(real.parent_path()), std::vector<std::string>{});
    EXPECT_TRUE(ErrorLines().empty());
  }
}

// The damaged file is renamed in its real folder, not beside the link. The link then leads to
// nothing until the next flush makes a new file at its target.
TEST_F(SettingsStoreTest, DamagedLinkedFileIsSetAsideBesideItsTarget) {
  fs::create_directories(dir_ / "real");
  const fs::path real = dir_ / "real" / "settings.json";
  test::WriteFileText(real, "not json");
  fs::create_symlink(real, file_);
  SettingsStore store(file_);
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_EQ(test::ReadFileText(Suffixed(real, ".bad")), "not json");
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
  store.SetString("LevelNow", "Level2");
  ASSERT_TRUE(store.Flush());
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level2");
}

// ---- Size -------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, FileOverTheSizeLimitIsSetAsideAndOneAtItIsRead) {
  const std::string head = R"({"version":1,"values":{"LevelNow":"Level7","big":")";
  const std::string tail = "\"}}";
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "one byte over" : "at the limit");
    fs::remove(Suffixed(file_, ".bad"));
    ClearRecentLogLines();
    // Fills the text value so that the whole file has exactly kLargestFile bytes, or one more. The
    // bound itself is still allowed.
    const size_t fill = SettingsStore::kLargestFile - head.size() - tail.size() + (over ? 1 : 0);
    test::WriteFileText(file_, head + std::string(fill, 'x') + tail);
    SettingsStore store(file_);
    if (over) {
      ASSERT_EQ(ErrorLines().size(), 1u);
      EXPECT_NE(ErrorLines()[0].find("larger than 16 MB"), std::string::npos) << ErrorLines()[0];
      // The oversized file is set aside whole, with its extra byte, and is not cut to the limit.
      EXPECT_EQ(fs::file_size(Suffixed(file_, ".bad")), SettingsStore::kLargestFile + 1);
      EXPECT_FALSE(store.Has("LevelNow"));
    } else {
      EXPECT_TRUE(ErrorLines().empty());
      EXPECT_EQ(store.GetString("LevelNow"), "Level7");
      EXPECT_EQ(store.GetString("big").size(), fill);
    }
  }
}

// A change that would take the file past the size it is read back at is not kept; one that
// takes it to that size exactly is, and the file is read back whole.
struct GrowthCase {
  const char* what;
  const char* before;  // the value "zz" holds before the change, as JSON (empty: none)
  Value change;
  // Needed for the size because the store counts escaped text: the third case sets 4 bytes, which
  // take 8 in the file with their quotes and backslashes.
  const char* after;   // the change as the file writes it
};

TEST_F(SettingsStoreTest, AChangeThatWouldTakeTheFilePastItsBoundIsNotKept) {
  const std::vector<GrowthCase> cases = {
      {"a new text value", "", std::string("Level2"), R"("Level2")"},
      {"a new whole number", "", -12345, "-12345"},
      {"a value growing, escaped", R"("a")", std::string("\xc3\xa9\n\""), "\"\xc3\xa9\\n\\\"\""},
  };
  for (const GrowthCase& c : cases) {
    for (const bool over : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (over ? ", one byte past the bound" : ", to the bound exactly"));
      ClearRecentLogLines();
      fs::remove(Suffixed(file_, ".bad"));
      // The file as the store writes it once the change is made, filled to the size wanted.
      const std::string head = R"({"version":1,"values":{"big":")";
      // "zz" sorts after "big", so its value stands last in the file and the rest of the text can
      // be kept the same before and after the change. The closing line break counts towards the
      // size.
      const std::string tail = std::string(R"(","zz":)") + c.after + "}}\n";
      const std::size_t fill = SettingsStore::kLargestFile + (over ? 1 : 0) - head.size() - tail.size();
      // Has the same filler as the file after the change but the old value of "zz", so it is below
      // the bound and loads without an error. A new key costs the 6 bytes of its comma, quoted
      // name and colon as well as its value.
      const std::string before = head + std::string(fill, 'x') + "\"" +
                                 (*c.before ? std::string(R"(,"zz":)") + c.before : std::string()) + "}}\n";
      test::WriteFileText(file_, before);
      {
        SettingsStore store(file_);
        ASSERT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
        if (const std::string* text = std::get_if<std::string>(&c.change)) {
          store.SetString("zz", *text);
          store.SetString("zz", *text + "more");  // refused or not, told once
        } else {
          store.SetInt("zz", std::get<int>(c.change));
        }
        ASSERT_TRUE(store.Flush());
        if (over) {
          ASSERT_EQ(ErrorLines().size(), 1u);
          EXPECT_NE(ErrorLines()[0].find("\"zz\""), std::string::npos) << ErrorLines()[0];
          EXPECT_NE(ErrorLines()[0].find("larger than 16 MB"), std::string::npos) << ErrorLines()[0];
          // A refused change leaves the earlier state alone: a key that had a value keeps it, and
          // a new key does not appear.
          EXPECT_EQ(store.Has("zz"), *c.before != '\0');
          EXPECT_EQ(test::ReadFileText(file_), before);
          // A change that shrinks the file is kept, and makes room for the refused one.
          store.SetString("big", "x");
          store.SetString("zz", "Level3");
          EXPECT_EQ(store.GetString("zz"), "Level3");
          ASSERT_TRUE(store.Flush());
        } else if (const std::string* text = std::get_if<std::string>(&c.change)) {
          // The first change fits exactly; the second, four bytes more, does not.
          EXPECT_EQ(ErrorLines().size(), 1u);
          EXPECT_EQ(store.GetString("zz"), *text);
          EXPECT_EQ(fs::file_size(file_), SettingsStore::kLargestFile);
        } else {
          EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
          EXPECT_EQ(fs::file_size(file_), SettingsStore::kLargestFile);
        }
      }
      ClearRecentLogLines();
      SettingsStore reread(file_);
      EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
      EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
      EXPECT_EQ(reread.GetString("zz"), over ? "Level3" : std::get_if<std::string>(&c.change) ? std::get<std::string>(c.change) : "");
    }
  }
}

// A file read without a "version" grows by it when written: one at the bound is kept as it
// is rather than rewritten past it.
TEST_F(SettingsStoreTest, ASaveThatWouldBePastTheBoundKeepsTheLastFile) {
  const std::string head = R"({"values":{"n":10,"big":")";
  // The 3 bytes taken off are the closing quote and two braces, so the file is exactly at the
  // bound. Writing it back would add 12 bytes for the version entry and 1 for the line break,
  // which takes it 13 past.
  const std::string text = head + std::string(SettingsStore::kLargestFile - head.size() - 3, 'x') + "\"}}";
  test::WriteFileText(file_, text);
  SettingsStore store(file_);
  ASSERT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
  for (const int n : {11, 12, 13}) {
    store.SetInt("n", n);  // the same size: kept in memory
    store.Flush();
  }
  EXPECT_EQ(store.GetInt("n"), 13);
  // Three failing flushes give one line, since the reason is the same each time.
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_NE(ErrorLines()[0].find("larger than 16 MB"), std::string::npos) << ErrorLines()[0];
  EXPECT_EQ(test::ReadFileText(file_), text);
  EXPECT_TRUE(TemporaryFiles(dir_).empty());
}

TEST_F(SettingsStoreTest, ManyKeysSurviveRestartInOrder) {
  constexpr int kKeys = 20000;
  {
    SettingsStore store(file_);
    for (int i = 0; i < kKeys; ++i) {
      if (i % 2) {
        store.SetInt("k" + std::to_string(i), -i);
      } else {
        // The quote in each text makes the writer escape it, so the large file also covers values
        // that cannot be copied as they are.
        store.SetString("k" + std::to_string(i), "v\"" + std::to_string(i));
      }
    }
    ASSERT_TRUE(store.Flush());
  }
  // The ordered variant keeps the keys as they stand in the file. The plain one sorts them, which
  // would put "values" before "version" and hide the real order.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(test::ReadFileText(file_));
  ASSERT_EQ(doc.begin().key(), "version") << "the version leads the file";
  ASSERT_EQ(doc["values"].size(), static_cast<size_t>(kKeys));
  SettingsStore store(file_);
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "k" + std::to_string(i);
    if (i % 2) {
      // The values stored as numbers are all negative, so the fallback of 1 cannot pass for one of
      // them.
      ASSERT_EQ(store.GetInt(key, 1), -i) << key;
    } else {
      ASSERT_EQ(store.GetString(key), "v\"" + std::to_string(i)) << key;
    }
  }
}

// ---- Failures while writing --------------------------------------------------------

TEST_F(SettingsStoreTest, KilledWriterLeavesReadableFile) {
  constexpr size_t kBigSize = 256 * 1024;
  constexpr int kRounds = 60;
  // Ties the letter to the round: round 27 gives 27 % 26 = 1, so 'b'. A number from one save with
  // text from another then shows up as the wrong letter.
  auto letterFor = [](int round) { return static_cast<char>('a' + round % 26); };
  {
    SettingsStore store(file_);
    store.SetInt("round", 0);
    store.SetString("big", std::string(kBigSize, letterFor(0)));
    ASSERT_TRUE(store.Flush());
  }

  std::mt19937 rng(std::random_device{}());
  int lastRound = 0;
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    int flushed[2];
    ASSERT_EQ(::pipe(flushed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writes complete value sets, each a later round than the file held, and reports
      // every finished flush until it is killed.
      ::close(flushed[0]);
      SettingsStore store(file_);
      // If the child failed to read the file, its rounds would start far below zero, and the
      // parent's check against the last round would catch it.
      int round = store.GetInt("round", -1000);
      for (;;) {
        ++round;
        store.SetInt("round", round);
        store.SetString("big", std::string(kBigSize, letterFor(round)));
        if (!store.Flush()) ::_exit(2);
        const char byte = 1;
        // The byte is sent only after the flush has returned, so each byte the parent reads stands
        // for a round already in place on the disk.
        if (::write(flushed[1], &byte, 1) != 1) ::_exit(3);
      }
    }
    ::close(flushed[1]);

    // Time one write cycle, then kill at a random point inside the next one, so that
    // over the rounds the kill lands in every stage of a write.
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early makes this read return 0
    // instead of waiting forever.
    bool childWrote = ::read(flushed[0], &byte, 1) == 1;
    const auto first = std::chrono::steady_clock::now();
    childWrote = childWrote && ::read(flushed[0], &byte, 1) == 1;
    const auto cycle = std::chrono::steady_clock::now() - first;
    std::this_thread::sleep_for(cycle * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(flushed[0]);
    ASSERT_TRUE(childWrote) << "the writer stopped before flushing twice";
    // An exit code here would mean that the child stopped by itself, on a failed flush (2) or a
    // failed report (3), and that the kill tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited with " << status;

    SettingsStore store(file_);
    ASSERT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    // Temporary files are not checked for here, because a process killed in the middle of a save
    // has no chance to remove its own.
    ASSERT_FALSE(fs::exists(Suffixed(file_, ".bad")));
    const int round = store.GetInt("round", -1);
    // Two bytes were read, so at least two later rounds are in the file. A third flush may have
    // finished before the kill, hence not an exact number.
    EXPECT_GE(round, lastRound + 2);
    const std::string big = store.GetString("big");
    ASSERT_EQ(big.size(), kBigSize);
    ASSERT_EQ(big.find_first_not_of(letterFor(round)), std::string::npos) << "values from different writes are mixed";
    lastRound = round;
  }
}

// Two stores saving to one file at the same time (the game started twice): every reading
// finds one save whole, of one writer or the other, and nothing is ever set aside.
TEST_F(SettingsStoreTest, TwoStoresSavingToOneFileAtOnceLeaveItWholeEveryTime) {
  constexpr size_t kBigSize = 64 * 1024;
  constexpr int kSaves = 150;
  std::vector<pid_t> writers;
  for (const char letter : {'a', 'b'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsStore store(file_);
      for (int round = 1; round <= kSaves; ++round) {
        store.SetString("writer", std::string(1, letter));
        store.SetInt("round", round);
        // The length depends on the round and the letter on the writer, so a file put together
        // from two saves would fail either the size check or the letter check below.
        store.SetString("big", std::string(kBigSize + static_cast<size_t>(round), letter));
        if (!store.Flush()) ::_exit(2);
      }
      ::_exit(0);
    }
    writers.push_back(child);
  }
  std::map<pid_t, int> ended;  // writer: its wait status
  // A writer still running when the test stops early is stopped with it.
  struct StopWriters {
    const std::vector<pid_t>& writers;
    const std::map<pid_t, int>& ended;
    // A failed ASSERT returns from the test at once. This then stops the writers before the folder
    // is removed under them, and the wait collects each one so that none is left as a zombie. It
    // holds references, so it sees the endings recorded after it was made.
    ~StopWriters() {
      for (const pid_t w : writers)
        if (!ended.count(w)) {
          ::kill(w, SIGKILL);
          ::waitpid(w, nullptr, 0);
        }
    }
  } stop{writers, ended};
  auto running = [&] {
    for (const pid_t w : writers) {
      int status = 0;
      // WNOHANG keeps the readings going while the writers work. A child can be waited for once,
      // so one whose status is already stored is not asked for again.
      if (!ended.count(w) && ::waitpid(w, &status, WNOHANG) == w) ended[w] = status;
    }
    return ended.size() < writers.size();
  };
  int readings = 0;
  for (bool more = true; more; ++readings) {
    // Asked before the reading and not after it, so the last reading is made when both writers
    // have ended and sees the final file.
    more = running();
    SettingsStore store(file_);
    ASSERT_TRUE(ErrorLines().empty()) << "reading " << readings << ": " << ErrorLines().front();
    if (!store.Has("writer")) continue;  // before the first save
    const std::string writer = store.GetString("writer");
    const std::string big = store.GetString("big");
    ASSERT_EQ(big.size(), kBigSize + static_cast<size_t>(store.GetInt("round")));
    ASSERT_EQ(big.find_first_not_of(writer), std::string::npos) << "values of two saves are mixed";
  }
  for (const auto& [w, status] : ended) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // At least one reading was made while a writer was still counted as running, so the loop did not
  // merely look at the finished file.
  EXPECT_GT(readings, 1);
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
  EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
  // Both writers end with the same round, so the result does not depend on which of them saved
  // last.
  EXPECT_EQ(SettingsStore(file_).GetInt("round"), kSaves);
}

TEST_F(SettingsStoreTest, WriteIntoUnwritableFolderFailsAndKeepsValues) {
  // A regular file in the folder's place makes creating the folder fail for root too, which taking
  // away permissions would not do.
  const fs::path blocker = dir_ / "blocker";
  test::WriteFileText(blocker, "a file where a folder should be");
  const fs::path file = blocker / "settings.json";

  SettingsStore store(file);
  // While loading, a path that leads through a plain file counts as having no settings yet. The
  // trouble is reported when a save is tried.
  EXPECT_TRUE(ErrorLines().empty());
  store.SetString("LevelNow", "Level7");
  store.SetInt("currentClickedUndo", 3);

  EXPECT_FALSE(store.Flush());
  std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  // The change stays pending after the failure, which is what lets the later flush save it without
  // a value being set again.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.writes(), 0);
  EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  EXPECT_EQ(store.GetInt("currentClickedUndo"), 3);

  // Once the folder can be made, a later flush saves everything.
  fs::remove(blocker);
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.writes(), 1);
  SettingsStore reloaded(file);
  EXPECT_EQ(reloaded.GetString("LevelNow"), "Level7");
  EXPECT_EQ(reloaded.GetInt("currentClickedUndo"), 3);
}

// When a handed-over save fails, its changes become pending again and are tried once more a second
// later. The loop stops at 1 + 58/60, about 1.97, just short of that next try.
TEST_F(SettingsStoreTest, FailingTickRetriesEverySecondNotEveryFrame) {
  const fs::path blocker = dir_ / "blocker";
  test::WriteFileText(blocker, "a file where a folder should be");
  SettingsStore store(blocker / "settings.json");
  store.Tick(0.0);
  store.SetInt("currentClickedUndo", 3);

  store.Tick(1.0);
  store.WaitForSaves();
  EXPECT_EQ(ErrorLines().size(), 1u);
  for (int frame = 1; frame < 59; ++frame) {
    store.Tick(1.0 + frame / 60.0);
    store.WaitForSaves();
  }
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(store.dirty());

  fs::remove(blocker);
  // One second after the failed try and with the folder's place free, the tick saves the old
  // change by itself.
  store.Tick(2.0);
  store.WaitForSaves();
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.writes(), 1);
  EXPECT_EQ(SettingsStore(blocker / "settings.json").GetInt("currentClickedUndo"), 3);
}

// A save that keeps failing for one reason is logged once; working again is logged, and
// so is a failure for a new reason.
TEST_F(SettingsStoreTest, FailingSavesAreLoggedOncePerReason) {
  const fs::path blocker = dir_ / "blocker";
  test::WriteFileText(blocker, "a file where a folder should be");
  const fs::path file = blocker / "settings.json";
  SettingsStore store(file);
  double now = 0;
  // Plays frames in which something changes every time, so there is a save to try whenever one is
  // due. The clock is kept outside, so that it runs on from one call to the next and never goes
  // back.
  auto play = [&](double seconds, int& changes) {
    for (const double end = now + seconds; now < end; now += 1.0 / 60) {
      store.SetInt("move", ++changes);
      store.Tick(now);
      store.WaitForSaves();
    }
  };
  int changes = 0;
  play(10.0, changes);
  ASSERT_EQ(ErrorLines().size(), 1u) << "ten seconds of failing saves";
  EXPECT_NE(ErrorLines()[0].find("cannot create folder"), std::string::npos) << ErrorLines()[0];

  fs::remove(blocker);
  play(3.0, changes);
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_EQ(CountLogLines("settings: saving " + file.string() + " works again"), 1);
  EXPECT_GE(store.writes(), 2);

  // Now the file itself is in the way: a new reason, logged once again.
  fs::remove(file);
  fs::create_directories(file);
  play(5.0, changes);
  ASSERT_EQ(ErrorLines().size(), 2u);
  EXPECT_NE(ErrorLines()[1].find("a folder now"), std::string::npos) << ErrorLines()[1];
  EXPECT_TRUE(fs::is_directory(file));
}

// A small file system of the test's own (64 KB and a few files), where the system lets the
// test mount one; unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    // The two limits are separate: 64 KB of content, and 32 entries however small they are. That
    // allows the test to use up one while the other still has room.
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k,nr_inodes=32") == 0;
    // The reason is taken at once, before another call can change errno, and is shown when the
    // test is skipped.
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    // Has to run before the fixture removes the folder, which it does, as the object lives in the
    // test's body. The store there is declared after it and so is gone before the unmount.
    if (mounted_) ::umount(at_.c_str());
  }
  // A copy would unmount the same folder a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

// Fills the disk: the blocks (a file written until no byte more fits) or the files (empty
// ones made until no more can be). Returns the files made.
std::vector<fs::path> Fill(const fs::path& dir, const char* what) {
  std::vector<fs::path> made;
  for (int i = 0;; ++i) {
    const fs::path file = dir / (std::string(what) + std::to_string(i));
    // With O_EXCL an existing name is an error, so each file in the list was made here and the
    // caller may remove it. Running out of entries makes the open fail, which ends the loop.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) break;
    made.push_back(file);
    if (std::string(what) == "blocks") {
      const std::string chunk(4096, 'f');
      // Goes on after a partial write and stops at the first write that takes nothing, so the last
      // bytes of room are used as well.
      while (::write(fd, chunk.data(), chunk.size()) > 0) {
      }
      ::close(fd);
      break;
    }
    ::close(fd);
  }
  return made;
}

// A full disk fails a save now in making its temporary file, now in writing it: each kind
// is told once, with no temporary file's name in it (so that the lines of one kind are one
// line), and told again only after a save has worked. The last file saved stays.
TEST_F(SettingsStoreTest, AFullDiskIsToldOncePerKindOfFailureUntilASaveWorks) {
  const fs::path disk = dir_ / "disk";
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "no small file system can be mounted here: " << small.why();
  const fs::path file = disk / "settings.json";
  SettingsStore store(file);
  store.SetString("LevelNow", "Level2");
  ASSERT_TRUE(store.Flush());
  const std::string saved = test::ReadFileText(file);

  double now = 0;
  int changes = 0;
  auto play = [&](double seconds) {
    for (const double end = now + seconds; now < end; now += 1.0 / 60) {
      // The number at the end makes each text new. Setting an equal one would be no change, and no
      // further save would be tried.
      store.SetString("progress", std::string(2000, 'p') + std::to_string(++changes));
      store.Tick(now);
      store.WaitForSaves();
    }
  };
  // An empty temporary file needs an entry but no block, so with the blocks used up it can still
  // be created and the save fails at writing.
  const std::vector<fs::path> blocks = Fill(disk, "blocks");
  play(3.0);
  ASSERT_EQ(ErrorLines().size(), 1u) << "the disk's blocks used up";
  EXPECT_NE(ErrorLines()[0].find("cannot write a temporary file beside " + file.string() + ": No space left"),
            std::string::npos)
      << ErrorLines()[0];
  // Then no file can be made, then no byte written, and again: two kinds, two lines.
  std::vector<fs::path> files = Fill(disk, "files");
  ASSERT_FALSE(files.empty());
  play(3.0);
  for (const fs::path& f : files) fs::remove(f);
  play(3.0);
  files = Fill(disk, "files");
  // The failures alternate: writing, creating, writing, creating. Logging that remembered just the
  // latest reason would give four lines here, not two.
  play(3.0);
  for (const fs::path& f : files) fs::remove(f);
  ASSERT_EQ(ErrorLines().size(), 2u) << ErrorLines().back();
  EXPECT_NE(ErrorLines()[1].find("cannot create a temporary file beside " + file.string() + ": No space left"),
            std::string::npos)
      << ErrorLines()[1];
  // The random ending of a temporary name would make each line differ, and the repeats could then
  // not be recognised as one kind.
  for (const std::string& line : ErrorLines()) EXPECT_EQ(line.find(".tmp"), std::string::npos) << line;
  EXPECT_EQ(test::ReadFileText(file), saved);
  EXPECT_TRUE(TemporaryFiles(disk).empty());

  // Room again: the save works, and a disk full again is told again.
  for (const fs::path& f : blocks) fs::remove(f);
  // A save that works also clears what has been told, so the full disk that follows is logged as a
  // third error although its kind is not new.
  play(2.0);
  EXPECT_EQ(CountLogLines("settings: saving " + file.string() + " works again"), 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_TRUE(SettingsStore(file).GetString("progress") == store.GetString("progress"));
  Fill(disk, "blocks");
  play(3.0);
  EXPECT_EQ(ErrorLines().size(), 3u);
}

// The write is made by the store's own thread, never the caller's, and a save handed to it
// reaches the disk before the store goes (as at quit).
TEST_F(SettingsStoreTest, SavesRunOnTheStoresThreadAndFinishBeforeItGoes) {
  // Linux lists one entry here for each thread of the process, so the count shows the store's
  // thread appear and go.
  auto threads = [] { return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()); };
  const auto before = threads();
  {
    SettingsStore store(file_);
    store.Tick(0);
    store.SetString("LevelNow", "Level5");
    store.Tick(1.0);
    // Clean means here that the writer has the values, not that they are on the disk, so the file
    // is not read at this point.
    EXPECT_FALSE(store.dirty()) << "handed over";
    EXPECT_EQ(threads(), before + 1) << "no writer thread";
    store.SetString("LevelNow", "Level6");
    // Hands the new value over at once, without the one-second wait and without waiting for the
    // write. The end of the scope then has to finish it.
    store.Save();
  }
  // The count is back to its old value, so the store's destructor waited for its thread to end.
  // Reading the file right after is then no race.
  EXPECT_EQ(threads(), before);
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level6");
  EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
}  // namespace fg
