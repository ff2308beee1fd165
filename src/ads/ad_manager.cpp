/*
 * Turns each request for an advertisement into a network ad, a house ad or nothing. Interstitials
 * pass the tests in ShowInterstitial and then walk a two-entry priority list; banners try the
 * network banner first or go straight to the house event. Readiness comes from OstrelAds on the
 * same object and the ad setting from read_date, both read again at each request. House ads are
 * only signalled, so without a subscriber nothing appears.
 */
#include "ads/ad_manager.h"

#include "ads/ad_checks.h"
#include "ads/ostrel_ads.h"
#include "ads/read_date.h"
#include "platform/core/statics.h"
#include "platform/services/ad_network.h"
#include "platform/services/services.h"
#include "state/game_manager.h"
#include "state/prefs.h"

namespace {
platform::AdNetwork* network() { return platform::services().ads; }
constexpr const char* kLevelStartCounter = "CounterForLevelStart";
constexpr float kReloadAfterShow = 15.0f;
}  // namespace

void AdManager::reset_statics() {
  IsBannerOnScreen = false;
  On_Show_Custom_Interstitial.clear();
  On_Hide_Custom_Banner.clear();
  On_Show_Custom_Banner.clear();
}

OstrelAds* AdManager::ostrel() const { return game_object().get_component<OstrelAds>(); }

void AdManager::InitializeAds() {
  // Level-start counting begins anew here, so a count left in the preferences does not bring the
  // first walk forward.
  prefs().delete_key(kLevelStartCounter);
  if (OstrelAds* o = ostrel()) o->InitializeOstrelAds();
}

void AdManager::LoadOstrelAds() {
  if (OstrelAds* o = ostrel()) o->LoadOstrelAds();
}

// The network's interstitial when one has loaded; otherwise a load is asked
// for and the house interstitial takes the turn. The impression is counted
// when the network reports the show started (OstrelAds), not here: a show
// that fails never started.
void AdManager::walk(const std::array<std::string, 2>& list) {
  OstrelAds* o = ostrel();
  platform::AdNetwork* net = network();
  for (const std::string& entry : list) {
    if (entry == "Ostrel") {
      if (!o) continue;
      if (o->IsPlacementReady(o->InterstitialString)) {
        o->InterstitialBool = false;
        if (net) net->show(o->InterstitialString);
        invoke("LoadOstrelAds", kReloadAfterShow);
        return;
      }
      if (net) net->load(o->InterstitialString);
      continue;
    }
    if (entry == "Admob") continue;
    // Any name other than the two above lands here, "Server" included, and ends the walk.
    show_custom_inst();
    return;
  }
}

void AdManager::ShowInterstitial(INTERSTITIALTYPE Pr_InitType, bool DateChecker) {
  (void)DateChecker;
  if (ads_removed() || !internet_reachable()) return;
  const int L = read_date::MyAdSettingValue;
  switch (Pr_InitType) {
    case INTERSTITIALTYPE::SettingsInterstitial:
    case INTERSTITIALTYPE::ExitInterstitial:
      // At a setting of 0 or 1 the request ends here, without even asking for a load.
      if (L >= 2) walk(MainMenuInitPriority);
      return;
    case INTERSTITIALTYPE::LevelStartInterstitial: {
      if (GameManager::level_no < 2) return;
      platform::PreferenceStore& p = prefs();
      // Above 0 each eligible start walks, and the counter is dropped so that a later return to 0
      // counts from the beginning.
      if (L > 0) {
        p.delete_key(kLevelStartCounter);
        walk(LevelLoadInitPriority);
        return;
      }
      // One walk every four eligible level starts of a run.
      if (!p.has_key(kLevelStartCounter)) p.set_int(kLevelStartCounter, 1);
      // The counter reads 1, 2, 3, 4 on successive starts. The fourth walks and deletes the key,
      // and the line after this block then writes 0 + 1 = 1, so the eighth start is the next to
      // walk.
      if (p.get_int(kLevelStartCounter, 0) > 3) {
        p.delete_key(kLevelStartCounter);
        walk(LevelLoadInitPriority);
      }
      p.set_int(kLevelStartCounter, saturating_add(p.get_int(kLevelStartCounter, 0), 1));
      return;
    }
    case INTERSTITIALTYPE::PauseInterstitial:
      if (L >= 2) walk(PauseInitPriority);
      return;
    case INTERSTITIALTYPE::LevelEndInterstitial:
      // Walks whatever the setting; at 0 only a network ad can come of it, since show_custom_inst
      // then raises nothing.
      walk(LevelEndInitPriority);
      return;
    default:
      // The int overload can pass numbers outside the enum: 5 and above count as simple
      // interstitials, negative ones do nothing.
      if (static_cast<int>(Pr_InitType) >= static_cast<int>(INTERSTITIALTYPE::SimpleInterstitial) && L != 0)
        show_custom_inst();
      return;
  }
}

void AdManager::show_custom_inst() {
  if (read_date::MyAdSettingValue != 0 && !On_Show_Custom_Interstitial.empty()) On_Show_Custom_Interstitial.emit();
}

void AdManager::ShowBanner(int Pr_BannerType) {
  (void)Pr_BannerType;
  if (ads_removed() || !internet_reachable()) return;
  HideBanner();
  if (!On_Show_Custom_Banner.empty()) On_Show_Custom_Banner.emit();
}

void AdManager::HideBanner() {
  // The flag drops even without a network, because the poll in BannerHandlerScript reads it to
  // choose between the banners. The house banner is not hidden by this call.
  IsBannerOnScreen = false;
  if (platform::AdNetwork* net = network()) net->banner_hide();
}

// The network banner when it has loaded, else a load and the house banner.
void AdManager::show_network_banner() {
  OstrelAds* o = ostrel();
  platform::AdNetwork* net = network();
  if (o && o->BannerBool) {
    IsBannerOnScreen = true;
    if (net) {
      net->banner_set_position(platform::BannerAnchor::BottomCenter);
      net->banner_show(o->BannerString);
    }
    return;
  }
  // Nothing waits for this load, so it can only help a later call.
  if (o && net) net->banner_load(o->BannerString);
  if (!On_Show_Custom_Banner.empty()) On_Show_Custom_Banner.emit();
}

void AdManager::ShowBannerMainMenu(int MyBannerPos) {
  (void)MyBannerPos;
  // IsAdmobAvailable starts true, so this does nothing until the field is set to false. Unlike
  // ShowBannerInGame, it then leaves a banner already showing in place.
  if (ads_removed() || !internet_reachable() || IsAdmobAvailable) return;
  show_network_banner();
}

void AdManager::ShowBannerInGame(int MyBannerPos) {
  (void)MyBannerPos;
  if (ads_removed() || !internet_reachable()) return;
  HideBanner();
  if (IsAdmobAvailable) return;
  show_network_banner();
}

bool AdManager::IsRewardedVideiLoaded_Victory() {
  if (ads_removed() || !internet_reachable()) return false;
  OstrelAds* o = ostrel();
  return o && o->IsPlacementReady(o->RewardVideoString);
}

bool AdManager::IsRewardedVideiLoaded_NotEnoughCoins() { return IsRewardedVideiLoaded_Victory(); }

// No ad-free or reachability test: a loaded video asked for is shown. When
// none has loaded the remembered button is forgotten, so no later show pays it.
void AdManager::ShowRewardVideoAd_Victory() {
  OstrelAds* o = ostrel();
  if (o && o->IsPlacementReady(o->RewardVideoString)) {
    o->RewardVideoBool = false;
    if (platform::AdNetwork* net = network()) net->show(o->RewardVideoString);
    invoke("LoadOstrelAds", kReloadAfterShow);
    return;
  }
  DoubleCoinsButtonObj.reset();
}

void AdManager::ShowRewardVideoAd_NotEnoughCoins() { ShowRewardVideoAd_Victory(); }

// Goes straight to the level-end list, without the ad-free and reachability tests of
// ShowInterstitial.
void AdManager::SHOW_Init() { walk(LevelEndInitPriority); }

void AdManager::SHOW_Banner_Test() { ShowBanner(static_cast<int>(BANNERTYPE::SimpleBanner)); }

void AdManager::reflect(platform::Fields& f) {
  f("IsBannerOnScreen", IsBannerOnScreen);
  f("IsAdmobAvailable", IsAdmobAvailable);
  f("DoubleCoinsButtonObj", DoubleCoinsButtonObj);
}

// The delayed reload passes "LoadOstrelAds" to invoke as text, so that string and the one here
// must stay the same.
void AdManager::bind(platform::Methods& m) {
  m("InitializeAds", &AdManager::InitializeAds);
  m("LoadOstrelAds", &AdManager::LoadOstrelAds);
  m("ShowBanner", &AdManager::ShowBanner);
  m("HideBanner", &AdManager::HideBanner);
  m("ShowBannerMainMenu", &AdManager::ShowBannerMainMenu);
  m("ShowBannerInGame", &AdManager::ShowBannerInGame);
  m("ShowRewardVideoAd_Victory", &AdManager::ShowRewardVideoAd_Victory);
  m("ShowRewardVideoAd_NotEnoughCoins", &AdManager::ShowRewardVideoAd_NotEnoughCoins);
  m("SHOW_Init", &AdManager::SHOW_Init);
  m("SHOW_Banner_Test", &AdManager::SHOW_Banner_Test);
}

DM_STATICS(AdManager)
