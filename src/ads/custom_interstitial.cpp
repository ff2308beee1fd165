/*
 * Shows the house interstitial and gives the banner back when it closes. Pictures and links share
 * slot numbers: the first frame overlays the downloaded ones on the scene's, and each show event
 * draws one slot from them. Showing hides the banner first; the player's ways out all run through
 * UI_Close_btn, which clears custom_ins_started and calls close. In a level, close lets the active
 * panel's banner handler decide again, elsewhere the banner is just hidden.
 */
#include "ads/custom_interstitial.h"

#include "ads/ad_checks.h"
#include "ads/ad_manager.h"
#include "ads/banner_handler_script.h"
#include "ads/get_data_from_server.h"
#include "ads/house_games.h"
#include "ads/store_links.h"
#include "platform/core/statics.h"

// The order is a priority: close() serves the first active panel it meets here.
std::array<platform::GameObject*, 6> Custom_Interstitial::panels() const {
  return {LevelStartPanel.get(), PausePanel.get(), VictoryPanel.get(),
          FailPanel.get(),       SettingsPanel.get(), RateUsPanel.get()};
}

void Custom_Interstitial::awake() {
  // Slots 1 to 5 are drawn from, whatever length the scene gave.
  if (inst_images.size() < kSlots) inst_images.resize(kSlots);
  // Both vectors are indexed with the same slot, so each must reach kSlots. Longer ones from the
  // scene are left as they are.
  if (links.size() < kSlots) links.resize(kSlots);
  ads_obj = world().find_with_tag("ads_obj");
  custom_ins_started = false;
  close();
}

void Custom_Interstitial::on_enable() {
  // Subscribed here and released in on_disable, so a disabled interstitial does not react to the
  // show event.
  server_obj = Get_Data_From_Server::find();
  AdManager::On_Show_Custom_Interstitial.connect<&Custom_Interstitial::Show_Custom_Interstitial>(this);
  if (ads_removed() || !internet_reachable()) close();
}

void Custom_Interstitial::on_disable() {
  AdManager::On_Show_Custom_Interstitial.disconnect<&Custom_Interstitial::Show_Custom_Interstitial>(this);
}

// The downloaded pictures are taken once, at the first frame: one that
// arrives later shows from the next scene on.
void Custom_Interstitial::start() {
  Get_Data_From_Server* client = Get_Data_From_Server::find();
  server_obj = client;
  if (client) {
    for (size_t i = 1; i < client->Selected_Inst_images.size() && i < inst_images.size(); ++i) {
      // A missing download skips the link as well as the picture, so a slot never pairs an old
      // picture with a new address.
      if (!client->Selected_Inst_images[i]) continue;
      inst_images[i] = client->Selected_Inst_images[i];
      links[i] = client->Selected_inst_links[i];
    }
  }
  // One unset panel is enough to make IsInGame false, and close() then only hides the banner and
  // asks no panel.
  bool all_set = true, one_up = false;
  for (platform::GameObject* p : panels()) {
    all_set = all_set && p;
    one_up = one_up || (p && p->active_in_hierarchy());
  }
  IsInGame = all_set && one_up;
}

void Custom_Interstitial::Show_Custom_Interstitial() {
  // Leaves before custom_ins_started is set; otherwise the panels' animations would hold still
  // with nothing on screen.
  if (!internet_reachable()) {
    close();
    return;
  }
  if (platform::GameObject* timer = TimerImageObj.get()) timer->set_active(true);
  custom_ins_started = true;
  Hide_Banner();
  // A site whose pictures are all of this game ends the draw with nothing new.
  const int a = draw_other_game(world().ads_random(), 1, kSlots, links, own_store_page());
  // A slot counts only with both a picture and a link. If the draw fails this test, the texture
  // and SelectedLink from an earlier showing stay, and they still belong together.
  if (a > 0 && static_cast<size_t>(a) < inst_images.size() && inst_images[a] && !links[a].empty()) {
    if (platform::RawImage* bg = inst_bg.get()) bg->texture = inst_images[a];
    SelectedLink = links[a];
  }
  platform::RawImage* bg = inst_bg.get();
  if (!bg || !bg->texture) {
    // Nothing was ever drawn: no empty screen with a countdown.
    custom_ins_started = false;
    // The banner was already hidden above, so close() is needed to let the panel underneath ask
    // for it again.
    close();
    return;
  }
  bg->game_object().set_active(true);
}

void Custom_Interstitial::open_game() {
  open_address(SelectedLink);
  // Following the link also ends the interstitial, by the same path as the close button, so the
  // panel gets its banner back here too.
  UI_Close_btn();
}

void Custom_Interstitial::open_privacy() {
  open_address(store_link_settings().ad_network_privacy_page);
  UI_Close_btn();
}

void Custom_Interstitial::UI_Close_btn() {
  custom_ins_started = false;
  close();
}

void Custom_Interstitial::close() {
  if (platform::RawImage* bg = inst_bg.get()) bg->game_object().set_active(false);
  if (IsInGame) {
    for (platform::GameObject* p : panels()) {
      // If the pause and settings panels are both active, the pause panel comes first in panels(),
      // its handler runs and the return keeps the settings panel from deciding a second time.
      if (!p || !p->active_in_hierarchy()) continue;
      if (BannerHandlerScript* handler = p->get_component<BannerHandlerScript>())
        handler->show_panel_banner();
      else
        Hide_Banner();
      return;
    }
  }
  Hide_Banner();
}

void Custom_Interstitial::Show_Banner(int Pr_BannerType) {
  platform::GameObject* ads = ads_obj.get();
  // ads_obj was looked up once in awake. Without that object or its AdManager the call does
  // nothing.
  if (AdManager* m = ads ? ads->get_component<AdManager>() : nullptr) m->ShowBanner(Pr_BannerType);
}

void Custom_Interstitial::Hide_Banner() {
  platform::GameObject* ads = ads_obj.get();
  if (AdManager* m = ads ? ads->get_component<AdManager>() : nullptr) m->HideBanner();
}

void Custom_Interstitial::reflect(platform::Fields& f) {
  f("IsInGame", IsInGame);
  f("LevelStartPanel", LevelStartPanel);
  f("PausePanel", PausePanel);
  f("VictoryPanel", VictoryPanel);
  f("FailPanel", FailPanel);
  f("SettingsPanel", SettingsPanel);
  f("RateUsPanel", RateUsPanel);
  f("TimerImageObj", TimerImageObj);
  f("inst_bg", inst_bg);
  f("inst_images", inst_images);
  f("links", links);
  f("server_obj", server_obj);
  f("custom_ins_started", custom_ins_started);
  f("ads_obj", ads_obj);
  f("SelectedLink", SelectedLink);
}

void Custom_Interstitial::bind(platform::Methods& m) {
  m("Show_Custom_Interstitial", &Custom_Interstitial::Show_Custom_Interstitial);
  m("open_game", &Custom_Interstitial::open_game);
  m("open_privacy", &Custom_Interstitial::open_privacy);
  m("UI_Close_btn", &Custom_Interstitial::UI_Close_btn);
  m("Show_Banner", &Custom_Interstitial::Show_Banner);
  m("Hide_Banner", &Custom_Interstitial::Hide_Banner);
}

DM_STATICS(Custom_Interstitial)
