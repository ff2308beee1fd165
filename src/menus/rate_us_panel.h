#pragma once
// The rating panel: rate, close, or quit from the menu's exit flow.
#include "platform/core/world.h"

class rate_us_panel : public platform::Component {
  DM_COMPONENT(rate_us_panel)

  platform::Ref<platform::GameObject> main_menu;

  void rate_us_pressed();
  void rate_us_ingame_pressed();
  void close_ingame_pressed();
  void close_main_menu_pressed();

  void reflect(platform::Fields& f) override { f("main_menu", main_menu); }
  static void bind(platform::Methods& m);
};
