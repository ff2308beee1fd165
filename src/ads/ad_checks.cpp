/*
 * Both answers are worked out afresh on each call, so a purchase or a lost connection counts at
 * the next request.
 */
#include "ads/ad_checks.h"

#include "platform/services/application.h"
#include "platform/services/services.h"
#include "state/prefs.h"

bool ads_removed() { return prefs().get_int("RemoveAds", 0) == 1; }

bool internet_reachable() {
  const platform::Application* app = platform::services().app;
  return app && app->internet_reachability() != platform::InternetReachability::NotReachable;
}
