/*
 * Follows the ad level from the settings file to the objects that depend on it. Adding read_date
 * starts a fetch, whose completion arrives on a later frame and sets the static MyAdSettingValue;
 * can_enable reads that level, or the "RemoveAds" pref, when its object is shown. Settings, date
 * and build kind are therefore put in place before the component is added, and frames are stepped
 * before the level is read.
 */
#include <gtest/gtest.h>

#include "ads/can_enable.h"
#include "ads/read_date.h"
#include "ads_scene.h"

using namespace platform;

namespace {

TEST(AdSettingLevel, FromTheFetchedPriorityWithTheWeekendAndDebugRules) {
  struct Case {
    const char* settings;
    const char* today;  // local date; 2024-06-01 is a Saturday
    bool debug;
    int level;
  };
  // A debug build gives 2 whatever the priority, even for -1. Otherwise the number passes through
  // unchanged, except that 1 becomes 2 on Saturday and Sunday; a missing or non-numeric priority
  // counts as 0.
  const Case cases[] = {
      {R"({"Priority": 1})", "2024-06-01", false, 2},   // Saturday
      {R"({"Priority": 1})", "2024-06-02", false, 2},   // Sunday
      {R"({"Priority": 1})", "2024-05-31", false, 1},   // Friday
      {R"({"Priority": 1})", "2024-06-03", false, 1},   // Monday
      {R"({"Priority": 0})", "2024-06-01", false, 0},   // the weekend raises only 1
      {R"({"Priority": 7})", "2024-06-01", false, 7},
      {R"({"Priority": -1})", "2024-06-01", false, -1},
      {R"({"Priority": 0})", "2024-06-03", true, 2},    // a debug build shows everything
      {R"({"Priority": -1})", "2024-06-03", true, 2},
      {R"({"Other": 3})", "2024-06-03", false, 0},      // no "Priority"
      {R"({"Priority": "two"})", "2024-06-03", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << " on " << c.today << (c.debug ? " debug" : ""));
    test::AdsScene s;
    s.settings(c.settings);
    s.set_today(c.today);
    s.app.set_development_build(c.debug);
    s.object("remote")->add_component<read_date>();
    EXPECT_EQ(read_date::MyAdSettingValue, 0) << "0 until the fetch completes";
    s.frames(1);
    EXPECT_EQ(read_date::MyAdSettingValue, c.level);
  }
}

// The two clocks disagree on purpose: read from UTC, the day would be a Friday and the level 1.
TEST(AdSettingLevel, TheWeekendIsTheLocalDay) {
  test::AdsScene s;
  s.settings(R"({"Priority": 1})");
  s.calendar.local = test::day("2024-06-01");  // Saturday here
  s.calendar.utc = test::day("2024-05-31");    // still Friday in UTC
  s.object("remote")->add_component<read_date>();
  s.frames(1);
  EXPECT_EQ(read_date::MyAdSettingValue, 2);
}

TEST(AdSettingLevel, AMalformedOrMissingFileGivesAWarningAndZeroEvenAfterAnEarlierFetch) {
  // A cut-off object, valid JSON that is not an object, and the empty string, which here means the
  // file is deleted.
  for (const char* broken : {"{\"Priority\": 2", "[2]", ""}) {
    SCOPED_TRACE(broken);
    test::AdsScene s;
    s.settings(R"({"Priority": 2})");
    s.object("first")->add_component<read_date>();
    s.frames(1);
    // Without a level of 2 first, the final 0 could simply be the starting value rather than a
    // reset by the failed fetch.
    ASSERT_EQ(read_date::MyAdSettingValue, 2);

    if (*broken)
      s.settings(broken);
    else
      std::filesystem::remove(s.file);
    s.object("second")->add_component<read_date>();  // the next start fetches again
    s.frames(1);
    EXPECT_EQ(read_date::MyAdSettingValue, 0);
    EXPECT_GE(s.warnings_and_errors(), 1);
    EXPECT_TRUE(s.log_has("remote settings")) << "the warning says where";
  }
}

TEST(AdSettingLevel, LogsTheFetchedNumberAndStaysZeroWithoutAService) {
  {
    test::AdsScene s;
    s.settings(R"({"Priority": 5})");
    s.object("remote")->add_component<read_date>();
    s.frames(1);
    EXPECT_TRUE(s.log_has("5"));
  }
  test::AdsScene s;
  // Has to be cleared before the component is added, since adding it is what starts the fetch.
  services().remote = nullptr;
  s.object("remote")->add_component<read_date>();
  s.frames(3);
  EXPECT_EQ(read_date::MyAdSettingValue, 0);
}

TEST(AdSettingLevel, AHiddenReleaseBuildStopsListeningADebugBuildDoesNot) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    test::AdsScene s;
    s.app.set_development_build(debug);
    s.settings(R"({"Priority": 1})");
    GameObject* o = s.object("remote");
    o->add_component<read_date>();
    s.frames(1);
    o->set_active(false);
    // A marker that priority 1 cannot produce, as it gives 1 or 2. If 5 survives the next fetch,
    // nobody was listening.
    read_date::MyAdSettingValue = 5;
    // Fetches directly instead of adding a second read_date, which would set the level itself and
    // hide whether the first still listens.
    s.remote.fetch(RemoteAttributes{}, RemoteAttributes{});
    s.frames(1);
    EXPECT_EQ(read_date::MyAdSettingValue, debug ? 2 : 5);
  }
}

TEST(AdSettingLevel, ACompletionAfterTheComponentIsGoneIsHarmless) {
  test::AdsScene s;
  s.app.set_development_build(true);  // stays subscribed while hidden
  s.settings(R"({"Priority": 1})");
  GameObject* o = s.object("remote");
  o->add_component<read_date>();
  s.frames(1);
  s.world.destroy(o);
  s.frames(1);
  read_date::MyAdSettingValue = 0;
  s.remote.fetch(RemoteAttributes{}, RemoteAttributes{});
  s.frames(1);
  // One completion from the component's own fetch and one from the direct call. This proves the
  // second fetch did finish, so the 0 below is not just a fetch still under way.
  EXPECT_EQ(s.remote.completed_count(), 2);
  EXPECT_EQ(read_date::MyAdSettingValue, 0) << "nobody is left to take it";
}

// A scene with one can_enable object, kept inactive so that a test can set the prefs and the level
// before showing it.
struct Element : test::AdsScene {
  // Base classes are constructed before members, so the scene is ready when object() is called
  // here.
  GameObject* element = object("element");
  can_enable* gate;
  explicit Element(bool remove_button) {
    element->set_active(false);
    gate = element->add_component<can_enable>();
    gate->is_remove_button = remove_button;
  }
};

TEST(CanEnable, HidesWhatAdsNoLongerNeedWhenShown) {
  struct Case {
    bool remove_button;
    int remove_ads;  // -1: not stored
    int level;
    bool shown;
  };
  // The remove button looks only at RemoveAds and stays visible at level 0. Other elements look
  // only at the level when shown: 0 hides them, while -1, 1 and 2 do not, even with RemoveAds
  // stored as 1.
  const Case cases[] = {
      {true, 1, 2, false}, {true, 0, 0, true},  {true, -1, 0, true},
      {false, -1, 0, false}, {false, 1, 1, true}, {false, -1, -1, true}, {false, -1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "remove button " << c.remove_button << " RemoveAds " << c.remove_ads
                                    << " level " << c.level);
    Element e(c.remove_button);
    if (c.remove_ads >= 0) e.prefs.set_int("RemoveAds", c.remove_ads);
    read_date::MyAdSettingValue = c.level;
    e.element->set_active(true);
    e.frames(1);
    EXPECT_EQ(e.element->active_self(), c.shown);
  }
}

TEST(CanEnable, AHouseElementShownBeforeTheFetchStaysHidden) {
  Element e(false);
  e.settings(R"({"Priority": 2})");
  e.object("remote")->add_component<read_date>();
  // Shown before any frame has run, so the level is still 0 and the element hides itself at once.
  e.element->set_active(true);
  EXPECT_FALSE(e.element->active_self());
  e.frames(2);
  ASSERT_EQ(read_date::MyAdSettingValue, 2);
  EXPECT_FALSE(e.element->active_self()) << "a later level does not bring it back";
}

// Being shown does not make an ordinary element look at RemoveAds, but the disable_obj message
// does. The first message arrives with nothing stored and changes nothing; the same message hides
// the element once the pref is 1.
TEST(CanEnable, DisableObjHidesOnceAdsAreRemoved) {
  Element e(false);
  read_date::MyAdSettingValue = 1;
  e.element->set_active(true);
  e.world.send_message(e.element, "disable_obj");
  EXPECT_TRUE(e.element->active_self());
  e.prefs.set_int("RemoveAds", 1);
  e.world.send_message(e.element, "disable_obj");
  EXPECT_FALSE(e.element->active_self());
}

}  // namespace
