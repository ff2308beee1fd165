/*
 * Finds the AdManager on the ads object and passes the request on: interstitials as a direct call
 * with both arguments, other operations by method name. An object already destroyed counts as
 * missing.
 */
#include "state/ad_forward.h"

#include "ads/ad_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "state/by_name.h"

void request_interstitial(platform::GameObject* ads_obj, int Pr_InitType, bool DateChecker) {
  if (!ads_obj || ads_obj->destroyed()) return;
  if (AdManager* manager = ads_obj->get_component<AdManager>()) manager->ShowInterstitial(Pr_InitType, DateChecker);
}

bool call_ad_manager(platform::GameObject* ads_obj, std::string_view method) {
  if (!ads_obj || ads_obj->destroyed()) return false;
  platform::Component* manager = component_by_type(*ads_obj, "AdManager");
  if (!manager) return false;
  // The result is call_method's own, so false is possible even with a manager present.
  return platform::world().call_method(manager, method);
}
