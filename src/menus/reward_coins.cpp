/*
 * Trades places with the panel beneath it: on_enable hides that panel and remembers it, and
 * ok_pressed hides the notice and brings the remembered panel back.
 */
#include "menus/reward_coins.h"

#include "menus/menu_sound.h"

void reward_coins::on_enable() {
  ads_obj = world().find_with_tag("ads_obj");
  // A panel under a hidden parent is not on screen, so it is left alone and prev_panel keeps what
  // set_prev_panel gave it.
  if (platform::GameObject* under = character_Selection.get(); under && under->active_in_hierarchy()) {
    prev_panel = under;
    under->set_active(false);
  }
}

void reward_coins::ok_pressed() {
  game_object().set_active(false);
  if (platform::GameObject* back = prev_panel.get()) back->set_active(true);
  menu_sound(world(), "Click");
}

void reward_coins::reflect(platform::Fields& f) {
  f("character_Selection", character_Selection);
  f("prev_panel", prev_panel);
  f("ads_obj", ads_obj);
}

void reward_coins::bind(platform::Methods& m) {
  m("set_prev_panel", &reward_coins::set_prev_panel);
  m("ok_pressed", &reward_coins::ok_pressed);
  m("Show_Banner", &reward_coins::Show_Banner);
  m("Hide_Banner", &reward_coins::Hide_Banner);
}
