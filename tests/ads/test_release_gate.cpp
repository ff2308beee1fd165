/*
 * Checks how the gate turns the date, a stored country and the stored "dev_rel" number into the
 * static dev_release flag. A check writes its answer back to "dev_rel", and a later check starts
 * from that number. Two tests add the component to an inactive object and call check_release
 * themselves; the other leaves the object active, so that adding the component is enough to run
 * the check.
 */
#include <gtest/gtest.h>

#include "ads/read_date_starter.h"
#include "ads_scene.h"

using namespace platform;

namespace {

// The release date stays the component's own: 28 May 2016.
TEST(ReleaseGate, ReleasedFromTheReleaseDayOnUnlessTheCountryHoldsItBack) {
  struct Case {
    const char* name;
    int stored;  // "dev_rel" before; -1: absent
    const char* today;
    const char* country;  // nullptr: not stored
    bool ignore_country;
    bool released;
    int stored_after;
  };
  // Year, month and day must be compared as one date: 2024-01-01 is released although 1 and 1 lie
  // below month 5 and day 28.
  const Case cases[] = {
      {"the day before", -1, "2016-05-27", nullptr, false, false, 0},
      {"the release day itself", -1, "2016-05-28", nullptr, false, true, 1},
      {"a later day of the month before", -1, "2016-04-30", nullptr, false, false, 0},
      {"the year before", -1, "2015-12-31", nullptr, false, false, 0},
      {"the month after, an earlier day", -1, "2016-06-01", nullptr, false, true, 1},
      {"a later year, earlier month and day", -1, "2024-01-01", nullptr, false, true, 1},
      {"held back by the country", -1, "2024-06-01", "Pakistan", false, false, 0},
      {"the country ignored", -1, "2024-06-01", "Pakistan", true, true, 1},
      {"another spelling is another country", -1, "2024-06-01", "pakistan", false, true, 1},
      {"the empty first-run country", -1, "2024-06-01", "", false, true, 1},
      {"the country before the date", -1, "2016-05-27", "Pakistan", true, false, 0},
      {"already released: no date or country asked", 1, "2000-01-01", "Pakistan", false, true, 1},
      {"anything but 0 counts as released", 7, "2000-01-01", nullptr, false, true, 7},
      {"a stored 0 is asked again", 0, "2016-05-28", nullptr, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AdsScene s;
    s.set_today(c.today);
    if (c.stored >= 0) s.prefs.set_int("dev_rel", c.stored);
    if (c.country) s.prefs.set_string("which_country", c.country);
    GameObject* o = s.object("gate");
    // On an active object the check would already run inside add_component, before the row's
    // ignore_country could be passed.
    o->set_active(false);
    auto* gate = o->add_component<read_date_starter>();
    gate->check_release(c.ignore_country);
    EXPECT_EQ(read_date_starter::dev_release, c.released);
    ASSERT_TRUE(s.prefs.has_key("dev_rel")) << "created when missing";
    EXPECT_EQ(s.prefs.get_int("dev_rel"), c.stored_after);
  }
}

TEST(ReleaseGate, RunsWhenCreatedOnTheUtcDateAndKeepsIt) {
  test::AdsScene s;
  s.calendar.local = test::day("2016-05-28");
  s.calendar.utc = test::day("2016-05-27");  // the release day has not begun in UTC
  auto* gate = s.object("gate")->add_component<read_date_starter>();
  EXPECT_FALSE(read_date_starter::dev_release);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(s.prefs.get_int("dev_rel", -1), 0);
  EXPECT_EQ(gate->date, 27);
  EXPECT_EQ(gate->month, 5);
  EXPECT_EQ(gate->year, 2016);

  s.calendar.utc = test::day("2016-05-28");
  // The prefs still hold the 0 from the first check, so this also shows that an early start does
  // not lock the game out later.
  s.object("next start")->add_component<read_date_starter>();
  EXPECT_TRUE(read_date_starter::dev_release);
  EXPECT_EQ(s.prefs.get_int("dev_rel"), 1);
}

TEST(ReleaseGate, ASceneMayMoveTheReleaseDate) {
  test::AdsScene s;
  s.set_today("2024-06-01");
  GameObject* o = s.object("gate");
  // Must stay inactive until the expected date is set: a check against the default date would
  // store 1, and a stored 1 is never asked again.
  o->set_active(false);
  auto* gate = o->add_component<read_date_starter>();
  gate->expected_date = 2;
  gate->expected_month = 6;
  gate->expected_year = 2024;
  gate->check_release(false);
  EXPECT_FALSE(read_date_starter::dev_release);
  s.set_today("2024-06-02");
  gate->check_release(false);
  EXPECT_TRUE(read_date_starter::dev_release);
}

}  // namespace
