#pragma once
// Every advertisement the game shows is asked for here, on the ads object.
// For each placement it decides whether anything is shown and whether it
// comes from the video ad network (OstrelAds on the same object) or from our
// house advertising (raised through the static events).
#include <array>
#include <string>

#include "ads/ad_types.h"
#include "platform/core/signal.h"
#include "platform/core/world.h"

class OstrelAds;

class AdManager : public platform::Component {
  DM_COMPONENT(AdManager)

  // Callback lists without arguments; subscribers are held by handle.
  using Show_Custom_Interstitial = platform::Signal<>;
  using Hide_Custom_Banner = platform::Signal<>;
  using Show_Custom_Banner = platform::Signal<>;

  // The network banner is on the screen.
  static inline bool IsBannerOnScreen = false;
  // While true the network banner is never shown.
  bool IsAdmobAvailable = true;

 private:
  std::array<std::string, 2> MainMenuInitPriority = {"Ostrel", "Server"};
  std::array<std::string, 2> LevelLoadInitPriority = {"Ostrel", "Server"};
  std::array<std::string, 2> LevelEndInitPriority = {"Ostrel", "Server"};
  std::array<std::string, 2> PauseInitPriority = {"Ostrel", "Server"};

 public:
  static inline Show_Custom_Interstitial On_Show_Custom_Interstitial;  // the house interstitial
  static inline Hide_Custom_Banner On_Hide_Custom_Banner;              // nothing raises it
  static inline Show_Custom_Banner On_Show_Custom_Banner;              // the house banner
  // The reward button whose rewarded video is under way (by handle: a button
  // destroyed meanwhile reads as empty).
  platform::Ref<platform::GameObject> DoubleCoinsButtonObj;

  // Statics back to launch values; the events lose their subscribers, so a
  // new World never resolves an old World's handles.
  static void reset_statics();

  void InitializeAds();
  void LoadOstrelAds();
  // DateChecker is accepted and has no effect.
  void ShowInterstitial(INTERSTITIALTYPE Pr_InitType, bool DateChecker);
  void ShowInterstitial(int Pr_InitType, bool DateChecker) {
    ShowInterstitial(static_cast<INTERSTITIALTYPE>(Pr_InitType), DateChecker);
  }
  static void show_custom_inst();
  void ShowBanner(int Pr_BannerType);
  void HideBanner();
  void ShowBannerMainMenu(int MyBannerPos);
  void ShowBannerInGame(int MyBannerPos);
  bool IsRewardedVideiLoaded_Victory();
  bool IsRewardedVideiLoaded_NotEnoughCoins();
  void ShowRewardVideoAd_Victory();
  void ShowRewardVideoAd_NotEnoughCoins();
  void SHOW_Init();
  void SHOW_Banner_Test();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  OstrelAds* ostrel() const;
  void walk(const std::array<std::string, 2>& list);
  void show_network_banner();
};
