/*
 * Does the date arithmetic for the Gregorian calendar, parses and prints dates, and reads today's
 * date from the system clock. Parsing relies on days_in_month to reject days that do not exist.
 * Callers reach the clock through calendar(), which prefers an installed calendar to the system
 * one.
 */
#include "platform/services/calendar.h"

#include <cstdio>
#include <ctime>

#include "platform/services/services.h"

namespace platform {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// std::tm counts years from 1900 and months from 0, so 124, 2, 5 becomes 2024-03-05.
CalendarDate from_tm(const std::tm& tm) { return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}; }
}  // namespace

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero days for a bad month makes parse_calendar_date reject it, since no day from 1 up fits.
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

int CalendarDate::weekday() const {
  // Sakamoto's method.
  static constexpr int kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day takes effect only from March.
  // For 2024-03-01 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 is 5, a Friday.
  int y = month < 3 ? year - 1 : year;
  int w = (y + y / 4 - y / 100 + y / 400 + kOffset[(month - 1) % 12] + day) % 7;
  return w < 0 ? w + 7 : w;
}

std::string CalendarDate::to_string() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::optional<CalendarDate> parse_calendar_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t n, int& out) {
    out = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  CalendarDate d;
  if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day)) return std::nullopt;
  if (d.year < 1 || d.day < 1 || d.day > days_in_month(d.year, d.month)) return std::nullopt;
  return d;
}

CalendarDate SystemCalendar::today_local() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return from_tm(tm);
}

CalendarDate SystemCalendar::today_utc() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return from_tm(tm);
}

const Calendar& calendar() {
  static const SystemCalendar system;
  // Looked up on every call, so a calendar installed later takes effect at once.
  if (const Calendar* c = services().calendar) return *c;
  return system;
}

}  // namespace platform
