/*
 * Carries requests to the ad network and turns its answers into flags, counts and rewards. awake
 * subscribes this object, after which InitializeOstrelAds starts the network and its success
 * callback requests the two video placements. Load outcomes set the flags that IsPlacementReady
 * and LoadOstrelAds consult. Show outcomes work through the AdManager and the counter on the same
 * game object, and each of these may be absent.
 */
#include "ads/ostrel_ads.h"

#include "ads/ad_manager.h"
#include "ads/ad_settings.h"
#include "ads/ads_count_analytics.h"
#include "hud/reward_video_interface.h"
#include "platform/core/log.h"
#include "platform/services/application.h"
#include "platform/services/services.h"

namespace {
platform::AdNetwork* network() { return platform::services().ads; }
}  // namespace

void OstrelAds::awake() {
  if (GameId.empty()) GameId = ad_settings().game_id;
  // Remembering the network keeps a repeated awake from subscribing twice to the same one.
  if (platform::AdNetwork* net = network(); net && net != connected_) {
    net->connect_listener(this);
    connected_ = net;
  }
}

// The network outlives the World: drop our subscriptions explicitly, so a
// handle of this World is never looked up in the next one.
void OstrelAds::on_destroy() {
  // Disconnects only while the service is still the network subscribed to; a pointer to a replaced
  // one is never followed.
  if (connected_ && connected_ == network()) connected_->disconnect_listener(this);
  connected_ = nullptr;
}

void OstrelAds::InitializeOstrelAds() {
  const platform::Application* app = platform::services().app;
  // Overwrites the value from the scene: test mode follows the build, and is off when there is no
  // application service.
  TestingMode = app && app->is_development_build();
  if (platform::AdNetwork* net = network()) net->initialize(GameId, TestingMode);
}

bool OstrelAds::IsPlacementReady(const std::string& placementId) {
  if (placementId == InterstitialString) return InterstitialBool;
  if (placementId == RewardVideoString) return RewardVideoBool;
  // An id that is neither video placement has no flag consulted here, so the call requests a load
  // and answers false.
  LoadThisAd(placementId);
  return false;
}

void OstrelAds::LoadOstrelAds() {
  platform::AdNetwork* net = network();
  if (!net) return;
  // Asks only for what is not flagged as loaded, so repeated calls do not request a ready
  // placement again. The banner has its own load call.
  if (!InterstitialBool) net->load(InterstitialString);
  if (!RewardVideoBool) net->load(RewardVideoString);
  if (!BannerBool) net->banner_load(BannerString);
}

void OstrelAds::LoadThisAd(const std::string& placementId) {
  if (platform::AdNetwork* net = network()) net->load(placementId);
}

// The banner is not requested here; LoadOstrelAds does that.
void OstrelAds::OnInitializationComplete() {
  LoadThisAd(InterstitialString);
  LoadThisAd(RewardVideoString);
}

// No retry follows: the failure is logged and the flags stay as they are.
void OstrelAds::OnInitializationFailed(platform::AdInitError error, const std::string& message) {
  platform::log_warning(std::string("Init Failed: [") + platform::to_string(error) + "]: " + message);
}

void OstrelAds::OnOstrelAdsAdLoaded(const std::string& placementId) {
  platform::log_info("Loaded     " + placementId);
  if (placementId == InterstitialString) {
    InterstitialBool = true;
  } else if (placementId == RewardVideoString) {
    RewardVideoBool = true;
  } else if (placementId == BannerString) {
    platform::log_info("Making Banner true");
    BannerBool = true;
  }
}

void OstrelAds::OnOstrelAdsFailedToLoad(const std::string& placementId, platform::AdLoadError, const std::string&) {
  platform::log_info("Not  Loaded     " + placementId);
  // An unknown placement id changes no flag.
  if (placementId == InterstitialString)
    InterstitialBool = false;
  else if (placementId == RewardVideoString)
    RewardVideoBool = false;
  else if (placementId == BannerString)
    BannerBool = false;
}

// The button is held by the AdManager beside this component; without one there is nothing to
// forget.
void OstrelAds::forget_reward_button() {
  if (AdManager* manager = game_object().get_component<AdManager>()) manager->DoubleCoinsButtonObj.reset();
}

// A rewarded video that could not be shown pays nothing later either.
void OstrelAds::OnOstrelAdsShowFailure(const std::string& placementId, platform::AdShowError error,
                                       const std::string& message) {
  platform::log_warning(std::string("OnOstrelAdsShowFailure: [") + platform::to_string(error) + "]: " + message);
  if (placementId == RewardVideoString) forget_reward_button();
}

// An impression is a show that started.
void OstrelAds::OnOstrelAdsShowStart(const std::string& placementId) {
  platform::log_info("OnOstrelAdsShowStart: " + placementId);
  // Other placements, the banner among them, get no kind and are not counted.
  const char* kind = placementId == InterstitialString ? "ostrel" : placementId == RewardVideoString ? "reward" : nullptr;
  if (!kind) return;
  if (Ads_Count_Analytics* counter = game_object().get_component<Ads_Count_Analytics>()) counter->Push_Ad_Data(kind);
}

void OstrelAds::OnOstrelAdsShowClick(const std::string& placementId) {
  platform::log_info("OnOstrelAdsShowClick: " + placementId);
}

// Only a rewarded video watched to the end pays the remembered button; a
// skipped or unknown end of one forgets the button. Interstitials leave it.
void OstrelAds::OnOstrelAdsShowComplete(const std::string& placementId,
                                        platform::AdShowCompletion showCompletionState) {
  LoadThisAd(placementId);
  if (placementId == RewardVideoString) {
    AdManager* manager = game_object().get_component<AdManager>();
    if (showCompletionState == platform::AdShowCompletion::Completed && manager) {
      if (platform::GameObject* button = manager->DoubleCoinsButtonObj.get()) {
        // The handle is cleared before the reward is paid, so a second completion arriving during
        // the payment finds no button and cannot pay twice.
        manager->DoubleCoinsButtonObj.reset();
        if (auto* reward = button->get_component<reward_video_interface>()) reward->VideoAdCompleted();
        LoadThisAd(placementId);
      }
    }
    // Reached for every end of a rewarded video, so a button left by a skipped one cannot be paid
    // by the next.
    forget_reward_button();
  }
  platform::log_info(std::string("OnOstrelAdsShowComplete: [") + platform::to_string(showCompletionState) +
                     "]: " + placementId);
}

// `connected_` is left out because a raw pointer means nothing once written to a scene.
void OstrelAds::reflect(platform::Fields& f) {
  f("TestingMode", TestingMode);
  f("GameId", GameId);
  f("BannerString", BannerString);
  f("BannerBool", BannerBool);
  f("InterstitialString", InterstitialString);
  f("InterstitialBool", InterstitialBool);
  f("RewardVideoString", RewardVideoString);
  f("RewardVideoBool", RewardVideoBool);
}

void OstrelAds::bind(platform::Methods& m) {
  m("InitializeOstrelAds", &OstrelAds::InitializeOstrelAds);
  m("LoadOstrelAds", &OstrelAds::LoadOstrelAds);
  m("LoadThisAd", &OstrelAds::LoadThisAd);
}
