/*
 * Freezes the running level while the coin panel is up, then returns to the panel that opened it.
 */
#include "menus/nec_selection.h"

#include "menus/menu_sound.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

void nec_selection::on_enable() {
  platform::log_info("Enter");
  // Looked up on every opening: an object tagged "Player" means a level is running, and without
  // one time is left alone.
  is_game_play = world().find_with_tag("Player") != nullptr;
  if (!is_game_play) return;
  platform::log_info("Enter 1");
  // Must be read before the scale is set to 0, or on_disable would give back 0.
  time_scale_at_open_ = world().time().time_scale;
  world().set_time_scale(0);
}

// Still held here only while the scale is 0: leaving the level has set it to 1.
void nec_selection::on_disable() {
  if (is_game_play && world().time().time_scale == 0) world().set_time_scale(time_scale_at_open_);
}

void nec_selection::ok_pressed() {
  if (platform::Camera::main(world())) menu_sound(world(), "Click");
  if (platform::GameObject* back = prev_panel.get()) back->set_active(true);
  game_object().set_active(false);
}

void nec_selection::reflect(platform::Fields& f) {
  f("prev_panel", prev_panel);
  f("is_game_play", is_game_play);
}

void nec_selection::bind(platform::Methods& m) {
  m("set_prev_panel", &nec_selection::set_prev_panel);
  m("ok_pressed", &nec_selection::ok_pressed);
}
