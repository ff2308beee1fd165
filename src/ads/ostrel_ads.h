#pragma once
// A thin wrapper around the video ad network on the ads object: initializes
// it, loads the three placements, keeps one "loaded" flag per placement from
// the network's outcomes, counts impressions as shows start and pays the
// remembered reward button for a completed rewarded video.
#include <string>

#include "platform/core/world.h"
#include "platform/services/ad_network.h"

class OstrelAds : public platform::Component,
                  public platform::AdInitializationListener,
                  public platform::AdLoadListener,
                  public platform::AdShowListener,
                  public platform::BannerListener {
  DM_COMPONENT(OstrelAds)

  bool TestingMode = false;
  std::string GameId;  // empty: the configured id (assets/ads.json) is taken when created
  std::string BannerString = "Banner_Android";
  bool BannerBool = false;
  std::string InterstitialString = "Interstitial_Android";
  bool InterstitialBool = false;
  std::string RewardVideoString = "Rewarded_Android";
  bool RewardVideoBool = false;

  void awake() override;
  void on_destroy() override;

  void InitializeOstrelAds();
  bool IsPlacementReady(const std::string& placementId);
  void LoadOstrelAds();
  void LoadThisAd(const std::string& placementId);

  // The network's outcomes.
  void OnInitializationComplete();
  void OnInitializationFailed(platform::AdInitError error, const std::string& message);
  void OnOstrelAdsAdLoaded(const std::string& placementId);
  void OnOstrelAdsFailedToLoad(const std::string& placementId, platform::AdLoadError error,
                               const std::string& message);
  void OnOstrelAdsShowFailure(const std::string& placementId, platform::AdShowError error,
                              const std::string& message);
  void OnOstrelAdsShowStart(const std::string& placementId);
  void OnOstrelAdsShowClick(const std::string& placementId);
  void OnOstrelAdsShowComplete(const std::string& placementId, platform::AdShowCompletion showCompletionState);

  // The listener interfaces, as the network's signals call them.
  void on_initialization_complete() override { OnInitializationComplete(); }
  void on_initialization_failed(platform::AdInitError e, const std::string& m) override {
    OnInitializationFailed(e, m);
  }
  void on_ad_loaded(const std::string& p) override { OnOstrelAdsAdLoaded(p); }
  void on_ad_failed_to_load(const std::string& p, platform::AdLoadError e, const std::string& m) override {
    OnOstrelAdsFailedToLoad(p, e, m);
  }
  void on_show_failure(const std::string& p, platform::AdShowError e, const std::string& m) override {
    OnOstrelAdsShowFailure(p, e, m);
  }
  void on_show_start(const std::string& p) override { OnOstrelAdsShowStart(p); }
  void on_show_click(const std::string& p) override { OnOstrelAdsShowClick(p); }
  void on_show_complete(const std::string& p, platform::AdShowCompletion c) override {
    OnOstrelAdsShowComplete(p, c);
  }
  void on_banner_loaded(const std::string& p) override { OnOstrelAdsAdLoaded(p); }
  void on_banner_failed(const std::string& p, platform::AdLoadError e, const std::string& m) override {
    OnOstrelAdsFailedToLoad(p, e, m);
  }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void forget_reward_button();
  platform::AdNetwork* connected_ = nullptr;  // the network our handle is subscribed to
};
