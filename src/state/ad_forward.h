#pragma once
// The one place where game components ask the persistent ads object for an
// interstitial. Every forwarder (show_ad_with_date_checker /
// show_ad_without_date_checker) ends here.
namespace platform {
class GameObject;
}

// Does nothing when ads_obj is missing: a level without ads plays on.
void request_interstitial(platform::GameObject* ads_obj, int Pr_InitType, bool DateChecker);
