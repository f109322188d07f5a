// The theme scene: choosing fruit sets and backgrounds, the milestone and video unlocks,
// the tabs, the preview, leaving the scene, and the choice showing in the next level.
//
// Sections: start state; free and milestone sets; video unlocks; tabs and preview;
// leaving; the choice in play.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/pictures.h"
#include "level_fixture.h"
#include "play/ad_messages.h"
#include "play/music_class.h"
#include "play/undo_system.h"
#include "screens/theme.h"

namespace fg {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// The order matters: index 0 is the set that is free from the start, and the first-visit test
// loops from index 1 expecting a lock on each of the rest. MarkedFruits also reports in this
// order, so expected lists have to follow it.
const std::vector<std::string> kFruitTags = {"fruit1", "fruit2", "fruit3", "fruit4", "fruit5",
                                             "fruit6", "fruit7", "fruit8", "fruit9"};
// As with the fruits, the free entry comes first. The tags also serve as the parameters and the
// test names of the preview suite, so they must stay unique and free of characters that gtest
// refuses in a test name.
const std::vector<std::string> kBackgroundTags = {"default",     "background1", "background2",
                                                  "background3", "background4", "background5"};

// Drives the theme scene the way a player does: taps on its buttons.
class Theme {
 public:
  explicit Theme(std::filesystem::path settingsFile = {}) : p(std::move(settingsFile)) {}

  // The keys are stored before the scene opens, because the scene decides its locks and markers as
  // it starts. Calling this twice on one Theme is allowed: settings from the first visit stay,
  // which is how the milestone test sees a lock disappear on the second visit.
  void Open(const Keys& keys = {}) {
    for (const auto& [k, v] : keys) p.settings().SetString(k, v);
    p.MakeMusic();
    p.rt().OpenScene("Theme");
    p.Frames(1);
  }

  // The theme buttons by tag, looked up whichever page is open.
  Object* Button(const std::string& tag) {
    // ForEachObject runs on to the end, so the `!found` test is what keeps the first match. With
    // no match the result is null, and Shown and Label dereference it unchecked: a mistyped tag
    // crashes the test instead of failing it.
    Object* found = nullptr;
    p.rt().ForEachObject([&](Object& o) {
      if (!found && o.tag() == tag) found = &o;
    });
    return found;
  }
  // Child positions carry the meaning here. On a fruit button child 0 is the selection marker,
  // child 1 the lock, and the pictures start at 2. On a background card child 0 is the label, 1
  // the in-use marker, 2 the lock and 3 the "View" button. Reordering children in the scene breaks
  // the helpers below.
  bool Shown(const std::string& tag, std::size_t child) { return Button(tag)->child(child)->activeSelf(); }
  bool Marked(const std::string& fruit) { return Shown(fruit, 0); }
  bool FruitLocked(const std::string& fruit) { return Shown(fruit, 1); }
  bool InUse(const std::string& bg) { return Shown(bg, 1); }
  bool BackgroundLocked(const std::string& bg) { return Shown(bg, 2); }
  // The text is returned untrimmed. The chosen card reads "Used" followed by four spaces, and the
  // tests compare it exactly, spaces included.
  std::string Label(const std::string& bg) { return Button(bg)->child(0)->Get<Text>()->text; }
  std::vector<std::string> MarkedFruits() {
    std::vector<std::string> out;
    for (const auto& t : kFruitTags)
      if (Marked(t)) out.push_back(t);
    return out;
  }
  std::vector<std::string> BackgroundsInUse() {
    std::vector<std::string> out;
    for (const auto& t : kBackgroundTags)
      if (InUse(t)) out.push_back(t);
    return out;
  }

  // The frame runs whether or not the tap landed, so the caller must check the result; the tests
  // wrap it in ASSERT_TRUE so that a missed tap is not mistaken for a refused choice. Background
  // cards are tapped after their page has been opened.
  bool Tap(const std::string& tag) {
    const bool tapped = p.TapElement(Button(tag));
    p.Frames(1);
    return tapped;
  }
  bool TapNamed(const std::string& name) {
    const bool tapped = p.TapElement(p.Named(name));
    p.Frames(1);
    return tapped;
  }
  bool OpenBackgrounds() { return TapNamed("Background Tab"); }
  bool OpenFruits() { return TapNamed("Fruit Tab"); }
  // The "View" button of a background card.
  bool TapPreview(const std::string& bg) {
    const bool tapped = p.TapElement(Button(bg)->child(3));
    p.Frames(1);
    return tapped;
  }

  // A running count of plays on channel 1, not the plays since the last tap. Tests therefore store
  // it before an action and expect one more; opening a tab adds one too.
  int Sounds() { return FindMusic(p.rt())->channel(1)->plays(); }
  // With the default fallback a key that was never stored and one holding "false" look the same.
  // Pass "" where the difference matters, as the milestone test does to prove that a refused tap
  // stored no choice.
  std::string Key(const std::string& key, const std::string& fallback = "false") {
    return p.settings().GetString(key, fallback);
  }
  // The placements of the videos asked for so far, in order. The list keeps growing through a
  // test, so an unchanged size after a tap means that no further video was requested.
  const std::vector<std::string>& Shows() { return p.ads->showRequests(); }

  test::LevelPlay p;
};

// ---------------------------------------------------------------- start state

TEST(ThemeStart, AFirstVisitShowsTheFreeChoicesAndEveryLock) {
  Theme t;
  t.Open();
  EXPECT_TRUE(t.p.Named("Fruit Page")->activeSelf());
  EXPECT_FALSE(t.p.Named("Background Page")->activeSelf());
  EXPECT_FALSE(t.p.Named("Canvas Preview")->activeSelf());
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit1"});
  EXPECT_FALSE(t.FruitLocked("fruit1"));
  for (std::size_t i = 1; i < kFruitTags.size(); ++i) EXPECT_TRUE(t.FruitLocked(kFruitTags[i])) << kFruitTags[i];

  ASSERT_TRUE(t.OpenBackgrounds());
  EXPECT_EQ(t.Label("default"), "Used    ");
  EXPECT_EQ(t.BackgroundsInUse(), std::vector<std::string>{"default"});
  EXPECT_FALSE(t.BackgroundLocked("default"));
  for (std::size_t i = 1; i < kBackgroundTags.size(); ++i) {
    EXPECT_EQ(t.Label(kBackgroundTags[i]), "Use");
    EXPECT_TRUE(t.BackgroundLocked(kBackgroundTags[i])) << kBackgroundTags[i];
  }
}

// Each kind of key appears once with "true" and once with a near miss. AdsFruit4, level150 and
// AdsBg3 open fruit4, fruit8 and background3, while "yes", "TRUE" and "1" leave fruit2, fruit9 and
// background1 locked. Together with the two free entries this gives the lists expected below.
TEST(ThemeStart, StoredChoicesAndUnlocksAreShownOnlyForKeysReadingExactlyTrue) {
  Theme t;
  t.Open({{"fruitTag", "fruit4"},
          {"bgTag", "background3"},
          {"AdsFruit4", "true"},
          {"AdsFruit2", "yes"},
          {"level150", "true"},
          {"level200", "TRUE"},
          {"AdsBg3", "true"},
          {"AdsBg1", "1"}});
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit4"});
  std::vector<std::string> unlocked;
  for (const auto& tag : kFruitTags)
    if (!t.FruitLocked(tag)) unlocked.push_back(tag);
  EXPECT_EQ(unlocked, (std::vector<std::string>{"fruit1", "fruit4", "fruit8"}));

  ASSERT_TRUE(t.OpenBackgrounds());
  EXPECT_EQ(t.Label("background3"), "Used    ");
  EXPECT_EQ(t.Label("default"), "Use");
  EXPECT_EQ(t.BackgroundsInUse(), std::vector<std::string>{"background3"});
  unlocked.clear();
  for (const auto& tag : kBackgroundTags)
    if (!t.BackgroundLocked(tag)) unlocked.push_back(tag);
  EXPECT_EQ(unlocked, (std::vector<std::string>{"default", "background3"}));
}

// ---------------------------------------------------------------- free and milestone sets

struct FruitCase {
  const char* tag;
  Keys keys;  // stored before the scene opens
  // Whether the tap replaces the stored fruit5; if not, both the key and the marker must still say
  // fruit5.
  bool selected;
};

// gtest finds this overload by argument-dependent lookup and uses it in failure messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const FruitCase& c, std::ostream* os) { *os << c.tag << (c.selected ? " selected" : " refused"); }

class FruitChoice : public ::testing::TestWithParam<FruitCase> {};

// The starting set fruit5 has no unlock key here, yet it carries the marker: the marker follows
// the stored choice, not the lock. For fruit6 with level50 "true" the marker moves from fruit5 to
// fruit6; for fruit7 with the same key it stays. The button sounds in both outcomes, and a refusal
// asks for no video.
TEST_P(FruitChoice, SelectsTheFreeSetAndMilestoneSetsOnlyOnceTheirLevelWasReached) {
  const FruitCase& c = GetParam();
  Theme t;
  Keys keys = c.keys;
  keys.emplace_back("fruitTag", "fruit5");  // start from another set, so a selection moves the marker
  t.Open(keys);
  ASSERT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit5"});
  const int sounds = t.Sounds();
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Sounds(), sounds + 1);
  EXPECT_TRUE(t.Shows().empty());
  EXPECT_EQ(t.Key("fruitTag"), c.selected ? c.tag : "fruit5");
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{c.selected ? c.tag : "fruit5"});
}

// Milestones do not add up: level50 does not open fruit7, and level200 opens fruit9 but not
// fruit8. A set answers to its own key alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FruitChoice,
    ::testing::Values(FruitCase{"fruit1", {}, true},
                      FruitCase{"fruit6", {{"level50", "true"}}, true},
                      FruitCase{"fruit6", {}, false},
                      FruitCase{"fruit6", {{"level50", "yes"}}, false},
                      FruitCase{"fruit7", {{"level100", "true"}}, true},
                      FruitCase{"fruit7", {{"level100", "false"}}, false},
                      FruitCase{"fruit7", {{"level50", "true"}}, false},
                      FruitCase{"fruit8", {{"level150", "true"}}, true},
                      FruitCase{"fruit8", {{"level200", "true"}}, false},
                      FruitCase{"fruit9", {{"level200", "true"}}, true},
                      FruitCase{"fruit9", {}, false}),
    [](const auto& info) {
      const char* outcome = info.param.selected ? "_selected" : "_refused";
      // The index keeps the names unique, which gtest requires. Two cases for fruit6 are refused,
      // and they become fruit6_refused2 and fruit6_refused3.
      return std::string(info.param.tag) + outcome + std::to_string(info.index);
    });

struct MilestoneCase {
  int level;
  const char* tag;
};

void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << "level " << c.level << ": " << c.tag; }

class MilestoneSets : public ::testing::TestWithParam<MilestoneCase> {};

// The unlock is earned here rather than written by hand: the level itself is opened, which turns
// its key to "true", and the theme scene is then opened again to read it. The refused tap
// beforehand shows that the set was not selectable earlier, so the later success comes from having
// started the level.
TEST_P(MilestoneSets, UnlockTheirSetAtTheNextSceneStart) {
  const MilestoneCase& c = GetParam();
  const std::string key = "level" + std::to_string(c.level);
  Theme t;
  t.Open();
  EXPECT_TRUE(t.FruitLocked(c.tag));
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Key("fruitTag", ""), "");
  ASSERT_EQ(t.Key(key), "false");
  t.p.Open(c.level);
  ASSERT_EQ(t.Key(key), "true") << "level " << c.level << " has been started once";
  t.Open();
  EXPECT_FALSE(t.FruitLocked(c.tag));
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Key("fruitTag"), c.tag);
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{c.tag});
}

INSTANTIATE_TEST_SUITE_P(Levels, MilestoneSets,
                         ::testing::Values(MilestoneCase{50, "fruit6"}, MilestoneCase{100, "fruit7"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(ThemeChoice, ATapOnTheSelectedButtonLeavesItSelected) {
  Theme t;
  t.Open();
  ASSERT_TRUE(t.Tap("fruit1"));
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit1"});
  EXPECT_EQ(t.Key("fruitTag"), "fruit1");

  ASSERT_TRUE(t.OpenBackgrounds());
  ASSERT_TRUE(t.Tap("default"));
  EXPECT_EQ(t.Label("default"), "Used    ");
  EXPECT_EQ(t.BackgroundsInUse(), std::vector<std::string>{"default"});
  EXPECT_EQ(t.Key("bgTag"), "default");
}

// The default needs no unlock key, so the tap selects it at once. Both labels are checked because
// the change has two halves: the new card must take "Used    " and the old one must fall back to
// "Use".
TEST(ThemeChoice, TheDefaultBackgroundTakesTheChoiceBackFromAnother) {
  Theme t;
  t.Open({{"bgTag", "background2"}, {"AdsBg2", "true"}});
  ASSERT_TRUE(t.OpenBackgrounds());
  ASSERT_EQ(t.Label("background2"), "Used    ");
  const int sounds = t.Sounds();
  ASSERT_TRUE(t.Tap("default"));
  EXPECT_EQ(t.Sounds(), sounds + 1);
  EXPECT_EQ(t.Key("bgTag"), "default");
  EXPECT_EQ(t.Label("default"), "Used    ");
  EXPECT_EQ(t.Label("background2"), "Use");
  EXPECT_EQ(t.BackgroundsInUse(), std::vector<std::string>{"default"});
}

// ---------------------------------------------------------------- video unlocks

struct UnlockCase {
  const char* tag;
  const char* placement;
  const char* key;
  bool fruit;
  // Set for the buttons that write their tag to the log when they select. The tests count those
  // lines to see how many buttons reacted, so this must match what each button does.
  bool logsTag;
};

// One row for each theme unlocked by a video. The number of rows is tied to the literal 9 in the
// warning counts below, since every one of these buttons reports a failed video; adding a row
// means changing those counts as well.
const UnlockCase kUnlockCases[] = {
    {"fruit2", "Fruit_Theme2", "AdsFruit2", true, false},   {"fruit3", "Fruit_Theme3", "AdsFruit3", true, true},
    {"fruit4", "Fruit_Theme4", "AdsFruit4", true, true},    {"fruit5", "Fruit_Theme5", "AdsFruit5", true, false},
    {"background1", "bg_Theme1", "AdsBg1", false, false}, {"background2", "bg_Theme2", "AdsBg2", false, false},
    {"background3", "bg_Theme3", "AdsBg3", false, false}, {"background4", "bg_Theme4", "AdsBg4", false, false},
    {"background5", "bg_Theme5", "AdsBg5", false, false},
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.tag; }
std::string CaseName(const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.tag; }

// What a player sees of one theme, and what is stored for it.
struct Look {
  // The player's current choice for this kind of theme, not something owned by this theme: while
  // the theme is locked it holds the free tag.
  std::string skinKey;
  bool locked;
  bool chosen;  // marker (fruit) or in-use marker with "Used    " (background)
  std::string unlockKey;
  // Comparing the four fields together lets one EXPECT_EQ catch a partial change, such as a stored
  // key without the lock disappearing.
  bool operator==(const Look&) const = default;
};

class Unlock : public ::testing::TestWithParam<UnlockCase> {
 protected:
  // For backgrounds the tab has to be opened first, and that tap already counts as a sound. An
  // ASSERT that fails in SetUp keeps the test body from running on the wrong page.
  void SetUp() override {
    t.Open();
    if (!GetParam().fruit) {
      ASSERT_TRUE(t.OpenBackgrounds());
    }
  }
  std::string SkinKey() { return GetParam().fruit ? "fruitTag" : "bgTag"; }
  std::string Free() { return GetParam().fruit ? "fruit1" : "default"; }
  Look Now() {
    const UnlockCase& c = GetParam();
    // `&&` binds tighter than `?:`, so the label is part of the background branch alone. A
    // background counts as chosen when its marker and its label agree.
    const bool chosen = c.fruit ? t.Marked(c.tag) : t.InUse(c.tag) && t.Label(c.tag) == "Used    ";
    // The two fallbacks differ on purpose. An unstored choice reads as the free tag, which is what
    // the scene then shows, while an unstored unlock key reads as "", so that a fresh theme
    // compares equal to {Free(), true, false, ""}.
    return {t.Key(SkinKey(), Free()), c.fruit ? t.FruitLocked(c.tag) : t.BackgroundLocked(c.tag), chosen,
            t.Key(c.key, "")};
  }
  bool FreeChosen() { return GetParam().fruit ? t.Marked(Free()) : t.InUse(Free()) && t.Label(Free()) == "Used    "; }
  Theme t;
};

// Three taps, with the readiness changed in between: nothing ready, a foreign placement ready, the
// theme's own ready. The last one alone requests a video, and requesting it must not unlock
// anything yet; that is left to the result.
TEST_P(Unlock, ALockedButtonOnlySoundsUntilItsVideoIsReadyThenShowsIt) {
  const UnlockCase& c = GetParam();
  const Look locked{Free(), true, false, ""};
  ASSERT_EQ(Now(), locked);
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Sounds(), c.fruit ? 1 : 2);  // the background tab sounded first
  EXPECT_TRUE(t.Shows().empty());
  t.p.ads->MakeReady("Undo_Rewards");
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_TRUE(t.Shows().empty()) << "another placement's readiness";
  t.p.ads->MakeReady(c.placement);
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Shows(), std::vector<std::string>{c.placement});
  EXPECT_EQ(Now(), locked);
}

TEST_P(Unlock, OnlyAFinishedVideoOfItsOwnPlacementUnlocksAndSelects) {
  const UnlockCase& c = GetParam();
  const Look locked{Free(), true, false, ""};
  t.p.ads->MakeReady(c.placement);
  ASSERT_TRUE(t.Tap(c.tag));
  ASSERT_EQ(t.Shows().size(), 1u);

  // Counted beforehand so that the checks compare differences. The skipped result must leave the
  // number as it is, and the failed one must add nine, because each unlock button listens to the
  // results and warns whichever placement failed.
  const int warnings = CountLogLines(kAdFailedWarning);
  t.p.ads->Finish(c.placement, AdResult::Skipped);
  EXPECT_EQ(Now(), locked);
  EXPECT_EQ(CountLogLines(kAdFailedWarning), warnings) << "a skipped video is no failure";
  t.p.ads->Finish(c.placement, AdResult::Failed);
  EXPECT_EQ(CountLogLines(kAdFailedWarning), warnings + 9) << "once by each of the nine unlock buttons";
  EXPECT_EQ(Now(), locked);
  // Taken from the other kind of theme, so it never equals the placement under test. Finishing it
  // does unlock that other theme, but this theme's Look must not change.
  const std::string other = c.fruit ? "bg_Theme1" : "Fruit_Theme2";
  for (const std::string& placement : {std::string("Undo_Rewards"), std::string("Continue_Game"), other})
    t.p.ads->Finish(placement, AdResult::Finished);
  EXPECT_EQ(Now(), locked);
  EXPECT_EQ(CountLogLines(c.tag), 0);

  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Shows().size(), 2u) << "a skipped or failed video may be watched again";
  t.p.ads->Finish(c.placement, AdResult::Finished);
  EXPECT_EQ(Now(), (Look{c.tag, false, true, "true"}));
  EXPECT_FALSE(FreeChosen());
  EXPECT_EQ(CountLogLines(c.tag), c.logsTag ? 1 : 0);

  // Unlocked: a tap selects at once, without a video.
  ASSERT_TRUE(c.fruit ? t.Tap("fruit1") : t.Tap("default"));
  // Going back to the free entry first makes the next tap a real change of choice. The request
  // count staying at 2 then proves that the unlock key, not a third video, allowed it. A logging
  // button has now written its tag twice: once for the finished video and once for this tap.
  ASSERT_TRUE(FreeChosen());
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(t.Shows().size(), 2u);
  EXPECT_EQ(Now(), (Look{c.tag, false, true, "true"}));
  EXPECT_FALSE(FreeChosen());
  EXPECT_EQ(CountLogLines(c.tag), c.logsTag ? 2 : 0);
  ASSERT_TRUE(t.Tap(c.tag));
  EXPECT_EQ(Now(), (Look{c.tag, false, true, "true"})) << "a tap on the selected button keeps it";
}

TEST_P(Unlock, AnUnlockOutlivesARestart) {
  const UnlockCase& c = GetParam();
  // Declared before both Theme objects, so the folder outlives them: locals are destroyed in
  // reverse order. The inner block ends the first run before the second opens the same file, so
  // whatever the second one knows has come from that file.
  test::TempFolder dir;
  const auto file = dir.path / "settings.json";
  {
    Theme first(file);
    first.Open();
    if (!c.fruit) {
      ASSERT_TRUE(first.OpenBackgrounds());
    }
    first.p.ads->MakeReady(c.placement);
    ASSERT_TRUE(first.Tap(c.tag));
    first.p.ads->Finish(c.placement, AdResult::Finished);
    ASSERT_TRUE(first.Tap(c.fruit ? "fruit1" : "default"));  // choose the free one again before quitting
  }
  Theme again(file);
  again.Open();
  if (!c.fruit) {
    ASSERT_TRUE(again.OpenBackgrounds());
  }
  EXPECT_FALSE(c.fruit ? again.FruitLocked(c.tag) : again.BackgroundLocked(c.tag));
  ASSERT_TRUE(again.Tap(c.tag));
  EXPECT_TRUE(again.Shows().empty());
  EXPECT_EQ(again.Key(c.fruit ? "fruitTag" : "bgTag"), c.tag);
}

INSTANTIATE_TEST_SUITE_P(Members, Unlock, ::testing::ValuesIn(kUnlockCases), CaseName);

// The lock and the tap read the key differently. The lock disappears for exactly "true", while the
// tap asks for a video only if the value is "false", also the reading for a missing key. So "yes"
// shows a lock, yet a tap selects at once and rewrites the key to "true", after which the lock is
// gone.
TEST(UnlockKey, AnyValueButFalseLetsTheButtonSelectAtOnce) {
  Theme t;
  t.Open({{"AdsFruit2", "yes"}});
  ASSERT_TRUE(t.FruitLocked("fruit2")) << "the display wants exactly \"true\"";
  ASSERT_TRUE(t.Tap("fruit2"));
  EXPECT_TRUE(t.Shows().empty());
  EXPECT_EQ(t.Key("fruitTag"), "fruit2");
  EXPECT_FALSE(t.FruitLocked("fruit2"));
  EXPECT_EQ(t.Key("AdsFruit2"), "true");
}

// fruit3 is used because it logs its tag on selecting: two lines mean that the buttons of both
// visits handled the one result. The marker and lock checks then make sure that the older visit's
// buttons did not disturb the screen now open.
TEST(UnlockListeners, MembersOfAnEarlierVisitHearTheVideosButLeaveTheScreenToTheCurrentOne) {
  Theme t;
  t.Open();
  t.p.rt().LoadScene("Level2");
  t.p.Frames(2);
  ASSERT_EQ(t.p.rt().activeScene(), "Level2");
  t.p.rt().OpenScene("Theme");
  t.p.Frames(1);
  ASSERT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit1"});

  t.p.ads->MakeReady("Fruit_Theme3");
  ASSERT_TRUE(t.Tap("fruit3"));
  ASSERT_EQ(t.Shows(), std::vector<std::string>{"Fruit_Theme3"});
  t.p.ads->Finish("Fruit_Theme3", AdResult::Finished);
  EXPECT_EQ(CountLogLines("fruit3"), 2) << "both visits' buttons heard it";
  EXPECT_EQ(t.Key("AdsFruit3"), "true");
  EXPECT_EQ(t.Key("fruitTag"), "fruit3");
  EXPECT_EQ(t.MarkedFruits(), std::vector<std::string>{"fruit3"});
  EXPECT_FALSE(t.FruitLocked("fruit3"));
}

// Videos can finish after the player has left for a level. No theme screen exists then, so the
// results may store the keys but must not touch a screen. The nine warnings are checked as a lower
// bound, and the last frames show that play goes on in Level2.
TEST(UnlockListeners, MembersOfAGoneSceneKeepTheUnlock) {
  Theme t;
  t.Open();
  t.p.rt().LoadScene("Level2");
  t.p.Frames(2);
  ASSERT_EQ(t.p.rt().activeScene(), "Level2");
  for (const UnlockCase& c : kUnlockCases) t.p.ads->Finish(c.placement, AdResult::Finished);
  for (const UnlockCase& c : kUnlockCases) EXPECT_EQ(t.Key(c.key, ""), "true") << c.key;
  EXPECT_EQ(CountLogLines("fruit3"), 1);
  EXPECT_EQ(CountLogLines("fruit4"), 1);
  const int warnings = CountLogLines(kAdFailedWarning);
  t.p.ads->Finish("bg_Theme2", AdResult::Failed);
  EXPECT_GE(CountLogLines(kAdFailedWarning), warnings + 9);
  t.p.Frames(2);
  EXPECT_EQ(t.p.rt().activeScene(), "Level2");
}

// ---------------------------------------------------------------- tabs and preview

TEST(ThemeTabs, EachTabOpensItsPageAndTakesTheOpenTabPicture) {
  Theme t;
  t.Open();
  auto picture = [&](const char* name) { return t.p.Named(name)->Get<Image>()->picture.name; };
  EXPECT_EQ(picture("Fruit Tab"), "panel/tab_active");
  EXPECT_EQ(picture("Background Tab"), "panel/tab");
  struct Step {
    bool backgrounds;
    const char* fruitTab;
    const char* backgroundTab;
  };
  int sounds = t.Sounds();
  // The third step repeats the first, so the switch is proven in both directions and again after a
  // return. `++sounds` raises the expected count before comparing, which means exactly one sound
  // for each tap.
  for (const Step& s : {Step{true, "panel/tab", "panel/tab_active"}, Step{false, "panel/tab_active", "panel/tab"},
                        Step{true, "panel/tab", "panel/tab_active"}}) {
    ASSERT_TRUE(s.backgrounds ? t.OpenBackgrounds() : t.OpenFruits());
    EXPECT_EQ(t.Sounds(), ++sounds);
    EXPECT_EQ(t.p.Named("Fruit Page")->activeSelf(), !s.backgrounds);
    EXPECT_EQ(t.p.Named("Background Page")->activeSelf(), s.backgrounds);
    EXPECT_EQ(picture("Fruit Tab"), s.fruitTab);
    EXPECT_EQ(picture("Background Tab"), s.backgroundTab);
  }
}

// The keys are written straight to the settings while the fruit page is closed, so no button had a
// chance to update itself; opening the page must read them again. One video key and one milestone
// key are covered, and fruit7 stays locked as the counter-check.
TEST(ThemeTabs, ReopeningTheFruitPageShowsUnlocksMadeMeanwhile) {
  Theme t;
  t.Open();
  ASSERT_TRUE(t.OpenBackgrounds());
  t.p.settings().SetString("AdsFruit5", "true");
  t.p.settings().SetString("level50", "true");
  ASSERT_TRUE(t.OpenFruits());
  EXPECT_FALSE(t.FruitLocked("fruit5"));
  EXPECT_FALSE(t.FruitLocked("fruit6"));
  EXPECT_TRUE(t.FruitLocked("fruit7"));
}

// Every card shows its own set: the pictures on a fruit button (after its marker and its lock)
// are pictures of the set its tag names, and a background button shows the background its tag
// names. The preview test below opens each background's own picture.
TEST(ThemeButtons, EachShowsThePicturesOfItsOwnSet) {
  Theme t;
  t.Open();
  for (const std::string& tag : kFruitTags) {
    Object* button = t.Button(tag);
    ASSERT_NE(button, nullptr) << tag;
    std::vector<std::string> shown;
    for (std::size_t i = 2; i < button->childCount(); ++i)
      if (Image* image = button->child(i)->Get<Image>()) shown.push_back(image->picture.name);
    EXPECT_GE(shown.size(), 4u) << tag;
    for (const std::string& name : shown) {
      // `rfind` with position 0 tests for a prefix. The slash after the tag matters: without it
      // "Fruit/fruit1" would also accept a folder whose name merely begins with that tag.
      EXPECT_EQ(name.rfind("Fruit/" + tag + "/", 0), 0u) << tag << " shows " << name;
      EXPECT_TRUE(t.p.rt().pictures().Load(name)) << name << " is not a picture of the game";
    }
  }
  ASSERT_TRUE(t.OpenBackgrounds());
  for (const std::string& tag : kBackgroundTags) {
    Image* image = t.Button(tag)->Get<Image>();
    ASSERT_NE(image, nullptr) << tag;
    EXPECT_EQ(image->picture.name, "background/" + tag);
    EXPECT_TRUE(t.p.rt().pictures().Load(image->picture.name)) << tag;
  }
}

class ThemePreview : public ::testing::TestWithParam<std::string> {};

TEST_P(ThemePreview, ShowsTheBackgroundOfItsCardFullSizeAndLeavesPlayGravityOn) {
  const std::string& tag = GetParam();
  Theme t;
  t.Open();
  // Gravity is cleared first so that finding (0, -15) after the preview opens proves that opening
  // it set the value, rather than that it was there already. The last check, a second after
  // closing, makes sure that nothing turns it off again later.
  t.p.rt().physics().SetGravity({0, 0});
  ASSERT_TRUE(t.OpenBackgrounds());
  const int sounds = t.Sounds();
  ASSERT_TRUE(t.TapPreview(tag)) << "a locked background may be looked at too";
  EXPECT_EQ(t.Sounds(), sounds + 1);
  EXPECT_EQ(t.p.rt().physics().gravity(), (Vec2{0, -15}));
  EXPECT_FALSE(t.p.Named("Canvas Theme")->activeSelf());
  Object* preview = t.p.Named("Canvas Preview");
  ASSERT_TRUE(preview->activeSelf());
  EXPECT_EQ(preview->child(1)->Get<Image>()->picture.name, "background/" + tag);
  EXPECT_EQ(preview->child(1)->Get<Image>()->picture.name, t.Button(tag)->Get<Image>()->picture.name)
      << "the picture on the card";
  EXPECT_EQ(t.Key("bgTag", "default"), "default") << "looking does not choose";

  ASSERT_TRUE(t.p.TapElement(preview->child(2)));
  t.p.Frames(1);
  EXPECT_EQ(t.Sounds(), sounds + 2);
  EXPECT_FALSE(preview->activeSelf());
  EXPECT_TRUE(t.p.Named("Canvas Theme")->activeSelf());
  EXPECT_EQ(t.p.rt().physics().gravity(), (Vec2{0, -15}));
  t.p.Seconds(1);
  EXPECT_EQ(t.p.rt().physics().gravity(), (Vec2{0, -15}));
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ThemePreview, ::testing::ValuesIn(kBackgroundTags),
                         [](const auto& info) { return info.param; });

// ---------------------------------------------------------------- leaving

struct CloseCase {
  const char* what;
  // No value means that the key is left out of the settings altogether, which is a different case
  // from storing an unusable name.
  std::optional<std::string> lastToTheme;
  const char* scene;
  // True for a level that has a rate prompt: on loading, the prompt takes the flag, resets it to
  // "false" and is gone from the scene. In the other cases nothing reads the flag, and it stays
  // "true".
  bool ratePromptConsumed;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class CloseTheme : public ::testing::TestWithParam<CloseCase> {};

// Closing plays its sound and stores the flag at once, but the scene changes later. The flag is
// therefore checked twice: right after the tap, and after two frames, when the new scene has had
// its chance to use it.
TEST_P(CloseTheme, ReturnsToTheLevelItCameFromAndTellsTheRatePrompt) {
  const CloseCase& c = GetParam();
  Theme t;
  if (c.lastToTheme) t.p.settings().SetString("lastToTheme", *c.lastToTheme);
  t.Open();
  const int sounds = t.Sounds();
  ASSERT_TRUE(t.p.TapElement(t.p.Named("Close Button")));
  EXPECT_EQ(t.Sounds(), sounds + 1);
  EXPECT_EQ(t.Key("isBackFromThemeToCanvasReview"), "true");
  EXPECT_EQ(t.p.rt().activeScene(), "Theme") << "the load waits for the end of the frame";
  t.p.Frames(2);
  EXPECT_EQ(t.p.rt().activeScene(), c.scene);
  if (c.ratePromptConsumed) {
    EXPECT_EQ(t.p.rt().FindByName("Rate Prompt"), nullptr);
    EXPECT_EQ(t.Key("isBackFromThemeToCanvasReview"), "false");
  } else {
    EXPECT_EQ(t.Key("isBackFromThemeToCanvasReview"), "true");
  }
}

// Level2 is the fallback for every name that is not a level to return to: nothing stored, an
// unknown level, a path, the start-up scene and the theme scene itself.
INSTANTIATE_TEST_SUITE_P(Cases, CloseTheme,
                         ::testing::Values(CloseCase{"NothingStored", std::nullopt, "Level2", false},
                                           CloseCase{"ALevel", "Level14", "Level14", false},
                                           CloseCase{"ALevelWithARatePrompt", "Level6", "Level6", true},
                                           CloseCase{"NoSuchScene", "Level9999", "Level2", false},
                                           CloseCase{"APath", "../scenes/Level3", "Level2", false},
                                           CloseCase{"TheStartUpScene", "Startup", "Level2", false},
                                           CloseCase{"TheThemeItself", "Theme", "Level2", false}),
                         test::NameByWhat);

// ---------------------------------------------------------------- the choice in play

TEST(ThemeChoice, TheChosenSetAndBackgroundAppearInTheNextLevel) {
  Theme t;
  // level50 makes fruit6 selectable without a video, so the test covers one milestone choice and
  // one video choice together. lastToTheme names the level that the close button must lead to.
  t.Open({{"level50", "true"}, {"lastToTheme", "Level2"}});
  ASSERT_TRUE(t.Tap("fruit6"));
  ASSERT_TRUE(t.OpenBackgrounds());
  t.p.ads->MakeReady("bg_Theme4");
  ASSERT_TRUE(t.Tap("background4"));
  t.p.ads->Finish("bg_Theme4", AdResult::Finished);
  ASSERT_TRUE(t.p.TapElement(t.p.Named("Close Button")));
  t.p.Frames(1);
  ASSERT_EQ(t.p.rt().activeScene(), "Level2");
  auto picture = [&](const char* name) { return t.p.Named(name)->Get<Sprite>()->picture.name; };
  EXPECT_EQ(picture("Background"), "background/background4");
  t.p.Seconds(0.62);
  EXPECT_EQ(picture("orange1"), "Fruit/fruit6/orange");
  EXPECT_EQ(picture("cherry3"), "Fruit/fruit6/cherry");
}

}  // namespace
}  // namespace fg
