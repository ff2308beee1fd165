#pragma once
// The level's consumables (on the object tagged "store_item_controller"):
// creates the count keys, spends air strikes and medical kits, and mirrors
// the three counts into the level's InGameGUI.
#include "platform/core/world.h"

class InGameGUI;

class store_item_controller : public platform::Component {
  DM_COMPONENT(store_item_controller)

  platform::Ref<InGameGUI> gui_script;
  int air_strike_count = 0;
  int medic_pack_count = 0;
  int shield_count = 0;

  void awake() override { set_player_prefs(); }
  void start() override;

  void set_player_prefs();
  void calculate_variable_values();
  void set_gui_values();
  void consume_air_strike();
  void bombard_enemies() { consume_air_strike(); }
  void use_medic_kit();
  void OffOanel() {}

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
