#pragma once
// The one place where game components ask the persistent ads object for an
// interstitial or another ad operation. Every forwarder
// (show_ad_with_date_checker / show_ad_without_date_checker, the banner hide,
// the ads start-up) ends here.
#include <string_view>

namespace platform {
class GameObject;
}

// Does nothing when ads_obj is missing: a level without ads plays on.
void request_interstitial(platform::GameObject* ads_obj, int Pr_InitType, bool DateChecker);

// Calls the AdManager operation `method` (one without an argument, e.g.
// "HideBanner", "InitializeAds") on the ads object. Without an ads object, or
// one without an AdManager, nothing happens; returns whether it was called.
bool call_ad_manager(platform::GameObject* ads_obj, std::string_view method);
