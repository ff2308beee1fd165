#include "ads/read_date.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/services/application.h"
#include "platform/services/calendar.h"
#include "platform/services/services.h"

namespace {
bool debug_build() {
  const platform::Application* app = platform::services().app;
  return app && app->is_development_build();
}
}  // namespace

void read_date::awake() {
  platform::RemoteSettings* remote = platform::services().remote;
  if (!remote) return;
  subscription_.disconnect();
  subscription_ = remote->fetch_completed.connect<&read_date::FetchCompleted>(this);
  remote->fetch(userAttributes{}, appAttributes{});
}

// The outcome is not looked at: a failed fetch leaves an empty configuration,
// and an empty configuration gives 0.
void read_date::FetchCompleted(const platform::FetchResponse&) {
  const platform::RemoteSettings* remote = platform::services().remote;
  const int priority = remote ? remote->get_int("Priority", 0) : 0;
  platform::log_info(std::to_string(priority));
  MyAdSettingValue = priority;
  if (priority == 1 && platform::calendar().today_local().weekend()) MyAdSettingValue = 2;
  if (debug_build()) MyAdSettingValue = 2;
}

void read_date::unsubscribe() { subscription_.disconnect(); }

// Debug builds keep listening while the object is hidden.
void read_date::on_disable() {
  if (!debug_build()) unsubscribe();
}

void read_date::on_destroy() { unsubscribe(); }

DM_STATICS(read_date)
