#pragma once
// The weapon screen: one card on screen at a time (index = weapon number,
// element 0 only for weapon 0), browsing, buying with coins, equipping,
// and the ways on to the level selection or back to the menu. Prices come
// from the weapon catalogue; a card's price label only shows them.
#include <vector>

#include "platform/core/world.h"

class weapon_selection : public platform::Component {
  DM_COMPONENT(weapon_selection)

  std::vector<platform::Ref<platform::GameObject>> guns;
  platform::Ref<platform::GameObject> main_menu;
  platform::Ref<platform::GameObject> level_Selection_Panel;
  platform::Ref<platform::GameObject> upgrade_panel;
  platform::Ref<platform::GameObject> not_enough_coinobj;
  int total_weapons = 3;
  int current_weapon = 0;
  platform::Ref<platform::GameObject> ads_obj;
  platform::Vec3 orignal_gravity{};
  // The one-time offer on screen: up for the visit that makes the offer
  // ("timeOffer" 0 -> 1), down on every other.
  platform::Ref<platform::GameObject> time_offer;

  void awake() override;
  void on_enable() override;
  void on_disable() override;

  void next_weapon_btn_click();
  void next_weapon_btn_click(int wep_no);
  void prev_weapon_btn_click();
  void buy_weapon(platform::GameObject* coins_req);
  void set_game_data_values();
  void next_pressed();
  void back_pressed();
  void upgrade_weapon(int weapon_num);
  void BuyThisWeapon(int num);
  void rate_us_pressed();
  void show_total_coins();
  void activate_weapon();
  void disable_all();
  void on_character() {}
  void DoButtonThings() {}
  void CameraMoveToCurrent(int) {}

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void show_card(int number, bool on);
};
