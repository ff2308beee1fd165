/*
 * Compares the card's weapon number with the one in game_data and shows either the equip button or
 * the equipped mark. Both numbers are fetched again on each refresh, so the fields are only
 * copies. A press goes out as a message to the weapon_selection screen, and the card then
 * refreshes itself.
 */
#include "menus/equip_weapon_buttons.h"

#include "menus/guns.h"
#include "menus/menu_sound.h"
#include "menus/weapon_selection.h"
#include "state/game_data.h"

void equip_weapon_buttons::get_weapons_number() {
  weapon_no = game_data::Instance()->ist_weapon_no();
  // With no guns component found, my_weapon_no keeps its earlier value, -1 unless the scene data
  // set it.
  if (guns* card = game_object().get_component_in_parent<guns>()) my_weapon_no = card->this_weapon_no;
}

void equip_weapon_buttons::activate_equip_btn() {
  get_weapons_number();
  const bool equipped = weapon_no == my_weapon_no;
  if (platform::GameObject* o = equiped_btn_obj.get()) o->set_active(equipped);
  if (platform::GameObject* o = equip_btn_obj.get()) o->set_active(!equipped);
  // Hidden in both cases, equipped or not.
  if (platform::GameObject* o = play_button.get()) o->set_active(false);
}

void equip_weapon_buttons::set_data_values() {
  if (weapon_selection* screen = world().find_object_of_type<weapon_selection>())
    world().send_message(&screen->game_object(), "set_game_data_values", {}, false);
}

void equip_weapon_buttons::btn_equip() {
  // The message goes first, so that the refresh reads game_data after the screen has had its
  // chance to change it.
  set_data_values();
  activate_equip_btn();
  menu_sound(world(), "Click");
}

void equip_weapon_buttons::reflect(platform::Fields& f) {
  f("equip_btn_obj", equip_btn_obj);
  f("equiped_btn_obj", equiped_btn_obj);
  f("play_button", play_button);
  f("my_weapon_no", my_weapon_no);
  f("weapon_no", weapon_no);
}

void equip_weapon_buttons::bind(platform::Methods& m) {
  m("btn_equip", &equip_weapon_buttons::btn_equip);
  m("activate_equip_btn", &equip_weapon_buttons::activate_equip_btn);
  m("get_weapons_number", &equip_weapon_buttons::get_weapons_number);
  m("set_data_values", &equip_weapon_buttons::set_data_values);
}
