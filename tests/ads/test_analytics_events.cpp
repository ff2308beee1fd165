#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ads_object.h"
#include "ads/analytics_handler.h"
#include "ads/level_complete_analytics.h"
#include "ads/level_fail_analytics.h"
#include "ads/level_start_analytics.h"

using namespace platform;

namespace {

// One saved store over several runs of the game: each run a new World with
// the ads object, then a level scene with the given sender.
struct Runs {
  MemoryPreferenceStore store;
  RecordingAnalytics events;

  template <class Sender>
  void level(int level_no, int levels_unlocked = -1, bool with_ads = true) {
    test::AdsWorld w;
    platform::services().prefs = &store;
    platform::services().analytics = &events;
    if (with_ads) w.make_ads();
    if (levels_unlocked >= 0) store.set_int("levels_unlocked", levels_unlocked);
    GameManager::level_no = level_no;
    w.object("Sender")->add_component<Sender>();
    w.frames(1);
    last_level_no = GameManager::level_no;
  }
  int last_level_no = 0;
  std::string last_name() const { return events.events().empty() ? "" : events.events().back().name; }
};

TEST(LevelStartEvents, FirstStartOfEachNewLevelInOrder) {
  Runs r;
  r.level<level_Start_analytics>(1);
  r.level<level_Start_analytics>(1);  // again: nothing
  r.level<level_Start_analytics>(3);  // beyond the counter: nothing
  r.level<level_Start_analytics>(2);
  ASSERT_EQ(r.events.count("dmg_Level_Start"), 2);
  EXPECT_EQ(r.events.events()[0].value("level_number"), 1);
  EXPECT_EQ(r.events.events()[1].value("level_number"), 2);
  EXPECT_EQ(r.store.get_int("level_start_count"), 3);
  r.level<level_Start_analytics>(0);  // 0 becomes 1 in the shared state
  EXPECT_EQ(r.last_level_no, 1);
  r.level<level_Start_analytics>(3, -1, false);  // no ads object: nothing sent, nothing counted
  EXPECT_EQ(r.events.count("dmg_Level_Start"), 2);
  EXPECT_EQ(r.store.get_int("level_start_count"), 3);
}

// The component runs on the success panel, after the win raised
// "levels_unlocked": each newly reached level is reported once.
TEST(LevelCompleteEvents, OncePerNewlyReachedLevel) {
  Runs r;
  r.level<level_complete_analytics>(1, 2);
  r.level<level_complete_analytics>(1, 2);  // the panel again, or a replay
  r.level<level_complete_analytics>(2, 3);
  r.level<level_complete_analytics>(4, 4);  // not completed yet
  r.level<level_complete_analytics>(3, 4);
  r.level<level_complete_analytics>(2, 5);  // an old level won again
  ASSERT_EQ(r.events.count("dmg_Level_Complete"), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.events.events()[i].value("level_number"), i + 1);
  EXPECT_EQ(r.store.get_int("level_complete_count"), 4);
  r.level<level_complete_analytics>(4, 5, false);  // no ads object
  EXPECT_EQ(r.events.count("dmg_Level_Complete"), 3);
  r.level<level_complete_analytics>(4, 5);
  EXPECT_EQ(r.events.count("dmg_Level_Complete"), 4);
}

TEST(LevelFailEvents, FirstFiveLevelsWithTheirCounts) {
  Runs r;
  for (int i = 0; i < 3; ++i) r.level<Level_Fail_Analytics>(3);
  ASSERT_EQ(r.events.count("dmg_Level_no_3"), 3);
  EXPECT_EQ(r.events.events()[2].value("_Fail_count_is"), 3);
  EXPECT_EQ(r.store.get_int("level_no_3_fail_count"), 4);
  r.level<Level_Fail_Analytics>(6);
  EXPECT_EQ(r.events.events().size(), 3u);
  EXPECT_FALSE(r.store.has_key("level_no_6_fail_count"));
  r.level<Level_Fail_Analytics>(5, -1, false);
  EXPECT_FALSE(r.store.has_key("level_no_5_fail_count"));
}

TEST(AdCountEvents, KindsAndCountsOverRestarts) {
  Runs r;
  for (int run = 0; run < 2; ++run) {
    test::AdsWorld w;
    platform::services().prefs = &r.store;
    platform::services().analytics = &r.events;
    w.make_ads();
    w.frames(1);
    w.counter->Push_Ad_Data("ostrel");
    w.counter->Push_Ad_Data("reward");
    w.counter->Push_Ad_Data("home");
    w.counter->Push_Ad_Data("admob");
    w.counter->Push_Ad_Data("banner");  // not a kind
  }
  EXPECT_EQ(r.events.events().size(), 8u);
  EXPECT_EQ(r.events.last("dmg_For_Ostrel")->value("_Ad_count"), 2);
  EXPECT_EQ(r.events.last("dmg_For_Reward")->value("_Ad_count"), 2);
  EXPECT_EQ(r.events.last("dmg_For_Home")->value("_Ad_count"), 2);
  EXPECT_EQ(r.events.last("dmg_For_Admob")->value("_Ad_count"), 2);
  for (const char* key : {"Ostrel_ad_count", "Reward_ad_count", "Home_ad_count", "Admob_ad_count"})
    EXPECT_EQ(r.store.get_int(key), 3) << key;
}

TEST(AnalyticsStart, OncePerRunThenServicesAndConsents) {
  test::AdsWorld w;
  w.analytics.hold_tasks(true);
  GameObject* first = w.object("Analytics");
  first->add_component<AnalyticsHandler>();
  GameObject* second_object = w.object("Analytics");
  second_object->add_component<AnalyticsHandler>();
  // By handle: the second one is destroyed and freed within these frames.
  Ref<GameObject> second(second_object);
  w.frames(2);
  EXPECT_TRUE(AnalyticsHandler::Ana);
  EXPECT_EQ(first->scene_id(), 0);
  EXPECT_FALSE(second) << "the second handler's object is gone";
  EXPECT_EQ(w.analytics.initialize_calls(), 1);
  EXPECT_EQ(w.analytics.consent_checks(), 0);  // waits for the services
  w.analytics.release_tasks();
  w.frames(2);
  EXPECT_EQ(w.analytics.consent_checks(), 1);
}

}  // namespace
