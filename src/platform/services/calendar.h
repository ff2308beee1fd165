#pragma once
// Today's date, for the few rules that depend on the calendar (weekend
// advertising, the release gate). One clock serves the local and the UTC
// date so a run can be pinned to a day (--today) and replayed on any other.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1 .. 12
  int day = 1;    // 1 .. days in the month

  // 0 Sunday, 1 Monday, ... 6 Saturday (proleptic Gregorian).
  int weekday() const;
  bool weekend() const { return weekday() == 0 || weekday() == 6; }
  std::string to_string() const;  // YYYY-MM-DD
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

int days_in_month(int year, int month);

// Exactly YYYY-MM-DD with a real day of that month; nullopt otherwise.
std::optional<CalendarDate> parse_calendar_date(std::string_view text);

class Calendar {
 public:
  virtual ~Calendar() = default;
  virtual CalendarDate today_local() const = 0;
  virtual CalendarDate today_utc() const = 0;
};

// The machine's clock and time zone.
class SystemCalendar : public Calendar {
 public:
  CalendarDate today_local() const override;
  CalendarDate today_utc() const override;
};

// One fixed day, the same in local time and UTC.
class FixedCalendar : public Calendar {
 public:
  explicit FixedCalendar(CalendarDate day) : day_(day), utc_(day) {}
  FixedCalendar(CalendarDate local, CalendarDate utc) : day_(local), utc_(utc) {}
  CalendarDate today_local() const override { return day_; }
  CalendarDate today_utc() const override { return utc_; }
  void set(CalendarDate day) { day_ = utc_ = day; }

 private:
  CalendarDate day_, utc_;
};

// The installed calendar (services().calendar), or the system's when none is.
const Calendar& calendar();

}  // namespace platform
