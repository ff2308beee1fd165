/*
 * Exercises a simulated ad network that runs on a clock, a scripted one that answers when pumped,
 * and the driver that advances a network from the world's frames. Heard turns each callback into a
 * line of text, so a test can compare the whole sequence of events at once. Requests only queue
 * their answers: nothing is heard until the next step() or pump(), while state such as
 * is_showing() can change inside the call itself. Most tests therefore check state and lines
 * separately, before and after time moves. The last ones put a network beside a World, where game
 * time may stand still and listeners may be destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/scripted_ad_network.h"
#include "platform/services/services.h"
#include "platform/services/simulated_ad_network.h"

using namespace platform;

namespace {
// Returns how many lines match; the tests use it as a truth value.
int logged(const platform::CaptureSink& log, std::string_view part) { return log.count_containing(part); }
}  // namespace

namespace {

// Implements every listener and writes what it hears as short lines.
struct Heard : AdInitializationListener, AdLoadListener, AdShowListener, BannerListener {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> on_line;  // lets a test react inside a callback

  // The line is stored before on_line runs, so a reaction that calls back into the network already
  // finds it in lines.
  void add(std::string s) {
    lines.push_back(s);
    if (on_line) on_line(s);
  }
  void on_initialization_complete() override { add("init ok"); }
  void on_initialization_failed(AdInitError e, const std::string&) override {
    add(std::string("init failed ") + to_string(e));
  }
  void on_ad_loaded(const std::string& p) override { add("loaded " + p); }
  void on_ad_failed_to_load(const std::string& p, AdLoadError e, const std::string&) override {
    add("not loaded " + p + " " + to_string(e));
  }
  void on_show_failure(const std::string& p, AdShowError e, const std::string&) override {
    add("show failed " + p + " " + to_string(e));
  }
  void on_show_start(const std::string& p) override { add("start " + p); }
  void on_show_click(const std::string& p) override { add("click " + p); }
  void on_show_complete(const std::string& p, AdShowCompletion c) override {
    add("complete " + p + " " + to_string(c));
  }
  void on_banner_loaded(const std::string& p) override { add("banner loaded " + p); }
  void on_banner_failed(const std::string& p, AdLoadError e, const std::string&) override {
    add("banner failed " + p + " " + to_string(e));
  }
  void on_banner_shown(const std::string& p) override { add("banner shown " + p); }
  void on_banner_hidden(const std::string& p) override { add("banner hidden " + p); }

  void clear() { lines.clear(); }
};

using Lines = std::vector<std::string>;

// Both delays fit within one second, so a single step(1.0) finishes an initialization or a load.
// The video lasts 5 seconds and may be closed from 2 on. A fill of 1 makes every load succeed and
// 0 makes every load fail.
SimulatedAdConfig quick(double fill = 1.0) {
  SimulatedAdConfig c;
  c.init_delay = 0.5;
  c.load_delay = 1.0;
  c.fill_rate = fill;
  c.video_length = 5.0;
  c.skippable_after = 2.0;
  return c;
}

// A simulated network stepped by a fake real-time clock.
struct SimFixture : ::testing::Test {
  SimulatedAdNetwork ads{quick()};
  Heard heard;
  double now = 0;

  SimFixture() { ads.connect_listener(&heard); }

  void step(double dt) {
    now += dt;
    ads.advance(now);
  }
  // Assigns a new network over the old one and restarts the clock at zero to match. Tests go on
  // hearing events afterwards without connecting again, so they rely on listeners surviving this
  // assignment.
  void make(SimulatedAdConfig c, uint64_t seed = 1) {
    ads = SimulatedAdNetwork(c, seed);
    now = 0;
  }
  // One second passes the 0.5 second delay, and the clear drops the "init ok" line, so tests start
  // with an empty record.
  void initialized() {
    ads.initialize("game-1", true);
    step(1.0);
    heard.clear();
  }
  // Needs an initialized network whose load fills within a second. A failed ASSERT here returns
  // from this helper only; the calling test carries on.
  void loaded(const std::string& p) {
    ads.load(p);
    step(1.0);
    ASSERT_TRUE(ads.is_ready(p));
    heard.clear();
  }
};

}  // namespace

TEST(SimulatedAdConfigTest, ReadsValuesAndFallsBackWithAWarning) {
  struct Case {
    const char* name;
    const char* text;
    double fill;
    double video;
    int banner_h;
    const char* warning;  // nullptr: no warning expected
  };
  // Expected fallbacks come from a default-built config, so the table stays right when the
  // built-in values change.
  const SimulatedAdConfig d;
  // A bad value costs only its own field: the out of range case drops 1.5 but still takes the
  // video length of 3. Text that is not a JSON object loses every field.
  const Case cases[] = {
      {"full", R"({"fill_rate":0.25,"video_length_seconds":8,"banner_height":90})", 0.25, 8, 90, nullptr},
      {"partial keeps the rest", R"({"fill_rate":0.5})", 0.5, d.video_length, d.banner_height, nullptr},
      {"not json", "{fill_rate: 0.5", d.fill_rate, d.video_length, d.banner_height, "is not a JSON object"},
      {"not an object", "[1,2]", d.fill_rate, d.video_length, d.banner_height, "is not a JSON object"},
      {"out of range", R"({"fill_rate":1.5,"video_length_seconds":3})", d.fill_rate, 3, d.banner_height,
       "\"fill_rate\" must be a number from 0 to 1"},
      {"wrong type", R"({"banner_height":"tall"})", d.fill_rate, d.video_length, d.banner_height,
       "\"banner_height\" must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps one case's warning from counting for the next.
    ScopedLogCapture log;
    SimulatedAdConfig cfg = SimulatedAdConfig::from_json_text(c.text, "ads.json");
    EXPECT_DOUBLE_EQ(cfg.fill_rate, c.fill);
    EXPECT_DOUBLE_EQ(cfg.video_length, c.video);
    EXPECT_EQ(cfg.banner_height, c.banner_h);
    if (c.warning)
      EXPECT_TRUE(logged(log, c.warning));
    else
      EXPECT_TRUE(log.lines().empty());
  }
}

TEST(SimulatedAdConfigTest, MissingFileUsesBuiltInValuesAndTheShippedFileIsClean) {
  {
    ScopedLogCapture log;
    SimulatedAdConfig cfg = SimulatedAdConfig::from_file("/nonexistent/ads.json");
    EXPECT_TRUE(logged(log, "ads: cannot read /nonexistent/ads.json; using built-in ad settings"));
    EXPECT_DOUBLE_EQ(cfg.fill_rate, SimulatedAdConfig{}.fill_rate);
  }
  ScopedLogCapture log;
  SimulatedAdConfig::from_file(std::string(DROVENMARK_SOURCE_DIR) + "/assets/ads.json");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SimFixture, InitializationAnswersAfterItsDelayNeverInsideTheCall) {
  ads.initialize("game-1", true);
  EXPECT_TRUE(heard.lines.empty());
  step(0.4);
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_FALSE(ads.is_initialized());
  // The clock reaches 0.5, exactly the delay, and an answer due at the current time counts as
  // arrived.
  step(0.1);
  EXPECT_EQ(heard.lines, Lines{"init ok"});
  EXPECT_TRUE(ads.is_initialized());
  EXPECT_EQ(ads.game_id(), "game-1");
  EXPECT_TRUE(ads.test_mode());
}

TEST_F(SimFixture, EmptyGameIdFailsInitializationAndLoadsThenFail) {
  ads.initialize("", false);
  step(1.0);
  EXPECT_EQ(heard.lines, Lines{"init failed InvalidArgument"});
  ads.load("Interstitial_Android");
  ads.show("Interstitial_Android");
  // Both refusals are queued, not reported inside the calls, so only the earlier line is there.
  EXPECT_EQ(heard.lines.size(), 1u);
  // A step of zero leaves the clock alone but delivers what is already due, in the order the calls
  // were made.
  step(0.0);
  EXPECT_EQ(heard.lines, (Lines{"init failed InvalidArgument", "not loaded Interstitial_Android NotInitialized",
                                "show failed Interstitial_Android NotInitialized"}));
}

TEST_F(SimFixture, LoadFillsAfterItsDelayAndNoFillReportsAFailure) {
  initialized();
  ads.load("Interstitial_Android");
  step(0.9);
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_FALSE(ads.is_ready("Interstitial_Android"));
  step(0.1);
  EXPECT_EQ(heard.lines, Lines{"loaded Interstitial_Android"});
  EXPECT_TRUE(ads.is_ready("Interstitial_Android"));

  make(quick(0.0));
  initialized();
  ads.load("Rewarded_Android");
  step(1.0);
  EXPECT_EQ(heard.lines, Lines{"not loaded Rewarded_Android NoFill"});
  EXPECT_FALSE(ads.is_ready("Rewarded_Android"));
  EXPECT_EQ(ads.stats().loads_unfilled, 1);
}

TEST_F(SimFixture, FillRateIsRoughlyKeptAndRepeatsWithTheSeed) {
  // Each run starts a new network from the seed and makes the same 200 loads, writing 1 for a fill
  // and 0 for none. A new placement name each round keeps an earlier fill from being read as the
  // current result.
  auto run = [&](uint64_t seed) {
    make(quick(0.5), seed);
    initialized();
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
      ads.load("p" + std::to_string(i));
      step(1.0);
      pattern += ads.is_ready("p" + std::to_string(i)) ? '1' : '0';
    }
    return pattern;
  };
  std::string a = run(42);
  EXPECT_EQ(a, run(42));
  EXPECT_NE(a, run(43));
  auto fills = std::count(a.begin(), a.end(), '1');
  // At a rate of 0.5 about 100 of 200 loads should fill, with a standard deviation near 7, so the
  // bounds lie about four deviations out. The fixed seed makes the count repeatable.
  EXPECT_GT(fills, 70);
  EXPECT_LT(fills, 130);
}

TEST_F(SimFixture, ShownVideoCoversTheScreenForItsLengthThenCompletes) {
  initialized();
  loaded("Rewarded_Android");
  ads.show("Rewarded_Android");
  // show() takes the screen and uses up the loaded ad at once; only the start callback waits for a
  // step.
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_EQ(ads.showing(), "Rewarded_Android");
  EXPECT_FALSE(ads.is_ready("Rewarded_Android"));  // a video plays once
  step(0.0);
  EXPECT_EQ(heard.lines, Lines{"start Rewarded_Android"});
  step(4.9);
  EXPECT_TRUE(ads.is_showing());
  // Compared with a tolerance because the clock is a sum of doubles.
  EXPECT_NEAR(ads.showing_elapsed(), 4.9, 1e-9);
  step(0.1);
  EXPECT_EQ(heard.lines, (Lines{"start Rewarded_Android", "complete Rewarded_Android Completed"}));
  EXPECT_FALSE(ads.is_showing());
  EXPECT_EQ(ads.stats().shows_completed, 1);
}

TEST_F(SimFixture, ClosingEarlySkipsOnceTheVideoMayBeClosed) {
  initialized();
  loaded("Interstitial_Android");
  ads.show("Interstitial_Android");
  step(1.0);
  EXPECT_FALSE(ads.close_current());  // before skippable_after
  EXPECT_TRUE(ads.is_showing());
  // The video has now run 2.5 seconds, past the 2 second limit that refused the first close.
  step(1.5);
  EXPECT_TRUE(ads.close_current());
  EXPECT_FALSE(ads.is_showing());
  EXPECT_FALSE(ads.close_current());  // nothing left to close
  // close_current() frees the screen at once, but the Skipped line needs this step to arrive.
  step(0.0);
  step(10.0);  // the video's own end must not report a second completion
  EXPECT_EQ(heard.lines, (Lines{"start Interstitial_Android", "complete Interstitial_Android Skipped"}));
  EXPECT_EQ(ads.stats().shows_skipped, 1);
  EXPECT_EQ(ads.stats().shows_completed, 0);
}

TEST_F(SimFixture, NeverSkippableVideoCannotBeClosed) {
  SimulatedAdConfig c = quick();
  // A negative value means the video can never be closed early, which is why the close at 4
  // seconds fails although quick() would allow it from 2.
  c.skippable_after = -1;
  make(c);
  initialized();
  loaded("Rewarded_Android");
  ads.show("Rewarded_Android");
  step(4.0);
  EXPECT_FALSE(ads.close_current());
  step(1.0);
  EXPECT_EQ(heard.lines.back(), "complete Rewarded_Android Completed");
}

TEST_F(SimFixture, ShowFailuresForUnloadedAndBusyScreens) {
  initialized();
  ads.show("Interstitial_Android");
  step(0.0);
  EXPECT_EQ(heard.lines, Lines{"show failed Interstitial_Android NotReady"});
  EXPECT_FALSE(ads.is_showing());

  heard.clear();
  loaded("Interstitial_Android");
  loaded("Rewarded_Android");
  ads.show("Interstitial_Android");
  // The first video already holds the screen, before any step, so this show is refused and its
  // answer follows the first one's start.
  ads.show("Rewarded_Android");
  step(0.0);
  EXPECT_EQ(heard.lines, (Lines{"start Interstitial_Android", "show failed Rewarded_Android AlreadyShowing"}));
  EXPECT_TRUE(ads.is_ready("Rewarded_Android"));  // the refused show did not use it up
}

TEST_F(SimFixture, BannerLoadsShowsAtItsPositionHidesAndStaysLoaded) {
  initialized();
  ads.banner_set_position(BannerAnchor::BottomCenter);
  // Nothing has loaded this placement, so showing it also starts a load that takes the usual
  // second.
  ads.banner_show("Banner_Android");
  step(0.5);
  EXPECT_FALSE(ads.banner_visible());
  step(0.5);  // not loaded yet: the show waited for the load
  EXPECT_EQ(heard.lines, (Lines{"banner loaded Banner_Android", "banner shown Banner_Android"}));
  EXPECT_TRUE(ads.banner_visible());
  EXPECT_EQ(ads.banner_placement(), "Banner_Android");
  EXPECT_EQ(ads.banner_position(), BannerAnchor::BottomCenter);

  heard.clear();
  // Visibility drops inside the call; the hidden callback waits for the next step.
  ads.banner_hide();
  EXPECT_FALSE(ads.banner_visible());
  step(0.0);
  EXPECT_EQ(heard.lines, Lines{"banner hidden Banner_Android"});

  heard.clear();
  ads.banner_show("Banner_Android");
  step(0.0);  // still loaded: no second load delay
  EXPECT_EQ(heard.lines, Lines{"banner shown Banner_Android"});
  EXPECT_TRUE(ads.banner_visible());
}

TEST_F(SimFixture, BannerHiddenBeforeItsLoadArrivesNeverAppears) {
  initialized();
  ads.banner_show("Banner_Android");
  // Hiding cancels the waiting show but not the load, so the loaded line still comes. No hidden
  // line follows, since the banner was never on screen.
  ads.banner_hide();
  step(2.0);
  EXPECT_EQ(heard.lines, Lines{"banner loaded Banner_Android"});
  EXPECT_FALSE(ads.banner_visible());
}

TEST_F(SimFixture, PlacementLoadedThroughTheNormalLoadShowsAsBannerAtOnce) {
  initialized();
  // Banners and full-screen ads share the same loaded state, so an ordinary load() spares the
  // banner its delay.
  loaded("Banner_Android");
  ads.banner_show("Banner_Android");
  step(0.0);
  EXPECT_TRUE(ads.banner_visible());
}

TEST_F(SimFixture, DisconnectedListenerHearsNothingMore) {
  initialized();
  loaded("Rewarded_Android");
  ads.load("Interstitial_Android");
  ads.show("Rewarded_Android");
  // At this point a load answer, a start and a completion are all still owed. None may reach the
  // listener, yet the network's own state must move on.
  ads.disconnect_listener(&heard);
  step(10.0);
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_FALSE(ads.is_showing());  // the video itself still ran to its end
  EXPECT_TRUE(ads.is_ready("Interstitial_Android"));
}

TEST_F(SimFixture, CallsMadeFromACallbackWaitForTheNextFrame) {
  SimulatedAdConfig c = quick();
  // With no delay, a load is due the moment it is asked for, so only the rule about callbacks can
  // hold it back.
  c.load_delay = 0;
  make(c);
  heard.on_line = [&](const std::string& s) {
    if (s == "init ok") ads.load("Interstitial_Android");
  };
  ads.initialize("game-1", false);
  // The load made inside "init ok" must not be answered within this same step; otherwise a
  // callback that keeps asking could keep one frame busy.
  step(1.0);
  EXPECT_EQ(heard.lines, Lines{"init ok"});
  step(0.0);
  EXPECT_EQ(heard.lines, (Lines{"init ok", "loaded Interstitial_Android"}));
}

TEST_F(SimFixture, ConsentRecordIsKeptByCategoryAndKey) {
  AdMetaData md("gdpr");
  md.set("consent", "true");
  md.set("consent", "false");  // the last value set wins
  ads.set_metadata(md);
  EXPECT_EQ(ads.metadata("gdpr", "consent"), "false");
  EXPECT_EQ(ads.metadata("gdpr", "other"), std::nullopt);
  EXPECT_EQ(md.entries().size(), 1u);
}

// --- scripted double ---

TEST(ScriptedAdNetworkTest, QueuedOutcomesArriveInOrderOnPump) {
  ScriptedAdNetwork ads;
  Heard heard;
  ads.connect_listener(&heard);
  // Queued outcomes are used up one per load in the order queued: the first load gets no fill, the
  // second is filled.
  ads.queue_load("Rewarded_Android", ScriptedLoad::no_fill());
  ads.queue_load("Rewarded_Android", ScriptedLoad::filled());
  ads.queue_show("Rewarded_Android", ScriptedShow::skipped());

  ads.initialize("g", false);
  ads.load("Rewarded_Android");
  ads.load("Rewarded_Android");
  EXPECT_TRUE(heard.lines.empty());
  // One initialization and two loads give three answers.
  EXPECT_EQ(ads.pump(), 3);
  EXPECT_EQ(heard.lines,
            (Lines{"init ok", "not loaded Rewarded_Android NoFill", "loaded Rewarded_Android"}));
  EXPECT_TRUE(ads.is_ready("Rewarded_Android"));

  heard.clear();
  ads.show("Rewarded_Android");
  // As with the simulated network, show() uses up the loaded ad before any callback is heard.
  EXPECT_FALSE(ads.is_ready("Rewarded_Android"));
  ads.pump();
  EXPECT_EQ(heard.lines, (Lines{"start Rewarded_Android", "complete Rewarded_Android Skipped"}));
  EXPECT_EQ(ads.count("load", "Rewarded_Android"), 2);
  EXPECT_EQ(ads.count("show"), 1);
}

TEST(ScriptedAdNetworkTest, DefaultsFillAndCompleteButAnUnloadedShowFails) {
  ScriptedAdNetwork ads;
  Heard heard;
  ads.connect_listener(&heard);
  // This show comes before the load, and its refusal must also be heard first, even though both
  // are delivered by one pump.
  ads.show("Interstitial_Android");
  ads.load("Interstitial_Android");
  ads.pump();
  ads.show("Interstitial_Android");
  ads.pump();
  EXPECT_EQ(heard.lines, (Lines{"show failed Interstitial_Android NotReady", "loaded Interstitial_Android",
                                "start Interstitial_Android", "complete Interstitial_Android Completed"}));
}

TEST(ScriptedAdNetworkTest, InitFailureBannersMetadataAndDisconnect) {
  ScriptedAdNetwork ads;
  Heard heard;
  ads.connect_listener(&heard);
  ads.fail_initialization(AdInitError::Internal, "down");
  ads.initialize("g", true);
  ads.pump();
  EXPECT_EQ(heard.lines, Lines{"init failed Internal"});
  EXPECT_FALSE(ads.is_initialized());

  AdMetaData md("gdpr");
  md.set("consent", "false");
  ads.set_metadata(md);
  EXPECT_EQ(ads.metadata("gdpr", "consent"), "false");

  ads.banner_set_position(BannerAnchor::BottomCenter);
  ads.banner_show("Banner_Android");
  // The scripted banner becomes visible inside the call, with no load and no pump.
  EXPECT_TRUE(ads.banner_visible());
  ads.banner_hide();
  EXPECT_FALSE(ads.banner_visible());
  EXPECT_EQ(ads.count("banner_hide"), 1);
  // The index pins the order of the recorded calls, so recording another call ahead of this one
  // would shift it.
  EXPECT_EQ(ads.calls()[2].op, "banner_position");
  EXPECT_EQ(ads.calls()[2].detail, "BottomCenter");

  ads.disconnect_listener(&heard);
  EXPECT_EQ(ads.pump(), 1);  // the banner show, delivered to nobody
  EXPECT_EQ(heard.lines, Lines{"init failed Internal"});
}

TEST(ScriptedAdNetworkTest, CallsFromCallbacksWaitForTheNextPump) {
  ScriptedAdNetwork ads;
  Heard heard;
  ads.connect_listener(&heard);
  heard.on_line = [&](const std::string& s) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (s.rfind("complete", 0) == 0) ads.load("Rewarded_Android");
  };
  ads.set_ready("Rewarded_Android", true);
  ads.show("Rewarded_Android");
  // A show counts as one answer although the listener hears both its start and its completion.
  EXPECT_EQ(ads.pump(), 1);
  // The load made during the pump was queued but not delivered by it; the second pump brings it.
  EXPECT_EQ(ads.pending(), 1u);
  EXPECT_EQ(ads.pump(), 1);
  EXPECT_EQ(heard.lines.back(), "loaded Rewarded_Android");
}

TEST(AdNetworkDriverTest, FrameDrivesTheNetworkInRealTimeEvenWhenTheGameIsStopped) {
  SimulatedAdNetwork ads{quick()};
  // The services are global, so the old pointer is kept and put back at the end. The inner block
  // destroys the World, and the driver with it, before that happens.
  AdNetwork* saved = services().ads;
  services().ads = &ads;
  {
    World world;
    world.system<AdNetworkDriver>();
    world.set_time_scale(0);  // a won level: game time stands still
    Heard heard;
    ads.connect_listener(&heard);
    // Turns seconds into frames at 60 a second, and the added 0.5 rounds to the nearest whole
    // frame: 0.3 gives 18 and 4.8 gives 288.
    auto run = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.step(1.0f / 60);
    };
    ads.initialize("g", false);
    run(1.0);
    ads.load("Rewarded_Android");
    run(1.1);
    ads.show("Rewarded_Android");
    // 4.8 seconds stays short of the 5 second video and the next 0.3 passes it, which leaves room
    // for small errors in the summed frame times.
    run(4.8);
    EXPECT_TRUE(ads.is_showing());
    run(0.3);
    EXPECT_EQ(heard.lines, (Lines{"init ok", "loaded Rewarded_Android", "start Rewarded_Android",
                                  "complete Rewarded_Android Completed"}));
    // The ads ran their full course while game time stayed at zero, so the driver cannot be
    // feeding them scaled time.
    EXPECT_EQ(world.time().time, 0.0);
  }
  services().ads = saved;
}

namespace {
// The ads object of a scene: a component that listens to load outcomes.
class AdsObject : public Component, public AdLoadListener {
  DM_COMPONENT(AdsObject)
 public:
  std::vector<std::string> heard;
  void on_ad_loaded(const std::string& p) override { heard.push_back("loaded " + p); }
  void on_ad_failed_to_load(const std::string& p, AdLoadError, const std::string&) override {
    heard.push_back("not loaded " + p);
  }
};
}  // namespace

TEST(AdNetworkListeners, ADestroyedComponentIsNeverToldWhatWasOwedToIt) {
  ScriptedAdNetwork ads;
  World world;
  auto* gone = world.create_object("ads")->add_component<AdsObject>();
  auto* stays = world.create_object("ads2")->add_component<AdsObject>();
  ads.connect_listener(gone);
  ads.connect_listener(stays);
  // The answer is owed to both listeners from here, and one of them is destroyed before the pump
  // delivers it.
  ads.load("Interstitial_Android");
  world.destroy(&gone->game_object());
  world.step(1.0f / 60);
  auto* heir = world.create_object("heir")->add_component<AdsObject>();  // may reuse the freed slot
  ads.pump();
  EXPECT_EQ(stays->heard, Lines{"loaded Interstitial_Android"});
  // The heir was never connected. A line here would mean the network had taken it for the
  // destroyed component.
  EXPECT_TRUE(heir->heard.empty());
  // Only the surviving listener is left in the list; the destroyed one no longer has an entry.
  EXPECT_EQ(ads.events.ad_loaded.size(), 1u);

  ads.disconnect_listener(stays);
  ads.load("Interstitial_Android");
  ads.pump();
  EXPECT_EQ(stays->heard.size(), 1u);
  // Connecting a load listener also registers it for failures, so that list must be empty too once
  // both listeners are gone.
  EXPECT_TRUE(ads.events.ad_failed_to_load.empty());
}
