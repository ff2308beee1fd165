#include "state/ad_forward.h"

#include "platform/core/object.h"

void request_interstitial(platform::GameObject* ads_obj, int Pr_InitType, bool DateChecker) {
  if (!ads_obj) return;
  // AdManager.ShowInterstitial(Pr_InitType, DateChecker) goes here once the
  // ad placement manager exists.
  (void)Pr_InitType;
  (void)DateChecker;
}
