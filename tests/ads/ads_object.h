#pragma once
// The ads object as the boot scene makes it (promotion client, placement
// manager, network wrapper, impression counter) on scripted services: an ad
// network whose outcomes the test decides, web answers set per address,
// recorded analytics, an application whose reachability the test sets.
#include <memory>
#include <string>

#include "ads/ad_manager.h"
#include "ads/ad_settings.h"
#include "ads/ads_count_analytics.h"
#include "ads/get_data_from_server.h"
#include "ads/ostrel_ads.h"
#include "ads/read_date.h"
#include "ads/store_links.h"
#include "level/fixture.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "platform/services/scripted_ad_network.h"
#include "platform/services/scripted_web_requests.h"
#include "platform/services/services.h"

namespace test {

inline constexpr const char* kSite = "https://promo.test/";
inline constexpr const char* kPackage = "com.drovenmark.game";
inline constexpr const char* kStorePrefix = "https://store.test/details?id=";

inline platform::DesktopApplicationSettings quiet_application() {
  platform::DesktopApplicationSettings s;
  s.launch_browser = false;
  return s;
}

struct AdsWorld : GameFixture {
  platform::DesktopApplication app{quiet_application()};
  platform::ScriptedAdNetwork network;
  platform::ScriptedWebRequests web;
  platform::RecordingAnalytics analytics;
  platform::GameObject* ads = nullptr;
  Get_Data_From_Server* client = nullptr;
  AdManager* manager = nullptr;
  OstrelAds* ostrel = nullptr;
  Ads_Count_Analytics* counter = nullptr;

  AdsWorld() : saved_(platform::services()), saved_ads_(ad_settings()), saved_links_(store_link_settings()) {
    platform::Services& s = platform::services();
    s.app = &app;
    s.ads = &network;
    s.web = &web;
    s.analytics = &analytics;
    app.set_package_identifier(kPackage);
    AdSettings a;
    a.game_id = "1234567";
    a.promo_site = kSite;
    a.local_server = "https://local.test/";
    a.global_server = "https://global.test/";
    set_ad_settings(a);
    StoreLinkSettings links;
    links.store_app_page_prefix = kStorePrefix;
    set_store_link_settings(links);
  }
  ~AdsWorld() {
    platform::services() = saved_;
    set_ad_settings(saved_ads_);
    set_store_link_settings(saved_links_);
  }

  // The ads object, woken: the client starts its campaign download at once.
  void make_ads(account acc = account::dmg) {
    ads = world.create_object("AdsObject");
    ads->set_active(false);
    client = ads->add_component<Get_Data_From_Server>();
    client->account_is = acc;
    manager = ads->add_component<AdManager>();
    ostrel = ads->add_component<OstrelAds>();
    counter = ads->add_component<Ads_Count_Analytics>();
    ads->set_active(true);
  }
  void set_offline(bool off) {
    app.set_internet_reachability(off ? platform::InternetReachability::NotReachable
                                      : platform::InternetReachability::ViaLocalArea);
  }
  // Marks placements loaded the way the network would report it.
  void load_all() {
    network.set_ready(ostrel->InterstitialString, true);
    network.set_ready(ostrel->RewardVideoString, true);
    ostrel->OnOstrelAdsAdLoaded(ostrel->InterstitialString);
    ostrel->OnOstrelAdsAdLoaded(ostrel->RewardVideoString);
  }
  // Delivers the network's outcomes owed so far and runs a frame.
  void pump() {
    network.pump();
    frames(1);
  }

 private:
  platform::Services saved_;
  AdSettings saved_ads_;
  StoreLinkSettings saved_links_;
};

}  // namespace test
