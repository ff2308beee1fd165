/*
 * Tests date parsing, weekday calculation and the choice of calendar. Parsing must accept exactly
 * the real days in the fixed format, and calendar() must prefer the object installed in services()
 * and fall back to the system clock when there is none.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/services/calendar.h"
#include "platform/services/services.h"

using namespace platform;

namespace {

TEST(CalendarDate, ParsesOnlyRealDaysWrittenYyyyMmDd) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Century years are leap years only when divisible by 400, so 29 February exists in 2000 but not
  // in 1900.
  const Case cases[] = {
      {"2024-06-01", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"2016-05-28", true},
      {"2023-02-29", false}, {"1900-02-29", false}, {"2024-04-31", false}, {"2024-13-01", false},
      {"2024-00-10", false}, {"2024-01-00", false}, {"2024-6-01", false},  {"2024-06-1", false},
      {"24-06-01", false},   {"2024/06/01", false}, {"2024-06-01x", false}, {"", false},
      {"tomorrow", false},   {"+024-06-01", false}, {"0000-01-01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = parse_calendar_date(c.text);
    EXPECT_EQ(d.has_value(), c.ok);
    // Writing the date back must give the same text, zero padding included.
    if (d) EXPECT_EQ(d->to_string(), c.text);
  }
}

TEST(CalendarDate, KnowsTheDayOfTheWeek) {
  struct Case {
    const char* day;
    int weekday;
  };
  // Days count from Sunday as 0 to Saturday as 6.
  const Case cases[] = {{"2024-06-01", 6}, {"2024-06-02", 0}, {"2024-05-31", 5}, {"2024-06-03", 1},
                        {"2016-05-28", 6}, {"2000-01-01", 6}, {"2024-02-29", 4}, {"1970-01-01", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    CalendarDate d = *parse_calendar_date(c.day);
    EXPECT_EQ(d.weekday(), c.weekday);
    EXPECT_EQ(d.weekend(), c.weekday == 0 || c.weekday == 6);
  }
}

TEST(Calendar, TheInstalledOneWinsAndTheSystemOneIsToday) {
  Calendar* saved = services().calendar;
  services().calendar = nullptr;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  const CalendarDate utc = calendar().today_utc();
  EXPECT_EQ(utc.year, tm.tm_year + 1900);  // the year could turn between the two reads only at midnight UTC on 31 December

  FixedCalendar fixed(*parse_calendar_date("2016-05-28"));
  services().calendar = &fixed;
  EXPECT_EQ(calendar().today_utc().to_string(), "2016-05-28");
  EXPECT_EQ(calendar().today_local().to_string(), "2016-05-28");
  // The fixed calendar is a local object, so the global pointer must be put back before it is
  // destroyed.
  services().calendar = saved;
}

}  // namespace
