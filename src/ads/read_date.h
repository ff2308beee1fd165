#pragma once
// Fetches the ad setting level ("Priority" of the remote settings) at every
// start. It lives in memory only: 0 until the first fetch completes.
#include "platform/core/world.h"
#include "platform/services/remote_settings.h"

class read_date : public platform::Component {
  DM_COMPONENT(read_date)

  // The ad setting level, read by the ad placement manager and house ads.
  static inline int MyAdSettingValue = 0;
  static void reset_statics() { MyAdSettingValue = 0; }

  // Sent with the fetch: no attributes.
  struct userAttributes {};
  struct appAttributes {};

  void awake() override;
  void on_disable() override;
  void on_destroy() override;

  void FetchCompleted(const platform::FetchResponse& response);

 private:
  void unsubscribe();
  // Held by handle: a completion after the component is gone calls nothing.
  platform::Connection subscription_;
};
