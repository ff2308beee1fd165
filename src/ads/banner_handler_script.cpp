/*
 * Applies a panel's banner choice and then keeps the network and house banners from showing
 * together. show_panel_banner finds the ads object, clears the old network banner and either asks
 * AdManager for a new one or shuts both kinds off. From then on update polls
 * AdManager::IsBannerOnScreen and switches the house banner to the opposite state.
 */
#include "ads/banner_handler_script.h"

#include "ads/ad_manager.h"
#include "ads/custom_banner_timer.h"
#include "platform/core/log.h"

// Gives null until show_panel_banner has found the ads object, and again once that object is gone,
// so callers test it.
AdManager* BannerHandlerScript::manager() const {
  platform::GameObject* ads = ads_obj.get();
  return ads ? ads->get_component<AdManager>() : nullptr;
}

void BannerHandlerScript::house_banner_off() {
  if (custom_banner_timer* house = banner_script.get()) {
    house->Called = false;
    house->stop_rotation();
    house->disable_all();
  }
}

void BannerHandlerScript::switch_house_banner_off_for_good() {
  // Panels that want a banner are left alone; for the others the permission is withdrawn as well
  // as the rotation stopped.
  if (MyBannerOption == BANNEROPTION::ShowBanner) return;
  if (custom_banner_timer* house = banner_script.get()) house->CanShowCustomBanner = false;
  house_banner_off();
}

void BannerHandlerScript::show_panel_banner() {
  ads_obj = world().find_with_tag("ads_obj");
  // DefaultBanner turns the poll off and also sends the request below to the plain ShowBanner.
  IsAdmob = CanDoCHeck = MyBannerTypeToShow != BANNERTYPE::DefaultBanner;
  AdManager* ads = manager();
  if (ads) ads->HideBanner();
  const int position = static_cast<int>(MyBannerPosition);
  switch (MyBannerOption) {
    case BANNEROPTION::ShowBanner:
      if (!ads) return;
      if (IsAdmob && MyBannerTypeToShow == BANNERTYPE::MainMenuBanner)
        ads->ShowBannerMainMenu(position);
      else if (IsAdmob && MyBannerTypeToShow == BANNERTYPE::InGameBanner)
        ads->ShowBannerInGame(position);
      else
        ads->ShowBanner(static_cast<int>(MyBannerTypeToShow));
      return;
    case BANNEROPTION::HideBanner:
    case BANNEROPTION::NoBanner:
      platform::log_info(MyBannerOption == BANNEROPTION::HideBanner ? "ComeToMe" : "ComeToMe 1");
      if (custom_banner_timer* house = banner_script.get()) house->CanShowCustomBanner = false;
      if (ads) ads->HideBanner();
      house_banner_off();
      CanDoCHeck = false;
      return;
  }
}

void BannerHandlerScript::on_disable() {
  if (AdManager* ads = manager()) ads->HideBanner();
}

// Counts frames, not time: it goes on while the game stands still.
void BannerHandlerScript::update() {
  if (!IsAdmob || !CanDoCHeck) return;
  if (count <= 1) {
    if (custom_banner_timer* house = banner_script.get()) {
      // The diagnostic line only when the poll switches the house banner: a
      // line every 39 frames would flood the log while a panel stays up.
      if (AdManager::IsBannerOnScreen) {
        if (house->Called) platform::log_info("Banner check: the network banner is up; house banner off");
        house_banner_off();
      } else {
        if (!house->Called) platform::log_info("Banner check: no network banner; house banner on");
        house->on_btn_banner();
      }
      // The refill is lowered again in this same frame, so a refill of 40 brings the next check 39
      // frames later. Without a house banner there is no refill, and each frame looks for one
      // again.
      count = kPollFrames;
    }
  }
  --count;
}

void BannerHandlerScript::reflect(platform::Fields& f) {
  f("count", count);
  f("IsAdmob", IsAdmob);
  f("ads_obj", ads_obj);
  f("CanDoCHeck", CanDoCHeck);
  f("MyBannerOption", MyBannerOption, platform::FieldRange{0, 2});
  // The ranges here and on the next line span the first and last enum numbers, so a new enumerator
  // needs its range widened too.
  f("MyBannerTypeToShow", MyBannerTypeToShow, platform::FieldRange{0, 8});
  f("MyBannerPosition", MyBannerPosition, platform::FieldRange{0, 6});
  f("banner_script", banner_script);
}
