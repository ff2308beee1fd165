#pragma once
// A scene with the services the ad setting reads: an application (release or
// development build), a calendar pinned to a day, and remote settings read
// from a file the test writes.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "level/fixture.h"
#include "platform/services/application.h"
#include "platform/services/calendar.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services.h"

namespace test {

// Local and UTC dates set apart, to show which rule reads which.
struct SplitCalendar : platform::Calendar {
  platform::CalendarDate local, utc;
  platform::CalendarDate today_local() const override { return local; }
  platform::CalendarDate today_utc() const override { return utc; }
};

inline platform::CalendarDate day(const char* yyyy_mm_dd) { return *platform::parse_calendar_date(yyyy_mm_dd); }

struct AdsScene : GameFixture {
  platform::DesktopApplication app{platform::DesktopApplicationSettings{.launch_browser = false}};
  SplitCalendar calendar;
  std::string file;
  platform::JsonRemoteSettings remote;

  AdsScene() : file(next_file()), remote(file), saved_(platform::services()) {
    platform::services().app = &app;
    platform::services().calendar = &calendar;
    platform::services().remote = &remote;
    set_today("2024-06-03");  // a Monday
  }
  ~AdsScene() {
    platform::services() = saved_;
    std::filesystem::remove(file);
  }
  void set_today(const char* d) { calendar.local = calendar.utc = day(d); }
  void settings(const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

 private:
  static std::string next_file() {
    static std::atomic<int> n{0};
    return (std::filesystem::temp_directory_path() /
            ("drovenmark_ads_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".json"))
        .string();
  }
  platform::Services saved_;
};

}  // namespace test
