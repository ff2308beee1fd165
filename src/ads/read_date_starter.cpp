/*
 * Decides at awake whether the installation counts as released and leaves the answer in the static
 * dev_release. A non-zero "dev_rel" preference settles it at once; otherwise today's date and then
 * the stored country must both let it through.
 */
#include "ads/read_date_starter.h"

#include <tuple>

#include "menus/preloadingscene.h"
#include "platform/core/statics.h"
#include "platform/services/calendar.h"
#include "state/prefs.h"

void read_date_starter::awake() { check_release(preloadingscene::ignore_country); }

void read_date_starter::check_release(bool ignore_country) {
  if (!prefs().has_key("dev_rel")) prefs().set_int("dev_rel", 0);
  if (prefs().get_int("dev_rel") != 0) {
    dev_release = true;
    return;
  }
  const platform::CalendarDate today = platform::calendar().today_utc();
  date = today.day;
  month = today.month;
  year = today.year;
  // Compared as year, then month, then day: 1 June 2016 is past 28 May 2016 because 6 > 5 decides
  // before the days are looked at.
  if (std::tie(year, month, date) < std::tie(expected_year, expected_month, expected_date)) {
    dev_release = false;
    return;
  }
  // Held back there until the boot scene says the country does not count; asked again next start.
  if (prefs().get_string("which_country") == "Pakistan" && !ignore_country) return;
  // A country held back returns above with "dev_rel" still 0, which is why the next start asks
  // again.
  dev_release = true;
  prefs().set_int("dev_rel", 1);
}

void read_date_starter::reflect(platform::Fields& f) {
  f("date", date);
  f("month", month);
  f("year", year);
  f("expected_date", expected_date);
  f("expected_month", expected_month);
  f("expected_year", expected_year);
}

DM_STATICS(read_date_starter)
