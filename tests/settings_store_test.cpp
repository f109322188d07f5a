/*
 * Exercises a store of string and int settings against real files, covering typed reads, delayed
 * writes, damaged input and interrupted or failing writes. The usual pattern is to change one
 * store, flush it, and then build a second store on the same path to see what reached the disk.
 * The fixture supplies a fresh folder and an emptied log, because many tests judge the store by
 * the error lines it leaves. Time is passed in through Tick, so the delay tests need no waiting.
 * One test forks a writer process and kills it repeatedly to check that the file stays whole.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/log.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Appends to the file name itself, so settings.json becomes settings.json.tmp. The / operator
// would add a path component instead.
fs::path Suffixed(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

// Returns an empty string when the file cannot be opened, so callers that care about existence
// check it separately.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole content. The parent folder must exist, or nothing is written and no error is
// raised. The stream closes on return, so a store built next sees all the text.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Collects the error texts since the log was last cleared. Counts therefore add up over a test
// unless it clears the log in between.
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
  void SetUp() override {
    SetLogQuiet(true);
    ClearRecentLogLines();
    // Names of parameterized tests contain a slash, as in IsSetAsideAndStoreStartsEmpty/EmptyFile.
    // Left in, it would split the folder name in two levels, and removing dir_ would leave the
    // outer one behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    std::random_device rd;
    // The process id and random number keep parallel runs and leftovers of earlier runs from
    // sharing a folder.
    dir_ = fs::temp_directory_path() /
           ("fruitglass_settings_" + std::to_string(::getpid()) + "_" + name + "_" + std::to_string(rd()));
    fs::create_directories(dir_);
    // Only the path is set. The file does not exist until a test or a store writes it.
    file_ = dir_ / "settings.json";
  }

  void TearDown() override {
    // With an error code the removal does not throw, so a cleanup problem cannot fail a test that
    // passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SetLogQuiet(false);
  }

  fs::path dir_;
  fs::path file_;
};

// ---- Reads, types and clearing -------------------------------------------------------

using Value = std::variant<std::string, int>;

// One read rule. The prepare step runs on two separate stores, one in memory and one backed by a
// file, so it must not depend on earlier state.
struct ReadCase {
  const char* name;
  std::function<void(SettingsStore&)> prepare;
  std::function<Value(const SettingsStore&)> read;
  // Comparing variants checks the held type as well as the value, so an empty string does not
  // equal the int 0.
  Value expected;
};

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
  // Every rule is checked twice, first in memory and then after a round trip through the file. The
  // file is removed between cases because they share the key "k".
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore memory;
    c.prepare(memory);
    EXPECT_EQ(c.read(memory), c.expected);

    // The same rules hold for values that came back from the file.
    fs::remove(file_);
    {
      // The inner scope ends the writer before the reload. In the cases that set nothing, Flush
      // still has to return true although there is nothing to save.
      SettingsStore writer(file_);
      c.prepare(writer);
      ASSERT_TRUE(writer.Flush());
    }
    SettingsStore reloaded(file_);
    EXPECT_EQ(c.read(reloaded), c.expected);
  }
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SettingsStoreTest, ClearStoresEmptyTextAndResetForgetsKeys) {
  {
    SettingsStore store(file_);
    store.SetInt("currentClickedUndo", 3);
    store.SetString("LevelNow", "Level7");
    // Clearing differs from forgetting: the key stays present with empty text, even if it held an
    // int or was never set. That is why GetString gives "" and not "fb", while GetInt sees a
    // string and gives its fallback 9.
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

    // Forgetting everything counts as a change, so the store becomes dirty and the flush replaces
    // the old values on disk. Without that, they would return at the next start.
    store.Reset();
    EXPECT_FALSE(store.Has("LevelNow"));
    EXPECT_FALSE(store.Has("currentClickedUndo"));
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore store(file_);
  EXPECT_FALSE(store.Has("LevelNow"));
  EXPECT_FALSE(store.Has("neverSet"));
}

// ---- The file ---------------------------------------------------------------------------

TEST_F(SettingsStoreTest, ValuesSurviveRestart) {
  // Mixes characters that JSON must escape with two multi-byte UTF-8 characters, to show that the
  // text returns byte for byte.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t unicode \xC3\xA9\xE2\x9C\x93";
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    store.SetString("awkward", awkward);
    store.SetString("empty", "");
    store.SetInt("currentClickedUndo", 3);
    store.SetInt("negative", -12);
    // The two ends of the int range catch a value that is narrowed or loses its sign on the way
    // through the file.
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    // Seven changes followed by one flush make a single write.
    EXPECT_EQ(store.writes(), 1);
  }
  SettingsStore store(file_);
  // Filling the store from the file must not count as a change, or each start would cause a
  // needless write.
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

TEST_F(SettingsStoreTest, FileIsVersionedJsonWithTypedValues) {
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    store.SetInt("currentClickedUndo", 3);
    ASSERT_TRUE(store.Flush());
  }
  // Parsing the file independently of the store pins the format on disk: a version number and a
  // values object whose entries keep their JSON types.
  const Json doc = Json::parse(ReadText(file_));
  EXPECT_EQ(doc.at("version"), 1);
  ASSERT_TRUE(doc.at("values").is_object());
  EXPECT_EQ(doc["values"].size(), 2u);
  EXPECT_TRUE(doc["values"].at("LevelNow").is_string());
  EXPECT_EQ(doc["values"]["LevelNow"], "Level7");
  EXPECT_TRUE(doc["values"].at("currentClickedUndo").is_number_integer());
  EXPECT_EQ(doc["values"]["currentClickedUndo"], 3);
  // The temporary file must be gone once a flush has succeeded.
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".tmp")));
}

TEST_F(SettingsStoreTest, LoadsHandWrittenFile) {
  WriteText(file_, R"({"version":1,"values":{"LevelNow":"Level7","currentClickedUndo":3,"lives":-2}})");
  SettingsStore store(file_);
  EXPECT_EQ(store.GetString("LevelNow"), "Level7");
  EXPECT_EQ(store.GetInt("currentClickedUndo"), 3);
  EXPECT_EQ(store.GetInt("lives"), -2);
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
}

TEST_F(SettingsStoreTest, CreatesMissingFolderOnFirstWrite) {
  // Two folder levels are missing here. Constructing the store must not create them; the flush
  // does.
  const fs::path nested = dir_ / "profile" / "slot1" / "settings.json";
  SettingsStore store(nested);
  EXPECT_FALSE(fs::exists(dir_ / "profile"));
  store.SetString("LevelNow", "Level2");
  ASSERT_TRUE(store.Flush());
  SettingsStore reloaded(nested);
  EXPECT_EQ(reloaded.GetString("LevelNow"), "Level2");
}

TEST_F(SettingsStoreTest, LeftoverTempFileIsIgnored) {
  {
    SettingsStore store(file_);
    store.SetString("LevelNow", "Level7");
    ASSERT_TRUE(store.Flush());
  }
  // Stands for a write cut off before completion: the temporary file holds half a document while
  // the real file is intact.
  WriteText(Suffixed(file_, ".tmp"), R"({"version":1,"values":{"LevelNow":"Lev)");
  {
    SettingsStore store(file_);
    EXPECT_EQ(store.GetString("LevelNow"), "Level7");
    // Constructing the store already removed the leftover, without any flush.
    EXPECT_FALSE(fs::exists(Suffixed(file_, ".tmp")));
  }
  // Interrupted before the very first file was in place.
  fs::remove(file_);
  WriteText(Suffixed(file_, ".tmp"), "{\"ver");
  SettingsStore store(file_);
  // With no real file, the partial one is not used in its place. It is deleted without an error
  // line and without being kept as .bad, since this is a normal start with no settings.
  EXPECT_FALSE(store.Has("LevelNow"));
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".tmp")));
  EXPECT_FALSE(fs::exists(Suffixed(file_, ".bad")));
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SettingsStoreTest, MemoryOnlyStoreNeverTouchesDisk) {
  const fs::path before = fs::current_path();
  // From here, a file created by mistake under a relative path would land in the empty test
  // folder, where the last check finds it.
  fs::current_path(dir_);
  {
    SettingsStore store;
    EXPECT_TRUE(store.file().empty());
    store.SetString("LevelNow", "Level7");
    store.SetInt("currentClickedUndo", 3);
    store.Tick(0);
    store.Tick(5);
    // The checks in this block are EXPECT, not ASSERT, so a failure still reaches the line that
    // restores the working folder. TearDown deletes the current one.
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
  SettingsStore store(file_);
  // Gives the store its current time before the first change, which is thus dated 100.0.
  store.Tick(100.0);
  for (int i = 0; i < 50; ++i) {
    store.SetInt("currentClickedUndo", i);
    store.SetString("LevelNow", "Level" + std::to_string(i));
    // The last of these ticks is at 100 + 49 * 0.0195 = 100.9555, so changes keep arriving through
    // nearly the whole second. They must not restart the wait, which runs from the first unsaved
    // change.
    store.Tick(100.0 + i * 0.0195);
  }
  store.Tick(100.99);
  EXPECT_EQ(store.writes(), 0);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(store.dirty());

  // One second after the first change, all 100 set calls go out in one write, and the file holds
  // the last values.
  store.Tick(101.0);
  EXPECT_EQ(store.writes(), 1);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(SettingsStore(file_).GetInt("currentClickedUndo"), 49);
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level49");

  store.Tick(101.5);
  store.Tick(110.0);
  EXPECT_EQ(store.writes(), 1);

  // The next change waits its own second from when it was made.
  store.SetInt("currentClickedUndo", 50);
  // The change was made after the tick at 110.0, so it is due at 111.0. The long idle time before
  // it does not make it overdue.
  store.Tick(110.5);
  store.Tick(110.99);
  EXPECT_EQ(store.writes(), 1);
  store.Tick(111.0);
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
  // The change would have been due now, but the flush already saved it, so the write count stays
  // at 1.
  store.Tick(1.0);
  store.Tick(2.0);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.writes(), 1);
}

TEST_F(SettingsStoreTest, NothingIsWrittenWhenClean) {
  {
    SettingsStore fresh(file_);
    // Eleven seconds of ticks would expose a store that writes on a timer without checking for
    // changes.
    for (int t = 0; t <= 10; ++t) fresh.Tick(t);
    EXPECT_TRUE(fresh.Flush());
    EXPECT_EQ(fresh.writes(), 0);
    EXPECT_FALSE(fs::exists(file_));
  }

  WriteText(file_, R"({"version":1,"values":{"LevelNow":"Level7","currentClickedUndo":3}})");
  const std::string original = ReadText(file_);
  SettingsStore loaded(file_);
  // Storing what is already there is not a change.
  loaded.SetString("LevelNow", "Level7");
  loaded.SetInt("currentClickedUndo", 3);
  for (int t = 0; t <= 10; ++t) loaded.Tick(t);
  EXPECT_FALSE(loaded.dirty());
  EXPECT_TRUE(loaded.Flush());
  EXPECT_EQ(loaded.writes(), 0);
  // Comparing the text as well as the counter shows that the file was not rewritten in another
  // layout.
  EXPECT_EQ(ReadText(file_), original);
}

// ---- Damaged files ------------------------------------------------------------------

struct DamageCase {
  // Also used as the test name, so it must be unique and made of characters googletest accepts
  // there.
  const char* name;
  // A string object rather than a C string, because one case contains a zero byte.
  std::string content;
};

// Adds the parameter to the existing fixture, so each kind of damage gets its own folder and
// cleared log.
class DamagedSettingsFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingsFileTest, IsSetAsideAndStoreStartsEmpty) {
  const std::string damaged = GetParam().content;
  const fs::path bad = Suffixed(file_, ".bad");
  // An earlier damaged file is already in the way. The newer one has to replace it, which the
  // content check on .bad confirms.
  WriteText(bad, "an older damaged file");
  WriteText(file_, damaged);

  SettingsStore store(file_);

  const std::vector<std::string> errors = ErrorLines();
  // The damage is reported once, with the file's path, and on a single line. The key with a line
  // break tests the last point, since a message quoting that key raw would be split.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
  EXPECT_FALSE(fs::exists(file_));
  ASSERT_TRUE(fs::exists(bad));
  EXPECT_EQ(ReadText(bad), damaged);
  // Nothing is salvaged: in the FractionalValue case LevelNow itself is valid, yet it is dropped
  // together with the rest.
  EXPECT_FALSE(store.Has("LevelNow"));
  EXPECT_EQ(store.GetString("LevelNow", "fb"), "fb");

  // The next flush leaves a good file behind.
  ASSERT_TRUE(store.Flush());
  // The test set no values, so this file exists because the store counts as changed after setting
  // the damaged one aside.
  const Json doc = Json::parse(ReadText(file_));
  EXPECT_EQ(doc.at("version"), 1);
  EXPECT_TRUE(doc.at("values").empty());

  // Removes the error of the first load, so the next check sees just the second.
  ClearRecentLogLines();
  SettingsStore reloaded(file_);
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_EQ(ReadText(bad), damaged);
}

// The cases range from bytes that are not JSON, through wrong structure, to single values that are
// neither string nor int. IntegerTooLarge holds 2^32, which would turn into 0 if it were cut to 32
// bits instead of refused.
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
        DamageCase{"EmptyFile", ""}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, UnreadableFileIsSetAside) {
  // A folder where the file should be cannot be read as one.
  fs::create_directories(file_ / "junk");
  // The folder has an entry inside, so setting it aside has to move a non-empty folder. The junk
  // entry found under .bad shows that it moved whole.
  SettingsStore store(file_);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_TRUE(fs::exists(Suffixed(file_, ".bad") / "junk"));
  store.SetString("LevelNow", "Level1");
  ASSERT_TRUE(store.Flush());
  // The path is free again after the move, so an ordinary file can take its place.
  EXPECT_EQ(SettingsStore(file_).GetString("LevelNow"), "Level1");
}

// ---- Failures while writing --------------------------------------------------------

TEST_F(SettingsStoreTest, KilledWriterLeavesReadableFile) {
  // The large value makes a write take longer and makes a half-written file easy to recognize.
  constexpr size_t kBigSize = 256 * 1024;
  constexpr int kRounds = 60;
  // Ties the text to its round: 0 gives 'a', 25 gives 'z' and 26 gives 'a' again. Neighbouring
  // rounds differ, so a mix of two successive writes shows. Rounds must not be negative, or the
  // remainder would be too.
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
    // The child reports through the write end, and the parent reads one byte for each finished
    // flush.
    int flushed[2];
    ASSERT_EQ(::pipe(flushed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not leave this branch, or it would go on running the tests as a second
    // process. It loops until killed or ends with _exit, which skips the parent's cleanup code.
    if (child == 0) {
      // Writes complete value sets, each a later round than the file held, and reports
      // every finished flush until it is killed.
      ::close(flushed[0]);
      SettingsStore store(file_);
      int round = store.GetInt("round", -1000);
      for (;;) {
        ++round;
        store.SetInt("round", round);
        store.SetString("big", std::string(kBigSize, letterFor(round)));
        // The exit codes 2 and 3 tell a failed flush from a failed report when the parent prints
        // the status.
        if (!store.Flush()) ::_exit(2);
        const char byte = 1;
        if (::write(flushed[1], &byte, 1) != 1) ::_exit(3);
      }
    }
    ::close(flushed[1]);

    // Time one write cycle, then kill at a random point inside the next one, so that
    // over the rounds the kill lands in every stage of a write.
    char byte = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0
    // instead of blocking forever.
    bool childWrote = ::read(flushed[0], &byte, 1) == 1;
    const auto first = std::chrono::steady_clock::now();
    childWrote = childWrote && ::read(flushed[0], &byte, 1) == 1;
    const auto cycle = std::chrono::steady_clock::now() - first;
    // Sleeps for a random share of the measured cycle. If a cycle took 8 ms and the draw is 0.25,
    // the kill comes about 2 ms into the third write.
    std::this_thread::sleep_for(cycle * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(flushed[0]);
    // Checked after the kill and the wait, because an ASSERT returns at once and would otherwise
    // leave the child running.
    ASSERT_TRUE(childWrote) << "the writer stopped before flushing twice";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited with " << status;

    // Loads whatever the kill left behind. A temporary file is acceptable at this point, but the
    // real file must load without an error.
    SettingsStore store(file_);
    ASSERT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    ASSERT_FALSE(fs::exists(Suffixed(file_, ".bad")));
    const int round = store.GetInt("round", -1);
    // Two bytes were read, so two flushes had finished: starting from round 0, the file must hold
    // round 2 or later. It can be later when another write completed before the kill.
    EXPECT_GE(round, lastRound + 2);
    const std::string big = store.GetString("big");
    ASSERT_EQ(big.size(), kBigSize);
    // Both values must come from the same write, so the text may contain just the letter belonging
    // to the stored round.
    ASSERT_EQ(big.find_first_not_of(letterFor(round)), std::string::npos) << "values from different writes are mixed";
    lastRound = round;
  }
}

TEST_F(SettingsStoreTest, WriteIntoUnwritableFolderFailsAndKeepsValues) {
  // A plain file in place of the folder makes the write fail even for a root user, whom folder
  // permissions would not stop.
  const fs::path blocker = dir_ / "blocker";
  WriteText(blocker, "a file where a folder should be");
  const fs::path file = blocker / "settings.json";

  SettingsStore store(file);
  // Loading from an impossible path looks like a missing file and is not an error. The problem
  // shows up at the first write.
  EXPECT_TRUE(ErrorLines().empty());
  store.SetString("LevelNow", "Level7");
  store.SetInt("currentClickedUndo", 3);

  EXPECT_FALSE(store.Flush());
  std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  // A failed write keeps the change pending and is not counted in writes(), so the values are not
  // lost and can be saved later.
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

TEST_F(SettingsStoreTest, FailingTickRetriesEverySecondNotEveryFrame) {
  const fs::path blocker = dir_ / "blocker";
  WriteText(blocker, "a file where a folder should be");
  SettingsStore store(blocker / "settings.json");
  store.Tick(0.0);
  store.SetInt("currentClickedUndo", 3);

  // The change from time 0.0 is due now, and the failed attempt logs the one expected error.
  store.Tick(1.0);
  EXPECT_EQ(ErrorLines().size(), 1u);
  // Runs 58 frames at 60 per second, from about 1.017 to 1.967. All lie inside the second after
  // the failure, so none may try again or log.
  for (int frame = 1; frame < 59; ++frame) store.Tick(1.0 + frame / 60.0);
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(store.dirty());

  fs::remove(blocker);
  // One second after the failed attempt the store retries by itself. The path is free now, so the
  // write succeeds and the error count stays at 1.
  store.Tick(2.0);
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.writes(), 1);
  EXPECT_EQ(SettingsStore(blocker / "settings.json").GetInt("currentClickedUndo"), 3);
}

}  // namespace
}  // namespace fg
