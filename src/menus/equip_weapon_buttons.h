#pragma once
// On each weapon card: the equip button, or the "equipped" mark when the
// card's weapon is the one equipped.
#include "platform/core/world.h"

class equip_weapon_buttons : public platform::Component {
  DM_COMPONENT(equip_weapon_buttons)

  platform::Ref<platform::GameObject> equip_btn_obj;
  platform::Ref<platform::GameObject> equiped_btn_obj;
  platform::Ref<platform::GameObject> play_button;
  int my_weapon_no = -1;
  int weapon_no = 0;

  void start() override { activate_equip_btn(); }
  void on_enable() override { activate_equip_btn(); }

  void btn_equip();
  void activate_equip_btn();
  void get_weapons_number();
  void set_data_values();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
