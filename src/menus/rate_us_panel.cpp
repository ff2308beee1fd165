/*
 * Answers the buttons of the rating panel: three handlers click and hide the panel, one of them
 * after opening the rating page, while the exit handler ends the application.
 */
#include "menus/rate_us_panel.h"

#include "ads/links.h"
#include "menus/menu_sound.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "state/prefs.h"

void rate_us_panel::rate_us_pressed() {
  menu_sound(world(), "Click");
  game_object().set_active(false);
  if (platform::GameObject* menu = main_menu.get()) menu->set_active(true);
}

void rate_us_panel::rate_us_ingame_pressed() {
  menu_sound(world(), "Click");
  if (platform::Application* app = platform::services().app; app && !links::rate_us_link.empty())
    app->open_url(links::rate_us_link);
  // Records the press, not a visit: it is stored even when there is no application service or the
  // link is empty.
  prefs().set_int("rate_us_pressed", 1);
  game_object().set_active(false);
}

void rate_us_panel::close_ingame_pressed() {
  menu_sound(world(), "Click");
  game_object().set_active(false);
}

void rate_us_panel::close_main_menu_pressed() {
  // With no application service the press does nothing, and the panel stays up.
  if (platform::Application* app = platform::services().app) app->quit();
}

void rate_us_panel::bind(platform::Methods& m) {
  m("rate_us_pressed", &rate_us_panel::rate_us_pressed);
  m("rate_us_ingame_pressed", &rate_us_panel::rate_us_ingame_pressed);
  m("close_ingame_pressed", &rate_us_panel::close_ingame_pressed);
  m("close_main_menu_pressed", &rate_us_panel::close_main_menu_pressed);
}
