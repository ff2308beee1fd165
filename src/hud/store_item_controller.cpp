#include "hud/store_item_controller.h"

#include "hud/in_game_gui.h"
#include "platform/core/log.h"
#include "state/prefs.h"

void store_item_controller::start() {
  calculate_variable_values();
  set_gui_values();
}

void store_item_controller::set_player_prefs() {
  if (!prefs().has_key("air_strike_count")) prefs().set_int("air_strike_count", 1);
  if (!prefs().has_key("medic_pack_count")) prefs().set_int("medic_pack_count", 1);
  if (!prefs().has_key("shield_count")) prefs().set_int("shield_count", 0);
}

void store_item_controller::calculate_variable_values() {
  air_strike_count = prefs().get_int("air_strike_count", 0);
  medic_pack_count = prefs().get_int("medic_pack_count", 0);
  shield_count = prefs().get_int("shield_count", 0);
  if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
  InGameGUI* gui = gui_script.get();
  if (!gui) return;
  gui->total_air_strikes = air_strike_count;
  gui->total_shields = shield_count;
  gui->total_medic_packs = medic_pack_count;
}

// Spends from the stored count, not from the copy read at start: a video
// reward in the level writes the key alone, and must not be overwritten.
void store_item_controller::consume_air_strike() {
  air_strike_count = prefs().get_int("air_strike_count", 0);
  if (air_strike_count > 0) {
    air_strike_count -= 1;
    prefs().set_int("air_strike_count", air_strike_count);
  }
  set_gui_values();
}

void store_item_controller::use_medic_kit() {
  medic_pack_count = prefs().get_int("medic_pack_count", 0);
  if (medic_pack_count <= 0) {
    // Never below 0, whatever the buttons' copy says.
    medic_pack_count = 0;
    set_gui_values();
    return;
  }
  if (!prefs().batch().set_int("MedKitUsed", 1).set_int("medic_pack_count", medic_pack_count - 1).commit()) {
    set_gui_values();  // not saved, so not spent
    return;
  }
  medic_pack_count -= 1;
  // A kit is a second chance: a level stopped for it runs again.
  world().set_time_scale(1);
  set_gui_values();
  invoke("OffOanel", 2.0f);
}

void store_item_controller::reflect(platform::Fields& f) {
  f("gui_script", gui_script);
  f("air_strike_count", air_strike_count);
  f("medic_pack_count", medic_pack_count);
  f("shield_count", shield_count);
}

void store_item_controller::bind(platform::Methods& m) {
  m("set_player_prefs", &store_item_controller::set_player_prefs);
  m("calculate_variable_values", &store_item_controller::calculate_variable_values);
  m("set_gui_values", &store_item_controller::set_gui_values);
  m("consume_air_strike", &store_item_controller::consume_air_strike);
  m("bombard_enemies", &store_item_controller::bombard_enemies);
  m("use_medic_kit", &store_item_controller::use_medic_kit);
  m("OffOanel", &store_item_controller::OffOanel);
}
