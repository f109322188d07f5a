// The game's own rewarded videos, end to end through the runtime: loading, the overlay and
// its countdown, skipping, the behaviour settings and late listeners; and the scripted
// double the other tests use in their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/local_ads.h"
#include "engine/screen.h"
#include "fixture.h"

namespace fg {
namespace {

using nlohmann::json;

// Turns each callback into one line of text in the order of arrival, so a test can compare a whole
// sequence at once: a skipped show of rv ends as "finish rv Skipped". A callback that is missing,
// doubled or out of order then fails the comparison.
class Recorder : public AdListener {
 public:
  void OnAdReady(const std::string& placement) override { events.push_back("ready " + placement); }
  void OnAdError(const std::string& message) override { events.push_back("error " + message); }
  void OnAdStart(const std::string& placement) override { events.push_back("start " + placement); }
  void OnAdFinish(const std::string& placement, AdResult result) override {
    events.push_back("finish " + placement + " " + ToString(result));
  }
  std::vector<std::string> events;
};

class RewardedVideos : public ::testing::Test {
 protected:
  // Puts a fresh service into the runtime and attaches the recorder. Call it before anything that
  // uses ads, which is null until then. With initialise false the service is left as constructed,
  // for the test of that state.
  void Install(AdBehaviour behaviour, bool initialise = true, bool testMode = false, LocalAdLook look = {}) {
    auto service = std::make_unique<LocalAdService>(h.rt(), behaviour, std::move(look));
    // The pointer is taken before the move, which hands ownership to the runtime and leaves the
    // local unique_ptr empty.
    ads = service.get();
    h.rt().SetAdService(std::move(service));
    if (initialise) ads->Initialize("4302817", testMode);
    ads->AddListener(recorder);
  }
  void SetUp() override {
    // A second, empty scene for the test that changes scenes while a video runs.
    h.rt().catalog().AddScene("Elsewhere", [] { return SceneSource{"elsewhere.json", json::parse(R"({"objects": []})")}; });
    // The button Under fills the 1080 by 1920 area, so its click count shows whether a tap got
    // past the overlay.
    h.OpenInline("Game", json::parse(R"({"objects": [
      {"name": "Hud", "components": [{"type": "Screen"}], "children": [
        {"name": "Under", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}, {"type": "Button"}]}]}]})"));
  }
  // Loads a placement and waits until it is ready.
  void Ready(const std::string& placement) {
    // The tests see a load take between 0.4 and 0.6 s, so one second is enough. A failed wait
    // returns from this helper only, and the calling test goes on.
    ads->Load(placement);
    ASSERT_TRUE(h.RunUntil([&] { return ads->IsReady(placement); }, 1.0));
  }
  // Looked up anew at each call, because the overlay exists only while a video shows; the result
  // is null otherwise. Don't keep the pointer over frames in which the video may end.
  Object* Overlay() { return h.Named(LocalAdService::kOverlayName); }
  // Gives "(none)" when there is no overlay or its panel has no Countdown, so that a comparison
  // fails with a readable text.
  std::string Countdown() {
    Object* o = Overlay() ? Overlay()->FindChild("Panel")->FindChild("Countdown") : nullptr;
    return o ? o->Get<Text>()->text : "(none)";
  }
  // Reads the rectangle at the moment of the tap, so the tests hold no button positions of their
  // own.
  void TapCentreOf(Object& o) {
    const Rect r = o.ScreenRect();
    h.rt().Tap(r.x + r.w / 2, r.y + r.h / 2);
  }

  test::Headless h;
  // Not owned: the runtime holds the service, and h, declared earlier, outlives this pointer.
  LocalAdService* ads = nullptr;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(RewardedVideos, AVideoLoadsShowsCountsDownAndFinishes) {
  Install(AdBehaviour::Normal);
  ads->Load("rewardedVideo");
  // The two waits bracket the load: not ready at 0.4 s, ready at 0.6 s.
  h.Seconds(0.4);
  EXPECT_FALSE(ads->IsReady("rewardedVideo"));
  h.Seconds(0.2);
  EXPECT_TRUE(ads->IsReady("rewardedVideo"));
  EXPECT_EQ(recorder->events, std::vector<std::string>{"ready rewardedVideo"});

  // Show only asks for the video. Its start is reported by the next frame, so the event count is
  // still 1 right after the call.
  ads->Show("rewardedVideo");
  EXPECT_EQ(recorder->events.size(), 1u) << "listeners hear of the show from the next frame on";
  h.Frames(1);
  EXPECT_EQ(recorder->events.back(), "start rewardedVideo");
  EXPECT_FALSE(ads->IsReady("rewardedVideo")) << "a show uses the placement up";
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->Get<Screen>()->order, LocalAdService::kOverlayOrder);
  EXPECT_EQ(Countdown(), "5");
  for (const char* part : {"Panel/Title", "Panel/Stage/Fruit", "Panel/Skip"}) {
    Object* o = Overlay();
    std::string path = part;
    // Walks the path one name at a time. For "Panel/Stage/Fruit" the slashes at 5 and 11 give
    // Panel, then Stage; with no slash left, the rest from 12 is Fruit and at becomes npos, which
    // ends the loop. A missing part makes o null and ends it early, and the check below reports
    // the path.
    for (std::size_t at = 0; o && at != std::string::npos;) {
      const std::size_t slash = path.find('/', at);
      o = o->FindChild(path.substr(at, slash == std::string::npos ? slash : slash - at));
      at = slash == std::string::npos ? slash : slash + 1;
    }
    EXPECT_NE(o, nullptr) << part;
  }
  EXPECT_EQ(Overlay()->FindChild("TestMode"), nullptr) << "not initialised in test mode";

  h.Seconds(2.05);
  // After 2.05 s about 2.95 s of the 5 are left, shown as 3. The extra 0.05 s keeps the check off
  // the moment the number changes.
  EXPECT_EQ(Countdown(), "3");
  const Rect before = Overlay()->FindChild("Panel")->FindChild("Stage")->FindChild("Fruit")->ScreenRect();
  h.Seconds(0.3);
  const Rect after = Overlay()->FindChild("Panel")->FindChild("Stage")->FindChild("Fruit")->ScreenRect();
  EXPECT_NE(before.y, after.y) << "the fruit bounces";
  // The waits add up to 2.05 + 0.3 + 2.4 = 4.75 s after the first frame, just short of the end,
  // which must then come within another half second.
  h.Seconds(2.4);
  EXPECT_EQ(recorder->events.back(), "start rewardedVideo") << "still counting down at 4.8 s";
  EXPECT_TRUE(h.RunUntil([&] { return recorder->events.size() == 3; }, 0.5));
  EXPECT_EQ(recorder->events.back(), "finish rewardedVideo Finished");
  EXPECT_EQ(Overlay(), nullptr) << "the overlay goes with the frame the video ends in";
  EXPECT_FALSE(ads->showing());
}

TEST_F(RewardedVideos, TheGamesVideosShowItsFirstFruitSetItsBoardAndItsOrangeButton) {
  // Passes the game's own look, where the other tests leave the service with a default one.
  Install(AdBehaviour::Normal, true, false, TheGame().adLook);
  ads->Load("rewardedVideo");
  h.Seconds(0.6);
  ads->Show("rewardedVideo");
  h.Frames(1);
  ASSERT_NE(Overlay(), nullptr);
  Object* panel = Overlay()->FindChild("Panel");
  EXPECT_EQ(panel->Get<Image>()->picture.name, "panel/board");
  EXPECT_EQ(panel->FindChild("Skip")->Get<Image>()->picture.name, "button/orange");
  // The expected picture is read from the catalog, so the test asks for the first of the set,
  // whatever its name.
  EXPECT_EQ(panel->FindChild("Stage")->FindChild("Fruit")->Get<Image>()->picture.name,
            h.rt().catalog().PictureSet("Fruit/fruit1").front());
}

TEST_F(RewardedVideos, TheSkipButtonEndsTheVideoAndTapsNeverReachWhatIsUnderIt) {
  Install(AdBehaviour::Normal, true, true);
  Ready("rv");
  ads->Show("rv");
  h.Frames(1);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_NE(Overlay()->FindChild("TestMode"), nullptr) << "the test mode badge";
  Button* under = h.Named("Under")->Get<Button>();
  // The same point is tapped again after the video, where it does reach the button; that proves
  // the overlay was what stopped this tap.
  h.rt().Tap(1000, 1800);  // the dim backdrop, over the game's button
  EXPECT_EQ(under->clicks(), 0);
  h.Seconds(1);
  Object* skip = Overlay()->FindChild("Panel")->FindChild("Skip");
  TapCentreOf(*skip);
  // The click is counted within the tap itself, but the end of the video is reported and the
  // overlay removed only by the next frame.
  EXPECT_EQ(skip->Get<Button>()->clicks(), 1);
  EXPECT_EQ(under->clicks(), 0);
  h.Frames(1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"ready rv", "start rv", "finish rv Skipped"}));
  EXPECT_EQ(Overlay(), nullptr);
  h.rt().Tap(1000, 1800);
  EXPECT_EQ(under->clicks(), 1) << "taps reach the game again";
}

TEST_F(RewardedVideos, TheOverlaySurvivesASceneLoad) {
  Install(AdBehaviour::Normal);
  Ready("rv");
  ads->Show("rv");
  h.Frames(1);
  // The scene is changed in the middle of the show, so the overlay must not belong to the scene
  // that goes away, and the video must still run to its normal end.
  h.rt().LoadScene("Elsewhere");
  h.Frames(2);
  EXPECT_EQ(h.rt().activeScene(), "Elsewhere");
  EXPECT_NE(Overlay(), nullptr);
  EXPECT_TRUE(h.RunUntil([&] { return !ads->showing(); }, 6));
  EXPECT_EQ(recorder->events.back(), "finish rv Finished");
}

struct BehaviourCase {
  AdBehaviour behaviour;
  std::vector<std::string> events;  // after a load, a second, a show and two frames
  bool overlay;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failure messages then name the case instead of printing its bytes.
void PrintTo(const BehaviourCase& c, std::ostream* os) { *os << ToString(c.behaviour); }


class RewardedVideoBehaviours : public RewardedVideos, public ::testing::WithParamInterface<BehaviourCase> {};

TEST_P(RewardedVideoBehaviours, DecideWhatEveryShowDoes) {
  const BehaviourCase& c = GetParam();
  Install(c.behaviour);
  ads->Load("rv");
  // One second is longer than a load takes, so a placement that is not ready by now will not
  // become ready under that behaviour.
  h.Seconds(1);
  ads->Show("rv");
  // Two frames are enough for the start and an immediate end, and far too few for a normal video,
  // which is still on the screen.
  h.Frames(2);
  EXPECT_EQ(recorder->events, c.events);
  EXPECT_EQ(Overlay() != nullptr, c.overlay);
}

// Fail and Never both end in Failed but differ before it: with Fail the placement does load and
// reports ready, with Never it does not. Neither reports a start or brings up an overlay.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideoBehaviours,
    ::testing::Values(BehaviourCase{AdBehaviour::Normal, {"ready rv", "start rv"}, true},
                      BehaviourCase{AdBehaviour::Finish, {"ready rv", "start rv", "finish rv Finished"}, false},
                      BehaviourCase{AdBehaviour::Skip, {"ready rv", "start rv", "finish rv Skipped"}, false},
                      BehaviourCase{AdBehaviour::Fail, {"ready rv", "finish rv Failed"}, false},
                      BehaviourCase{AdBehaviour::Never, {"finish rv Failed"}, false}),
    [](const auto& info) { return std::string(ToString(info.param.behaviour)); });

// Like a real rewarded-video service, a placement loads again after every show, whatever
// its end, and every listener hears that it is ready again.
struct ReloadCase {
  const char* what;
  AdBehaviour behaviour;
  bool tapSkip;                // ends the video with the overlay's Skip button
  std::optional<float> reload;  // the service's setting; nothing: its default
  // What reloadSeconds() must return, which differs from the value set when that is negative: -2
  // is kept as 0.
  float expectedReload;
  AdResult result;
};
void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.what; }

class RewardedVideoReloads : public RewardedVideos, public ::testing::WithParamInterface<ReloadCase> {};

// Shows one placement three times and follows it through each reload, with two listeners attached.
// Only the first load is asked for by Ready; the later ones have to come from the service.
TEST_P(RewardedVideoReloads, MakeAShownPlacementReadyAgain) {
  const ReloadCase& c = GetParam();
  Install(c.behaviour);
  if (c.reload) ads->SetReloadSeconds(*c.reload);
  EXPECT_FLOAT_EQ(ads->reloadSeconds(), c.expectedReload);
  auto other = std::make_shared<Recorder>();
  ads->AddListener(other);
  Ready("rv");
  const std::string finish = std::string("finish rv ") + ToString(c.result);
  for (int show = 1; show <= 3; ++show) {
    SCOPED_TRACE("show " + std::to_string(show));
    // Cleared for each round, so the counts below are for one show and not for the sum of them.
    recorder->events.clear();
    other->events.clear();
    ads->Show("rv");
    h.Frames(1);
    // The frame above has brought up the overlay, which must exist before its button can be
    // tapped.
    if (c.tapSkip) {
      ASSERT_NE(Overlay(), nullptr);
      TapCentreOf(*Overlay()->FindChild("Panel")->FindChild("Skip"));
    }
    // The limit leaves a second more than a whole video, for the case that is watched to the end.
    ASSERT_TRUE(h.RunUntil([&] { return !recorder->events.empty() && recorder->events.back() == finish; },
                           LocalAdService::kVideoSeconds + 1));
    EXPECT_FALSE(ads->IsReady("rv"));
    EXPECT_TRUE(ads->loading("rv"));
    ads->Load("rv");  // a load while it reloads changes nothing
    int frames = 0;
    // The cap of 1000 frames turns a reload that never comes into a failed check instead of an
    // endless loop.
    while (!ads->IsReady("rv") && frames < 1000) {
      h.Frames(1);
      ++frames;
    }
    // The reload counts from the frame after the end, in whole frames.
    const int expected = std::max(1, static_cast<int>(std::ceil(c.expectedReload / Runtime::kHeadlessFrame - 0.01f)));
    // The 0.01 taken off before rounding up keeps a quotient a hair above a whole number from
    // costing a frame, and max makes a reload of 0 take one frame. One frame more is allowed,
    // since the service adds up frame times with rounding of its own.
    EXPECT_GE(frames, expected);
    EXPECT_LE(frames, expected + 1);
    for (Recorder* r : {recorder.get(), other.get()}) {
      // The additional Load made during the reload must not lead to a second ready.
      EXPECT_EQ(std::count(r->events.begin(), r->events.end(), "ready rv"), 1) << "one ready per reload";
      EXPECT_EQ(r->events.back(), "ready rv");
    }
    EXPECT_FALSE(ads->loading("rv"));
  }
  EXPECT_EQ(ads->showRequests().size(), 3u);
  // One load from Ready and one in each of the three rounds make 4; the service's own reloads are
  // not entered in the list.
  EXPECT_EQ(ads->loadRequests().size(), 4u) << "the service reloads on its own";
}

// Covers a watched, a skipped and a failed show, each of which must lead to a reload, with the
// default time, longer and shorter ones, none, and a negative one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideoReloads,
    ::testing::Values(
        ReloadCase{"watched_to_the_end", AdBehaviour::Normal, false, std::nullopt, LocalAdService::kReloadSeconds,
                   AdResult::Finished},
        ReloadCase{"skipped_at_once_reload", AdBehaviour::Normal, true, 0.0f, 0.0f, AdResult::Skipped},
        ReloadCase{"a_negative_reload_counts_as_none", AdBehaviour::Normal, true, -2.0f, 0.0f, AdResult::Skipped},
        ReloadCase{"finish_behaviour_slow_reload", AdBehaviour::Finish, false, 2.5f, 2.5f, AdResult::Finished},
        ReloadCase{"skip_behaviour", AdBehaviour::Skip, false, std::nullopt, LocalAdService::kReloadSeconds,
                   AdResult::Skipped},
        ReloadCase{"fail_behaviour", AdBehaviour::Fail, false, 0.25f, 0.25f, AdResult::Failed}),
    test::NameByWhat);

TEST_F(RewardedVideos, ShowsThatCannotRunOnlyFail) {
  Install(AdBehaviour::Normal);
  // This placement was never loaded, so the show ends in Failed with no start before it.
  ads->Show("unloaded");
  h.Frames(1);
  EXPECT_EQ(recorder->events, std::vector<std::string>{"finish unloaded Failed"});
  EXPECT_FALSE(ads->loading("unloaded")) << "a refused show loads nothing";
  Ready("rv");
  Ready("other");
  recorder->events.clear();
  ads->Show("rv");
  // No frame has run since the first Show, so the request alone already occupies the service. The
  // refusal is reported in the next frame, after the start of rv.
  ads->Show("other");  // while the first is about to show
  h.Frames(1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"start rv", "finish other Failed"}));
  EXPECT_TRUE(ads->IsReady("other")) << "a refused show does not use the placement up";
  EXPECT_FALSE(ads->loading("other"));
}

TEST_F(RewardedVideos, AServiceThatWasNeverInitialisedSaysSo) {
  Install(AdBehaviour::Normal, false);
  ads->Load("rv");
  h.Seconds(1);
  ads->Show("rv");
  h.Frames(1);
  // Neither a ready nor a start appears: the load comes to nothing, and the show still ends with a
  // finish, so a caller waiting for one is not left hanging.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"error ads are not initialised", "error ads are not initialised",
                                                         "finish rv Failed"}));
}

TEST_F(RewardedVideos, ALateListenerHearsOfPlacementsAlreadyReady) {
  Install(AdBehaviour::Normal);
  Ready("a");
  Ready("b");
  auto late = std::make_shared<Recorder>();
  ads->AddListener(late);
  // No frame runs before this check, so the listener is told within AddListener itself.
  EXPECT_EQ(late->events, (std::vector<std::string>{"ready a", "ready b"}));
  ads->Show("a");
  h.Frames(1);
  EXPECT_EQ(late->events.back(), "start a") << "and hears everything after";
  EXPECT_EQ(recorder->events.back(), "start a");
}

// The scripted double that stands in for the service in the game's tests: what a load and a
// show report, that a show uses its placement up as the game's own service does, and that
// the end of a show makes the placement ready again unless the test keeps it used up.
struct ScriptedCase {
  const char* what;
  bool readyOnLoad;
  bool makeReady;               // the test makes the placement ready after the loads
  std::optional<AdResult> end;  // how the test ends a show that started; nothing: it runs on
  // When false, the placement stays used up after the show, so a test can look at a game that has
  // no video left.
  bool reloadAfterShow;
  std::vector<std::string> events;  // after two loads, a show and the end
};
void PrintTo(const ScriptedCase& c, std::ostream* os) { *os << c.what; }

class ScriptedAds : public ::testing::TestWithParam<ScriptedCase> {};

// The double needs no runtime and no frames: its events arrive within the calls, so they can be
// compared right after them.
TEST_P(ScriptedAds, ReportWhatTheTestScriptsAndAShowUsesThePlacementUp) {
  const ScriptedCase& c = GetParam();
  ScriptedAdService ads;
  ads.readyOnLoad = c.readyOnLoad;
  ads.reloadAfterShow = c.reloadAfterShow;
  ads.Initialize("4302817", false);
  auto recorder = std::make_shared<Recorder>();
  ads.AddListener(recorder);
  ads.Load("rv");
  // The second load of a placement that is ready already adds no event; the cases with readyOnLoad
  // expect a single "ready rv" before the start.
  ads.Load("rv");
  EXPECT_EQ(ads.IsReady("rv"), c.readyOnLoad);
  if (c.makeReady) ads.MakeReady("rv");
  ads.Show("rv");
  EXPECT_FALSE(ads.IsReady("rv")) << "a show uses the placement up";
  // Finish reports the result even when no show has started, as never_ready_then_ended expects,
  // but such an end does not make the placement ready.
  if (c.end) ads.Finish("rv", *c.end);
  EXPECT_EQ(recorder->events, c.events);

  // Ready again only after a show that started has ended, and only when the test lets it.
  const bool readyAgain = c.end && (c.readyOnLoad || c.makeReady) && c.reloadAfterShow;
  // In made_ready_skipped the show started, ended and may reload, so the placement is ready; in
  // kept_used_up_skipped only reloadAfterShow differs, and it is not.
  EXPECT_EQ(ads.IsReady("rv"), readyAgain);
  auto late = std::make_shared<Recorder>();
  // Added before the second show, so a placement that is ready again is announced to it at once,
  // ahead of the start.
  ads.AddListener(late);
  ads.Show("rv");
  if (readyAgain) {
    EXPECT_EQ(late->events, (std::vector<std::string>{"ready rv", "start rv"})) << "a second show of the placement";
  } else {
    EXPECT_EQ(recorder->events.back(), "finish rv Failed") << "a second show of the used placement";
    EXPECT_EQ(late->events, std::vector<std::string>{"finish rv Failed"});
  }
  // Both lists hold what the test asked for: refused shows are included, and the reload after a
  // show is not counted as a load.
  EXPECT_EQ(ads.loadRequests(), (std::vector<std::string>{"rv", "rv"}));
  EXPECT_EQ(ads.showRequests(), (std::vector<std::string>{"rv", "rv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedAds,
    ::testing::Values(ScriptedCase{"never_ready", false, false, std::nullopt, true, {"finish rv Failed"}},
                      ScriptedCase{"never_ready_then_ended", false, false, AdResult::Finished, true,
                                   {"finish rv Failed", "finish rv Finished"}},
                      ScriptedCase{"ready_on_load_running", true, false, std::nullopt, true, {"ready rv", "start rv"}},
                      ScriptedCase{"ready_on_load_finished", true, false, AdResult::Finished, true,
                                   {"ready rv", "start rv", "finish rv Finished", "ready rv"}},
                      ScriptedCase{"made_ready_skipped", false, true, AdResult::Skipped, true,
                                   {"ready rv", "start rv", "finish rv Skipped", "ready rv"}},
                      ScriptedCase{"made_ready_failed", false, true, AdResult::Failed, true,
                                   {"ready rv", "start rv", "finish rv Failed", "ready rv"}},
                      ScriptedCase{"kept_used_up_finished", true, false, AdResult::Finished, false,
                                   {"ready rv", "start rv", "finish rv Finished"}},
                      ScriptedCase{"kept_used_up_skipped", false, true, AdResult::Skipped, false,
                                   {"ready rv", "start rv", "finish rv Skipped"}}),
    test::NameByWhat);

struct WordCase {
  const char* word;
  // Nothing here means the word is not accepted.
  std::optional<AdBehaviour> behaviour;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << "\"" << c.word << "\""; }


class AdBehaviourWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(AdBehaviourWords, NameABehaviourOnTheCommandLineAndInTheEnvironment) {
  const WordCase& c = GetParam();
  // The match is exact in upper and lower case: "finish" is a behaviour and "Finish" is not.
  EXPECT_EQ(ParseAdBehaviour(c.word), c.behaviour);
  ::setenv(kAdsVariable, c.word, 1);
  // The two functions differ on an empty word: the parser rejects it, while an empty variable
  // counts as Normal. An unknown word in the variable gives nothing rather than falling back to
  // Normal, so the caller can tell a misspelling from no setting.
  EXPECT_EQ(AdBehaviourFromEnvironment(kAdsVariable), *c.word ? c.behaviour : std::optional(AdBehaviour::Normal));
  ::unsetenv(kAdsVariable);
  // A variable that is not set gives Normal too. Removing it also keeps one case from affecting
  // the next, since the environment belongs to the whole process.
  EXPECT_EQ(AdBehaviourFromEnvironment(kAdsVariable), AdBehaviour::Normal);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdBehaviourWords,
                         ::testing::Values(WordCase{"finish", AdBehaviour::Finish}, WordCase{"skip", AdBehaviour::Skip},
                                           WordCase{"fail", AdBehaviour::Fail}, WordCase{"never", AdBehaviour::Never},
                                           WordCase{"normal", AdBehaviour::Normal}, WordCase{"Finish", std::nullopt},
                                           WordCase{"sometimes", std::nullopt}, WordCase{"", std::nullopt}),
                         [](const auto& info) {
                           // GoogleTest needs test names that are unique and not empty. The index
                           // keeps words that differ only in case further apart, as finish0 and
                           // Finish5, and the empty word gets a name of its own.
                           return *info.param.word ? std::string(info.param.word) + std::to_string(info.index)
                                                   : std::string("empty");
                         });

}  // namespace
}  // namespace fg
