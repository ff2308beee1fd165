/*
 * Drives the ad manager on scripted services and checks which requests reach the network, which
 * house ads are raised, and what is paid, counted, logged or stored. Decision fixes the ad setting
 * and the load state, then turns one interstitial request into three counts. Rewards adds a coin
 * button and lets a test choose how a show ends. The network's outcomes arrive through pump(), so
 * a test has to pump before it checks the result of a load or a show. The ad setting, the level
 * number and the house ad events are statics, which outlive a single fixture object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_types.h"
#include "ads/ads_object.h"
#include "hud/reward_video_interface.h"
#include "platform/core/scene_file.h"
#include "platform/core/statics.h"

using namespace platform;
using test::AdsWorld;

namespace {

// ShowInterstitial takes plain ints, so these must match INTERSTITIALTYPE; the first test pins 2
// and 5 to it.
constexpr int kSettings = 0, kExit = 1, kLevelStart = 2, kPause = 3, kLevelEnd = 4, kSimple = 5;

// What one interstitial request led to.
struct Outcome {
  int shows = 0;   // network interstitials shown
  int loads = 0;   // interstitial loads asked for
  int house = 0;   // house interstitials raised
  // Comparing whole outcomes makes a stray load or house ad fail a test just as a missing show
  // does.
  bool operator==(const Outcome&) const = default;
};

// An ads world at one ad setting, with the interstitial and the rewarded video either both loaded
// or both not.
struct Decision : AdsWorld {
  int house = 0;
  // The event is static and the callback uses this object, so the connection has to end with it.
  // Being declared after the counter, it is also destroyed before it.
  ScopedConnection house_listener = AdManager::On_Show_Custom_Interstitial.connect([this] { ++house; });

  Decision(int level, bool loaded) {
    make_ads();
    read_date::MyAdSettingValue = level;
    if (loaded) load_all();
    network.clear_calls();
  }
  // Gives the counts of this one request: the call record is cleared first and the house counter
  // is taken as a difference, so the same Decision can be asked repeatedly.
  Outcome ask(int type) {
    const int before = house;
    network.clear_calls();
    manager->ShowInterstitial(type, true);
    return {network.count("show", ostrel->InterstitialString), network.count("load", ostrel->InterstitialString),
            house - before};
  }
};

TEST(AdDecision, EnumerationsKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(INTERSTITIALTYPE::SimpleInterstitial), 5);
  EXPECT_EQ(static_cast<int>(INTERSTITIALTYPE::LevelStartInterstitial), 2);
  EXPECT_EQ(static_cast<int>(BANNERTYPE::InGameBanner), 8);
  EXPECT_EQ(static_cast<int>(BANNERTYPE::NoBanner), 5);
  EXPECT_EQ(static_cast<int>(BANNERPOSITION::BottomLeft), 6);
  EXPECT_EQ(static_cast<int>(BANNERPOSITION::TopFull), 1);
}

// Every type by ad setting, online and with ads: "walk" means the network
// interstitial when loaded, else a load request and the house interstitial
// (which a setting of 0 keeps back); "house" the house interstitial alone.
TEST(AdDecision, EachTypeByAdSetting) {
  enum Expect { Nothing, Walk, House };
  struct Row {
    int type;
    Expect at[5];  // settings 0, 1, 2, 3, -1
  };
  // Level start (2) has no row because its result also depends on a stored counter;
  // LevelStartCounter covers it. Types 6 and -1 have no constant above: 6 acts like 5, and -1 does
  // nothing.
  const Row rows[] = {
      {kSettings, {Nothing, Nothing, Walk, Walk, Nothing}},
      {kExit, {Nothing, Nothing, Walk, Walk, Nothing}},
      {kPause, {Nothing, Nothing, Walk, Walk, Nothing}},
      {kLevelEnd, {Walk, Walk, Walk, Walk, Walk}},
      {kSimple, {Nothing, House, House, House, House}},
      {6, {Nothing, House, House, House, House}},
      {-1, {Nothing, Nothing, Nothing, Nothing, Nothing}},
  };
  const int levels[5] = {0, 1, 2, 3, -1};
  for (const Row& row : rows)
    for (int i = 0; i < 5; ++i)
      for (bool loaded : {false, true}) {
        SCOPED_TRACE("type " + std::to_string(row.type) + ", setting " + std::to_string(levels[i]) +
                     (loaded ? ", loaded" : ", nothing loaded"));
        // Each combination gets a fresh world, because a show clears the loaded flag and would
        // change the answer to the next request.
        Decision d(levels[i], loaded);
        const Outcome got = d.ask(row.type);
        Outcome want;
        if (row.at[i] == Walk && loaded) want = {1, 0, 0};
        // Only a setting of exactly 0 holds the house ad back: with nothing loaded, level end
        // wants {0, 1, 0} at 0 but {0, 1, 1} at -1.
        if (row.at[i] == Walk && !loaded) want = {0, 1, levels[i] != 0 ? 1 : 0};
        if (row.at[i] == House) want = {0, 0, 1};
        EXPECT_EQ(got, want) << "shows " << got.shows << ", loads " << got.loads << ", house " << got.house;
        if (want.shows) {
          // Showing uses the ad up, so the flag must drop until another load is reported.
          EXPECT_FALSE(d.ostrel->InterstitialBool);
        }
      }
}

TEST(AdDecision, RemovedAdsAndOfflineShowNothingOfAnyType) {
  for (bool removed : {false, true})
    for (bool offline : {false, true}) {
      // Leaves out the one combination in which ads are allowed.
      if (!removed && !offline) continue;
      for (int level : {0, 1, 2, -1})
        for (int type = -1; type <= 6; ++type) {
          SCOPED_TRACE("type " + std::to_string(type) + ", setting " + std::to_string(level) +
                       (removed ? ", ads removed" : "") + (offline ? ", offline" : ""));
          Decision d(level, true);
          // At level 1 a level start does nothing even with ads allowed, so a higher level is
          // needed for the block itself to be tested.
          GameManager::level_no = 4;
          if (removed) d.prefs.set_int("RemoveAds", 1);
          d.set_offline(offline);
          EXPECT_EQ(d.ask(type), Outcome{});
          // A blocked level start must not advance the counter either, so the key stays absent.
          EXPECT_FALSE(d.prefs.has_key("CounterForLevelStart"));
        }
    }
}

// With setting 0 (or below) one eligible level start in four walks the list;
// a setting above 0 walks every one and drops the counter; level 1 is left alone.
TEST(AdDecision, LevelStartCounter) {
  for (int level : {0, -1}) {
    SCOPED_TRACE("setting " + std::to_string(level));
    Decision d(level, false);
    GameManager::level_no = 1;
    EXPECT_EQ(d.ask(kLevelStart), Outcome{});
    EXPECT_FALSE(d.prefs.has_key("CounterForLevelStart"));
    GameManager::level_no = 2;
    std::vector<int> walks, stored;
    for (int start = 1; start <= 12; ++start) {
      // Nothing is loaded in this world, so a walk shows itself as a load request.
      if (d.ask(kLevelStart).loads) walks.push_back(start);
      // The default of -99 would stand out in the list if a start left no counter behind.
      stored.push_back(d.prefs.get_int("CounterForLevelStart", -99));
    }
    EXPECT_EQ(walks, (std::vector<int>{4, 8, 12}));
    // A missing counter counts as 1, so the first start stores 2. Starts 2 and 3 store 3 and 4;
    // start 4 finds 4, walks the list and stores 1, and start 5 is back at 2.
    EXPECT_EQ(stored, (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1}));
    // The three walks raise three house ads at -1, while 0 holds them back.
    EXPECT_EQ(d.house, level != 0 ? 3 : 0);
  }
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE("setting " + std::to_string(level));
    Decision d(level, false);
    GameManager::level_no = 7;
    // Under a setting of 0 a stored 3 would let the next start pass without a walk. Here all three
    // starts must walk and the leftover counter must go.
    d.prefs.set_int("CounterForLevelStart", 3);
    for (int start = 0; start < 3; ++start) EXPECT_EQ(d.ask(kLevelStart), (Outcome{0, 1, 1}));
    EXPECT_FALSE(d.prefs.has_key("CounterForLevelStart"));
  }
}

TEST(AdDecision, InitializingStartsTheCounterAfreshAndLoadsBothVideos) {
  AdsWorld w;
  w.make_ads();
  w.prefs.set_int("CounterForLevelStart", 3);
  w.manager->InitializeAds();
  EXPECT_FALSE(w.prefs.has_key("CounterForLevelStart"));
  EXPECT_EQ(w.network.game_id(), "1234567");  // the configured id
  EXPECT_EQ(w.network.count("initialize"), 1);
  // This pump lets initialization finish, after which the two loads are requested. The second pump
  // delivers their outcomes, and those set the two flags.
  w.pump();
  EXPECT_EQ(w.network.count("load", "Interstitial_Android"), 1);
  EXPECT_EQ(w.network.count("load", "Rewarded_Android"), 1);
  EXPECT_EQ(w.network.count("banner_load"), 0);
  w.pump();
  EXPECT_TRUE(w.ostrel->InterstitialBool);
  EXPECT_TRUE(w.ostrel->RewardVideoBool);
}

// After a network show the placements are asked for again 15 s of game
// time later; a stopped game does not advance that wait.
TEST(AdDecision, ReloadFifteenSecondsOfGameTimeAfterAShow) {
  AdsWorld w;
  w.make_ads();
  w.load_all();
  w.manager->ShowInterstitial(kLevelEnd, false);
  w.network.clear_calls();
  w.world.set_time_scale(0);
  // Twenty seconds is longer than the wait, so a timer that ignored the time scale would have
  // asked for the loads by now.
  w.seconds(20);
  EXPECT_EQ(w.network.count("load"), 0);
  w.world.set_time_scale(1);
  // 14.5 s falls just short of the wait and one more second makes 15.5, so the request has to come
  // between the two checks.
  w.seconds(14.5f);
  EXPECT_EQ(w.network.count("load", "Interstitial_Android"), 0);
  w.seconds(1);
  EXPECT_EQ(w.network.count("load", "Interstitial_Android"), 1);
  EXPECT_EQ(w.network.count("banner_load", "Banner_Android"), 1);
}

TEST(AdBanners, NetworkBannerOnlyWhenTheSceneAllowsIt) {
  AdsWorld w;
  w.make_ads();
  int house = 0;
  ScopedConnection c = AdManager::On_Show_Custom_Banner.connect([&] { ++house; });

  w.manager->ShowBannerMainMenu(0);
  EXPECT_TRUE(w.network.calls().empty());
  w.manager->ShowBannerInGame(0);
  ASSERT_EQ(w.network.calls().size(), 1u);
  EXPECT_EQ(w.network.calls()[0].op, "banner_hide");

  // False is the value that lets banner requests through to the network, whatever the name
  // suggests. Until this line the main menu request made no call and the in-game request only hid
  // the banner.
  w.manager->IsAdmobAvailable = false;
  w.network.clear_calls();
  w.manager->ShowBannerMainMenu(3);  // not loaded: a load and the house banner
  EXPECT_EQ(w.network.count("banner_load", "Banner_Android"), 1);
  EXPECT_EQ(house, 1);
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
  // Delivers the load asked for above, so the next banner request finds the placement ready and
  // shows it.
  w.pump();
  EXPECT_TRUE(w.ostrel->BannerBool);
  EXPECT_TRUE(w.log_has("Making Banner true"));
  w.manager->ShowBannerInGame(1);
  EXPECT_TRUE(AdManager::IsBannerOnScreen);
  EXPECT_TRUE(w.network.banner_visible());
  EXPECT_EQ(w.network.banner_position(), BannerAnchor::BottomCenter);
  w.manager->HideBanner();
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
  EXPECT_FALSE(w.network.banner_visible());

  w.manager->ShowBanner(static_cast<int>(BANNERTYPE::PauseBanner));  // the house banner
  // Reaching 2 here also shows that the network banner above raised no house banner of its own.
  EXPECT_EQ(house, 2);
  w.set_offline(true);
  w.network.clear_calls();
  w.manager->ShowBanner(0);
  w.manager->ShowBannerInGame(0);
  w.manager->ShowBannerMainMenu(0);
  // Offline, all three entry points stay silent: not even the hide call seen at the start of this
  // test is made.
  EXPECT_TRUE(w.network.calls().empty());
  EXPECT_EQ(house, 2);
}

// The ads object as shipped lets a panel's banner reach the network: the
// first request loads the placement (the house banner fills in meanwhile),
// the next one shows it at the bottom centre.
TEST(AdBanners, TheShippedAdsObjectShowsNetworkBanners) {
  AdsWorld w;
  // Building from the prefab file tests the field values that ship, where the other tests use a
  // manager assembled in code.
  const nlohmann::json doc = {{"scene", "t"}, {"objects", {{{"prefab", "prefabs/ads_object.json"}}}}};
  ASSERT_EQ(build_scene(w.world, doc, {"test", DROVENMARK_SOURCE_DIR "/assets/scenes"}), "");
  w.frames(1);
  GameObject* ads = w.world.find("AdsObject");
  ASSERT_TRUE(ads);
  auto* manager = ads->get_component<AdManager>();
  ASSERT_TRUE(manager);
  // The test above shows that this value is what lets banners reach the network; a prefab saved
  // with true would keep them back.
  EXPECT_FALSE(manager->IsAdmobAvailable);
  int house = 0;
  ScopedConnection c = AdManager::On_Show_Custom_Banner.connect([&] { ++house; });
  manager->ShowBannerMainMenu(0);
  EXPECT_EQ(w.network.count("banner_load", "Banner_Android"), 1);
  EXPECT_EQ(house, 1);
  w.pump();
  manager->ShowBannerMainMenu(0);
  EXPECT_TRUE(AdManager::IsBannerOnScreen);
  EXPECT_TRUE(w.network.banner_visible());
  EXPECT_EQ(w.network.banner_position(), BannerAnchor::BottomCenter);
  // Still 1, because the second request showed the network banner and had no need of the house
  // one.
  EXPECT_EQ(house, 1);
}

// The three events lose their subscribers with the World they belong to.
TEST(AdEvents, NewWorldStartsWithoutSubscribers) {
  {
    AdsWorld w;
    w.make_ads();
    // The returned connections are not kept, so nothing in this test disconnects the subscribers
    // by hand.
    AdManager::On_Show_Custom_Interstitial.connect(w.manager, [] {});
    AdManager::On_Show_Custom_Banner.connect(w.manager, [] {});
    AdManager::On_Hide_Custom_Banner.connect(w.manager, [] {});
    AdManager::IsBannerOnScreen = true;
  }
  // The earlier World has ended and a new one begins. The events and the flag are static, so
  // without a reset they would carry over into it.
  World next;
  EXPECT_TRUE(AdManager::On_Show_Custom_Interstitial.empty());
  EXPECT_TRUE(AdManager::On_Show_Custom_Banner.empty());
  EXPECT_TRUE(AdManager::On_Hide_Custom_Banner.empty());
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
}

TEST(AdEvents, HouseInterstitialSubscriberGoneWithItsComponent) {
  AdsWorld w;
  w.make_ads();
  // A setting of 0 keeps the house interstitial back, so a higher one is needed for the event to
  // be raised.
  read_date::MyAdSettingValue = 2;
  GameObject* house = w.object("HouseInterstitial");
  auto* holder = house->add_component<Ads_Count_Analytics>();  // any component will do as the owner
  int raised = 0;
  // The owner passed with the callback ties the subscription to that component, though the event
  // itself is static and this World lives on.
  AdManager::On_Show_Custom_Interstitial.connect(holder, [&] { ++raised; });
  AdManager::show_custom_inst();
  EXPECT_EQ(raised, 1);
  w.world.destroy(house);
  // Gives the destruction a frame to take effect before the event is raised again.
  w.frames(1);
  AdManager::show_custom_inst();
  EXPECT_EQ(raised, 1);
}

// Each network outcome leaves its line in the log.
TEST(AdListener, EveryCallbackLogsItsLine) {
  AdsWorld w;
  w.make_ads();
  // The callbacks are called directly, without the scripted network, so the test controls the
  // exact codes and messages that the log lines must contain.
  OstrelAds& o = *w.ostrel;
  o.OnInitializationFailed(AdInitError::InvalidArgument, "no game id");
  o.OnOstrelAdsAdLoaded("Interstitial_Android");
  o.OnOstrelAdsFailedToLoad("Rewarded_Android", AdLoadError::NoFill, "no fill");
  o.OnOstrelAdsAdLoaded("Banner_Android");
  o.OnOstrelAdsShowFailure("Interstitial_Android", AdShowError::NotReady, "not ready");
  o.OnOstrelAdsShowStart("Interstitial_Android");
  o.OnOstrelAdsShowClick("Interstitial_Android");
  o.OnOstrelAdsShowComplete("Interstitial_Android", AdShowCompletion::Skipped);
  for (const char* line : {"Init Failed: [InvalidArgument]: no game id", "Loaded     Interstitial_Android",
                           "Not  Loaded     Rewarded_Android", "Loaded     Banner_Android", "Making Banner true",
                           "OnOstrelAdsShowFailure: [NotReady]: not ready",
                           "OnOstrelAdsShowStart: Interstitial_Android", "OnOstrelAdsShowClick: Interstitial_Android",
                           "OnOstrelAdsShowComplete: [Skipped]: Interstitial_Android"})
    EXPECT_TRUE(w.log.contains(line)) << line;
  // The load callback set this flag, and it is still set after the show callbacks that followed,
  // the failure included.
  EXPECT_TRUE(o.InterstitialBool);
  EXPECT_FALSE(o.RewardVideoBool);
  EXPECT_TRUE(o.BannerBool);
  // Asking about a placement that is not loaded has a side effect: it requests a load, which the
  // next check counts.
  EXPECT_FALSE(o.IsPlacementReady("Other_Android"));
  EXPECT_EQ(w.network.count("load", "Other_Android"), 1);
}

// --- rewarded videos ---

struct Rewards : AdsWorld {
  GameObject* button = nullptr;
  reward_video_interface* reward = nullptr;

  // Starts with both videos loaded, an empty call record and a balance of 0, so any coins a test
  // finds were paid by the button.
  Rewards() {
    make_ads();
    load_all();
    button = object("FreeCoinsButton");
    reward = button->add_component<reward_video_interface>();
    reward->is_any_panel_to_enable = true;  // 10 coins
    frames(1);
    network.clear_calls();
    prefs.set_int("total_coins", 0);
  }
  // The ending is queued before the press so that it is in place when the show is requested; the
  // pump then delivers it.
  void watch(ScriptedShow how) {
    network.queue_show("Rewarded_Android", how);
    reward->double_coins_pressed();
    pump();
  }
  // Readiness is set on both sides, in the network and in the listener's flag, since an earlier
  // show may have cleared it. Level end is used because it walks the list at every setting in the
  // table above, so this show does not depend on the ad setting.
  void interstitial(ScriptedShow how) {
    network.set_ready("Interstitial_Android", true);
    ostrel->OnOstrelAdsAdLoaded("Interstitial_Android");
    network.queue_show("Interstitial_Android", how);
    manager->ShowInterstitial(kLevelEnd, false);
    pump();
  }
};

TEST(RewardedVideo, CompletedPaysOnceAndCountsTheImpression) {
  Rewards r;
  // No ending is queued, and the scripted show then completes, as the 10 coins below confirm.
  r.reward->double_coins_pressed();
  // The manager holds the button that asked until the show ends, so that it knows whom to pay.
  EXPECT_EQ(r.manager->DoubleCoinsButtonObj.get(), r.button);
  EXPECT_EQ(r.network.count("show", "Rewarded_Android"), 1);
  r.pump();
  EXPECT_EQ(r.prefs.get_int("total_coins"), 10);
  EXPECT_FALSE(r.manager->DoubleCoinsButtonObj);
  EXPECT_EQ(r.analytics.count("dmg_For_Reward"), 1);
  EXPECT_EQ(r.prefs.get_int("Reward_ad_count"), 2);
  EXPECT_GE(r.network.count("load", "Rewarded_Android"), 2);  // asked again after it completed
  // A second completed show, this time an interstitial, must find no button to pay, so the balance
  // stays at 10.
  r.interstitial(ScriptedShow::completed());
  EXPECT_EQ(r.prefs.get_int("total_coins"), 10);
}

// Skipped, unknown or failed shows and requests that find nothing loaded pay
// nothing, and the button is forgotten: a later completed interstitial
// cannot pay it either.
TEST(RewardedVideo, OnlyACompletedVideoPaysAndOtherEndsForgetTheButton) {
  struct Case {
    const char* name;
    ScriptedShow how;
    bool loaded;
    // Skipped and unknown shows did start and count as impressions; a failed show, or one with
    // nothing loaded, counts none.
    int impressions;
  };
  const Case cases[] = {
      {"skipped", ScriptedShow::skipped(), true, 1},
      {"unknown end", ScriptedShow::unknown(), true, 1},
      {"failed", ScriptedShow::failed(AdShowError::Internal, "broken"), true, 0},
      {"not loaded", ScriptedShow::completed(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rewards r;
    // Only the listener's flag is cleared here, and that alone must keep the video from being
    // shown.
    if (!c.loaded) r.ostrel->RewardVideoBool = false;
    r.watch(c.how);
    EXPECT_FALSE(r.manager->DoubleCoinsButtonObj);
    EXPECT_EQ(r.prefs.get_int("total_coins"), 0);
    EXPECT_EQ(r.analytics.count("dmg_For_Reward"), c.impressions);
    // Interstitials report their end through the same callback as rewarded videos, so a button
    // left behind would be paid here.
    r.interstitial(ScriptedShow::completed());
    EXPECT_EQ(r.prefs.get_int("total_coins"), 0);
  }
}

TEST(RewardedVideo, ButtonGoneBeforeTheEndIsNotCalled) {
  Rewards r;
  r.reward->double_coins_pressed();
  // The button goes between the press and the delivery of the ending, so the manager is left
  // holding a handle to a destroyed object when the pump runs.
  r.world.destroy(r.button);
  r.frames(1);
  r.pump();
  EXPECT_EQ(r.prefs.get_int("total_coins"), 0);
  // This line proves that the completion did arrive; without it a balance of 0 could just mean
  // that nothing was delivered.
  EXPECT_TRUE(r.log.contains("OnOstrelAdsShowComplete: [Completed]: Rewarded_Android"));
}

// An impression is a show the network reports started: a failed one counts nothing.
TEST(Impressions, CountedWhenTheShowStarts) {
  Rewards r;
  r.interstitial(ScriptedShow::failed(AdShowError::NotReady, "gone"));
  EXPECT_EQ(r.analytics.count("dmg_For_Ostrel"), 0);
  EXPECT_FALSE(r.prefs.has_key("Ostrel_ad_count"));
  r.interstitial(ScriptedShow::skipped());
  r.interstitial(ScriptedShow::completed());
  ASSERT_EQ(r.analytics.count("dmg_For_Ostrel"), 2);
  // The stored number runs one ahead of the shows: the second event carries 2, and 3 is stored for
  // the next. The failed show at the start used up no number.
  EXPECT_EQ(r.analytics.events()[1].value("_Ad_count"), 2);
  EXPECT_EQ(r.prefs.get_int("Ostrel_ad_count"), 3);
}

}  // namespace
