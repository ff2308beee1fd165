/*
 * Keeps the equipped weapon number in the preferences rather than in a field, while the statistics
 * are plain fields that reflect() lists, which puts them within reach of set_int_field.
 */
#include "state/game_data.h"

#include "state/prefs.h"
#include "platform/core/statics.h"

int game_data::ist_weapon_no() const {
  if (!prefs().has_key("weapon_sel_1")) {
    platform::log_info("UnDer Check");
    prefs().set_int("weapon_sel_1", 1);
  }
  return prefs().get_int("weapon_sel_1");
}

// Writes two keys, but the getter reads back only "weapon_sel_1".
void game_data::ist_weapon_no(int weapon_number) {
  prefs().set_int("weapon_sel_1", weapon_number);
  prefs().set_int("MyWeapon", weapon_number);
}

void game_data::reflect(platform::Fields& f) {
  f("ist_clip_size", ist_clip_size);
  f("ist_damage", ist_damage);
  f("zoom", zoom);
}

DM_STATICS(game_data)
