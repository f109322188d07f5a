// Launch, level start, the fruit set-up and reveal, the start screen.
#include <gtest/gtest.h>

#include <map>

#include "level_data_of.h"
#include "level_fixture.h"
#include "play/check_success.h"
#include "play/level_scenes.h"
#include "play/level_setup.h"

namespace fg {
namespace {

using test::LevelPlay;

// Counts the objects that carry a MusicClass component. ForEachObject also visits inactive
// objects, which the counts of hidden fruits further down rely on.
int MusicObjects(Runtime& rt) {
  int n = 0;
  rt.ForEachObject([&](Object& o) { n += o.Get<MusicClass>() ? 1 : 0; });
  return n;
}

TEST(Launch, ClearsRetryOpensLevelNowAfterFiveSecondsWithOneAudioObject) {
  LevelPlay p;
  p.settings().SetString("LevelNow", "Level2");
  p.settings().SetString("repeat", "repeat");
  p.rt().OpenScene("Startup");
  p.Frames(1);
  // The second argument is the fallback for a key that is not stored, so a removed "repeat" key
  // would read "unset" and fail here. The key has to stay in the settings.
  EXPECT_EQ(p.settings().GetString("repeat", "unset"), "");
  // One frame plus 4.9 seconds stays just short of the five-second wait, and the 0.2 seconds that
  // follow pass it. The two checks together pin the moment of the change to that short window.
  p.Seconds(4.9);
  EXPECT_EQ(p.rt().activeScene(), "Startup");
  p.Seconds(0.2);
  ASSERT_EQ(p.rt().activeScene(), "Level2");
  EXPECT_EQ(MusicObjects(p.rt()), 1);
  // Through the next level, a retry and back: still one.
  p.Frames(1);
  FindNavigation(p.rt())->NextLevel();
  p.Frames(2);
  ASSERT_EQ(p.rt().activeScene(), "Level3");
  // A retry reopens the current scene, so the name stays Level3. The count after it shows that
  // reopening a level adds no second audio object.
  FindNavigation(p.rt())->RepeatfromStart();
  p.Frames(2);
  EXPECT_EQ(p.rt().activeScene(), "Level3");
  EXPECT_EQ(MusicObjects(p.rt()), 1);
}

// A stored name of a scene that is no level must not send the start-up scene round in a
// circle, one more audio object each time.
TEST(Launch, AStoredNameOfTheStartUpSceneOpensTheTutorialOnce) {
  LevelPlay p;
  p.settings().SetString("LevelNow", "Startup");
  p.rt().OpenScene("Startup");
  // Twelve seconds leave room for two waits of five seconds. A start-up scene that opened itself
  // would have come round again by then and raised the count of audio objects above one.
  p.Seconds(12);
  EXPECT_EQ(p.rt().activeScene(), p.rt().catalog().HasScene("Level1") ? "Level1" : "Level2");
  EXPECT_EQ(MusicObjects(p.rt()), 1);
}

// One stored level name and the scene it must lead to. In `opens`, "last" is a marker for the
// highest level in the level data, which the test fills in when it runs.
struct LaunchCase {
  const char* levelNow;
  const char* opens;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the stored name for a
// failing case. Without it the message would show the raw bytes of the two pointers.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << '"' << c.levelNow << '"'; }

class LaunchNames : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchNames, NeverOpenAMissingScene) {
  LevelPlay p;
  const LaunchCase& c = GetParam();
  // Takes the last entry as the highest level, so the level data must be in ascending order of
  // level.
  const int last = test::GameLevels().all().back()->level;
  std::string expected = c.opens;
  if (expected == "last") expected = "Level" + std::to_string(last);
  // The catalog may hold no Level1; launch then falls back to Level2, and the expectation follows
  // it.
  if (expected == "Level1" && !p.rt().catalog().HasScene("Level1")) expected = "Level2";
  EXPECT_EQ(LaunchScene(p.rt(), c.levelNow), expected);
}

// The prefix matches in lower case too: "level3" opens Level3. A number past the end goes to the
// last level, while a zero, a space before the digit or a letter after the digits counts as no
// level name and gives Level1, even when the digits alone would be far too large.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchNames,
                         ::testing::Values(LaunchCase{"Level2", "Level2"}, LaunchCase{"level3", "Level3"},
                                           LaunchCase{"Level401", "last"}, LaunchCase{"Level99999", "last"},
                                           LaunchCase{"Theme/../../etc", "Level1"}, LaunchCase{"", "Level1"},
                                           LaunchCase{"Level0", "Level1"}, LaunchCase{"Startup2", "Level1"},
                                           LaunchCase{"Startup", "Level1"}, LaunchCase{"Theme", "Level1"},
                                           LaunchCase{"Showcase", "Level1"}, LaunchCase{"Level 3", "Level1"},
                                           // Past the last level however many digits, also past any int.
                                           LaunchCase{"Level1000000000", "last"}, LaunchCase{"Level2147483647", "last"},
                                           LaunchCase{"Level2147483648", "last"}, LaunchCase{"Level99999999999999", "last"},
                                           LaunchCase{"Level123456789012345678901234567890123456789", "last"},
                                           LaunchCase{"Level99999999999999x", "Level1"}));

// Every copy the first level of each board creates, and its start point, as the levels' rows
// give them: the scene creates exactly these copies, each at its point.
struct CopyStart {
  int level;
  const char* name;
  Vec3 at;
};

const CopyStart kFirstBoardCopies[] = {
#include "data/first_board_start_points.inc"
};

class CopyStartPoints : public ::testing::TestWithParam<int> {};

// Compares in two stages: first the sets of names, which shows missing and extra copies, then the
// position of each copy found under its name.
TEST_P(CopyStartPoints, MatchTheRowsForEveryCopy) {
  const int level = GetParam();
  std::map<std::string, Vec3> expected;
  for (const CopyStart& c : kFirstBoardCopies) {
    if (c.level == level) {
      // emplace reports false when the name is already there, so a row entered twice for one level
      // stops the test instead of being silently dropped.
      ASSERT_TRUE(expected.emplace(c.name, c.at).second) << c.name << " twice";
    }
  }
  ASSERT_FALSE(expected.empty());
  LevelPlay p;
  p.Open(level);
  std::map<std::string, Vec3> created;
  p.rt().ForEachObject([&](Object& o) {
    // Only objects whose tag names a fruit kind count as copies; glasses, screens and other
    // objects are passed over.
    if (KindFromTag(o.tag())) {
      EXPECT_TRUE(created.emplace(o.name(), o.position()).second) << o.name() << " twice";
    }
  });
  // Both maps iterate in name order, so these lists compare equal whatever the order of the rows
  // or of creation.
  std::vector<std::string> expectedNames, createdNames;
  for (const auto& entry : expected) expectedNames.push_back(entry.first);
  for (const auto& entry : created) createdNames.push_back(entry.first);
  EXPECT_EQ(createdNames, expectedNames);
  for (auto& [name, at] : expected) {
    auto it = created.find(name);
    // A missing copy has already failed the comparison of names; skipping it here keeps the end
    // iterator from being dereferenced.
    if (it == created.end()) continue;
    EXPECT_NEAR(it->second.x, at.x, 1e-4) << name;
    EXPECT_NEAR(it->second.y, at.y, 1e-4) << name;
    EXPECT_EQ(it->second.z, at.z) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(FirstOfEachBoard, CopyStartPoints, ::testing::Values(2, 3, 5, 10, 31, 101),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// `fruits` is the exact expected order of the set-up's list, and `copies` counts every fruit of
// the level, including those over the lower row that the list leaves out.
struct ListCase {
  int level;
  std::vector<std::string> fruits;
  int copies;
};

class RevealLists : public ::testing::TestWithParam<ListCase> {};

// Both ends are included: Seq("melon", 1, 2) gives melon1 and melon2. A `from` above `to` gives an
// empty list.
std::vector<std::string> Seq(const std::string& kind, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(kind + std::to_string(i));
  return out;
}

// Joins the lists by a fold over the comma operator, which runs from left to right, so the parts
// keep the order of the arguments. The reveal lists are compared in order and depend on this.
template <class... V>
std::vector<std::string> Cat(V... parts) {
  std::vector<std::string> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

TEST_P(RevealLists, HoldTheCopiesOverTheUpperRowInOrderAndHideThemForTheDelay) {
  const ListCase& c = GetParam();
  LevelPlay p;
  p.Open(c.level);
  Object* bg = p.rt().FindWithTag("background");
  FruitSetup* setup = FindFruitSetup(*bg, c.level);
  ASSERT_NE(setup, nullptr);
  std::vector<std::string> names;
  for (auto& f : setup->fruits) names.push_back(f->name());
  EXPECT_EQ(names, c.fruits);
  const Board board = BoardOfLevel(c.level);
  BoardLayout* layout = FindBoardLayout(*bg, board);
  ASSERT_NE(layout, nullptr);
  // The layout's list holds the upper-row glasses alone, while Glasses() below returns those of
  // both rows.
  EXPECT_EQ(static_cast<int>(layout->glasses.size()), Info(board).upperGlassCount());
  // Hidden: exactly the upper-row glasses and the listed copies.
  int hiddenFruits = 0, shownFruits = 0;
  p.rt().ForEachObject([&](Object& o) {
    if (!KindFromTag(o.tag())) return;
    (o.activeSelf() ? shownFruits : hiddenFruits)++;
  });
  // For level 5 the list has 4 + 3 + 3 + 2 + 4 = 16 names out of 20 copies, so 16 fruits must be
  // hidden and the other 4 shown.
  EXPECT_EQ(hiddenFruits, static_cast<int>(c.fruits.size()));
  EXPECT_EQ(shownFruits + hiddenFruits, c.copies);
  int hiddenGlasses = 0;
  for (Object* g : p.Glasses()) hiddenGlasses += g->activeSelf() ? 0 : 1;
  EXPECT_EQ(hiddenGlasses, Info(board).upperGlassCount());
  const double delay = RevealDelayOfLevel(c.level);
  // Stops two frames short of the delay and then runs three more, so the reveal has to fall within
  // those few frames. Changing either number moves the window off the delay.
  p.Seconds(delay - 2 * Runtime::kHeadlessFrame);
  EXPECT_FALSE(layout->glasses.front()->activeSelf()) << "still hidden just before the delay";
  p.Seconds(3 * Runtime::kHeadlessFrame);
  for (auto& g : layout->glasses) EXPECT_TRUE(g->activeSelf());
  for (auto& f : setup->fruits) EXPECT_TRUE(f->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    FirstOfEachBoard, RevealLists,
    ::testing::Values(
        ListCase{5, Cat(Seq("orange", 1, 4), Seq("cherry", 1, 3), Seq("banana", 1, 3), Seq("melon", 1, 2), Seq("apple", 1, 4)), 20},
        ListCase{10, Cat(Seq("apple", 1, 3), Seq("banana", 1, 3), Seq("cherry", 1, 2), Seq("orange", 1, 3), Seq("melon", 1, 4),
                         Seq("strawberry", 1, 2), Seq("eggplant", 1, 3)), 28},
        ListCase{31, Cat(Seq("apple", 1, 3), Seq("banana", 1, 4), Seq("cherry", 1, 2), Seq("orange", 1, 4), Seq("melon", 1, 3),
                         Seq("strawberry", 1, 2), Seq("eggplant", 1, 2), Seq("pumpkin", 1, 2), Seq("grape", 1, 2)), 36},
        ListCase{101, Cat(Seq("apple", 1, 2), Seq("banana", 1, 2), Seq("cherry", 1, 3), Seq("orange", 1, 3), Seq("melon", 1, 2),
                          Seq("strawberry", 1, 4), Seq("eggplant", 1, 3), Seq("pumpkin", 1, 3), Seq("grape", 1, 1),
                          Seq("blackberry", 1, 2), Seq("blueberry", 1, 2), Seq("manggoes", 1, 1)), 48}));

TEST(LevelStart, LevelsWithoutARevealHideNothingAndKeepNoList) {
  for (int level : {2, 3}) {
    LevelPlay p;
    p.Open(level);
    int hidden = 0;
    // Adds one for an inactive object only if it is a fruit or a glass. Screens and buttons that
    // are rightly hidden at the start do not count.
    p.rt().ForEachObject([&](Object& o) { hidden += o.activeSelf() ? 0 : (KindFromTag(o.tag()) || o.Get<glasstrigger>()); });
    EXPECT_EQ(hidden, 0) << level;
  }
}

TEST(LevelStart, BeforePlayFruitsHoverAndPlayHidesTheRest) {
  LevelPlay p;
  p.Open(3);
  NavigationController* nav = FindNavigation(p.rt());
  EXPECT_EQ(p.settings().GetString("LevelNow"), "Level3");
  // Without gravity the fruits stay at their slots until the start button is tapped; banana1 is
  // still at y 16 two seconds later. The tap sets gravity to -15 and lets them fall.
  EXPECT_EQ(p.rt().physics().gravity(), (Vec2{0, 0}));
  EXPECT_TRUE(nav->startScreen()->activeSelf());
  EXPECT_FALSE(nav->failedScreen()->activeSelf());
  EXPECT_FALSE(nav->saveMeScreen()->activeSelf());
  EXPECT_FALSE(p.Named("Button Bar")->activeSelf());
  EXPECT_FALSE(p.Named("Timer")->activeSelf());
  p.Seconds(2);
  EXPECT_NEAR(p.Named("banana1")->position().y, 16, 1e-4) << "hovers at its slot";
  ASSERT_TRUE(p.TapStart());
  EXPECT_EQ(p.rt().physics().gravity(), (Vec2{0, -15}));
  EXPECT_FALSE(nav->startScreen()->activeSelf());
  EXPECT_TRUE(p.Named("Button Bar")->activeSelf());
  EXPECT_TRUE(p.Named("Timer")->activeSelf());
}

TEST(LevelStart, ARetryStartsPlayAtOnceWithoutTheStartScreen) {
  LevelPlay p;
  p.Open(5);
  p.settings().SetString("isLevel10", "true");  // must stay: no start screen writes flags
  FindNavigation(p.rt())->RepeatfromStart();
  // Read before any frame runs: the retry call itself must store both values, so that they are
  // there when the scene opens again.
  EXPECT_EQ(p.settings().GetString("repeat"), "repeat");
  EXPECT_EQ(p.settings().GetString("isBackFromThemeToCanvasReview"), "true");
  p.Frames(2);
  // Looked up again because the level has been reopened; the checks below concern the new scene's
  // screens.
  NavigationController* nav = FindNavigation(p.rt());
  EXPECT_EQ(p.rt().physics().gravity(), (Vec2{0, -15}));
  EXPECT_FALSE(nav->startScreen()->activeSelf());
  EXPECT_TRUE(p.Named("Button Bar")->activeSelf());
  // A start screen below level 10 would have written "false" here, as the badge cases for levels 2
  // and 9 show. The value left at "true" therefore proves that none ran.
  EXPECT_EQ(p.settings().GetString("isLevel10"), "true");
  // The lower row falls from the first frame; the upper row once it is shown.
  const float y = p.Named("banana4")->position().y;
  // In level 5 the reveal list holds banana1 to banana3 only, so banana4 belongs to the lower row,
  // is not hidden and can fall at once.
  p.Seconds(0.3);
  EXPECT_LT(p.Named("banana4")->position().y, y);
}

// A video that never finished leaves the clock's pause flag set; every level start, a retry
// too, clears it so that the level's clock runs.
TEST(LevelStart, ClearsAPauseLeftByAnEarlierVideo) {
  LevelPlay p;
  p.settings().SetString("isShowingAdsUndo", "true");
  p.Open(3);
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false");
  // Set again because the first start has already cleared it; otherwise the last check would pass
  // even if a retry left the flag alone.
  p.settings().SetString("isShowingAdsUndo", "true");
  FindNavigation(p.rt())->RepeatfromStart();
  p.Frames(2);
  EXPECT_EQ(p.settings().GetString("isShowingAdsUndo"), "false") << "after a retry";
}

// The two flags as stored before the level opens, then the badge's texts, font size and the flags
// expected afterwards.
struct BadgeCase {
  int level;
  const char* isLevel10;
  const char* isLevel100;
  const char* now;
  const char* next;
  int fontSize;  // 0: the scene's own
  const char* flagsAfter;  // isLevel10/isLevel100 as left
};

class StartScreenBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(StartScreenBadge, ShowsTheLevelAndTheNextAndSetsTheFlags) {
  const BadgeCase& c = GetParam();
  LevelPlay p;
  const std::string scene = "Level" + std::to_string(c.level);
  if (!p.rt().catalog().HasScene(scene)) {
    // The badge reads only the scene's name: stand level 2's scene in for a level not built yet.
    const auto assets = p.rt().options().assetDir;
    // The builder runs when the scene is opened, after this block has ended, so it captures its
    // own copy of the asset directory.
    p.rt().catalog().AddScene(scene, [assets] { return BuildLevelScene(assets, 2); });
  }
  p.settings().SetString("isLevel10", c.isLevel10);
  p.settings().SetString("isLevel100", c.isLevel100);
  p.Open(c.level);
  p.Frames(1);
  // Relies on the order of children in the scene: the badge is the start screen's second child,
  // with the current level's text first and the next level's text second.
  Object* badge = FindNavigation(p.rt())->startScreen()->child(1);
  Text* now = badge->child(0)->Get<Text>();
  Text* next = badge->child(1)->Get<Text>();
  EXPECT_EQ(now->text, c.now);
  EXPECT_EQ(next->text, c.next);
  if (c.fontSize) {
    EXPECT_EQ(now->fontSize, c.fontSize);
    EXPECT_EQ(next->fontSize, c.fontSize);
  } else {
    EXPECT_EQ(now->fontSize, 80);
  }
  EXPECT_EQ(p.settings().GetString("isLevel10") + "/" + p.settings().GetString("isLevel100"), c.flagsAfter);
}

// The size follows the digits of the current level, not the next: 9 and 10 share the scene's size,
// and 99 and 100 share 60. The flags change at 2, 9, 10, 99, 100 and 400 here, but level 57 leaves
// both as it found them, even when both are "true".
INSTANTIATE_TEST_SUITE_P(Cases, StartScreenBadge,
                         ::testing::Values(BadgeCase{2, "true", "true", "2", "3", 0, "false/false"},
                                           BadgeCase{9, "false", "false", "9", "10", 0, "false/false"},
                                           BadgeCase{10, "false", "false", "10", "11", 60, "true/false"},
                                           BadgeCase{99, "true", "false", "99", "100", 60, "true/false"},
                                           BadgeCase{100, "true", "false", "100", "101", 50, "false/true"},
                                           BadgeCase{400, "false", "true", "400", "401", 50, "false/true"},
                                           BadgeCase{57, "true", "true", "57", "58", 60, "true/true"}));

struct ParseCase {
  const char* name;
  const char* isLevel10;
  const char* isLevel100;
  int expected;  // -1: no number
};

class LevelNumbers : public ::testing::TestWithParam<ParseCase> {};

// Needs only a settings store and no scene, since the parser takes the name and the flags as its
// whole input.
TEST_P(LevelNumbers, ReadTheDigitsTheFlagsAnnounce) {
  const ParseCase& c = GetParam();
  SettingsStore s;
  s.SetString("isLevel10", c.isLevel10);
  s.SetString("isLevel100", c.isLevel100);
  auto n = ParseLevelNumber(c.name, s);
  // Turns an empty result into -1, which no level number can be, so one comparison covers both
  // outcomes.
  EXPECT_EQ(n ? *n : -1, c.expected) << c.name;
}

// The flags choose how many characters at the end are read. "Level12" with neither flag reads one
// and gives 2, and "Level100" with isLevel10 reads "00" and gives 0. "Level7" with isLevel100
// would need three, which include letters, so there is no number; "7" is too short for two. Wrong
// flags can thus give a wrong level rather than none.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelNumbers,
    ::testing::Values(ParseCase{"Level7", "false", "false", 7}, ParseCase{"Level47", "true", "false", 47},
                      ParseCase{"Level253", "false", "true", 253}, ParseCase{"Level57", "true", "true", 57},
                      ParseCase{"Level12", "false", "false", 2}, ParseCase{"Level100", "true", "false", 0},
                      ParseCase{"Level7", "false", "true", -1}, ParseCase{"7", "true", "false", -1},
                      ParseCase{"Theme", "false", "false", -1}));

}  // namespace
}  // namespace fg
