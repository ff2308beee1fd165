#pragma once
// A panel's banner decision. When the panel comes up the handler hides
// whatever banner is up and asks the placement manager for the network or
// the house banner; while it stays up it looks every 39 frames whether the
// network banner is really on screen and fills the gap with the house banner.
#include "ads/ad_types.h"
#include "platform/core/world.h"

class AdManager;
class custom_banner_timer;

// Set per panel; the numbers are stored in scene files.
enum class BANNEROPTION : int { NoBanner = 0, ShowBanner = 1, HideBanner = 2 };

class BannerHandlerScript : public platform::Component {
  DM_COMPONENT(BannerHandlerScript)

  static constexpr int kPollFrames = 40;

  int count = kPollFrames;  // frames until the next poll
  bool IsAdmob = false;     // the panel wants the network banner
  platform::Ref<platform::GameObject> ads_obj;
  bool CanDoCHeck = true;  // the poll runs; panels that take over the banner clear it
  BANNEROPTION MyBannerOption = BANNEROPTION::NoBanner;
  BANNERTYPE MyBannerTypeToShow = BANNERTYPE::LevelSelectionBanner;
  BANNERPOSITION MyBannerPosition = BANNERPOSITION::Default;  // the network banner sits at the bottom centre anyway
  platform::Ref<custom_banner_timer> banner_script;

  void awake() override { switch_house_banner_off_for_good(); }
  void start() override { switch_house_banner_off_for_good(); }
  void on_enable() override { show_panel_banner(); }
  void on_disable() override;
  void update() override;

  // The decision made when the panel comes up; the house interstitial runs
  // it again for the panel under it when it closes.
  void show_panel_banner();

  void reflect(platform::Fields& f) override;

 private:
  AdManager* manager() const;
  void house_banner_off();
  void switch_house_banner_off_for_good();
};
