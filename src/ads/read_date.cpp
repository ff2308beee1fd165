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
  remote_ = remote;
  // The handle, not `this`: a completion after the component is gone finds nothing.
  platform::Ref<read_date> self(this);
  subscription_ = remote->subscribe([self](const platform::FetchResponse& r) {
    if (read_date* me = self.get()) me->FetchCompleted(r);
  });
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

void read_date::unsubscribe() {
  // Only from the service still installed: another one's ids mean other subscribers.
  if (subscription_ != 0 && remote_ && remote_ == platform::services().remote) remote_->unsubscribe(subscription_);
  subscription_ = 0;
  remote_ = nullptr;
}

// Debug builds keep listening while the object is hidden.
void read_date::on_disable() {
  if (!debug_build()) unsubscribe();
}

void read_date::on_destroy() { unsubscribe(); }

DM_STATICS(read_date)
