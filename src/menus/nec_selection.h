#pragma once
// The coin panel, shown when coins are short. Its opener tells it where to
// return ("set_prev_panel"); OK shows that panel again. In the level it
// holds the game still while open.
#include "platform/core/world.h"

class nec_selection : public platform::Component {
  DM_COMPONENT(nec_selection)

  platform::Ref<platform::GameObject> prev_panel;
  bool is_game_play = false;

  void on_enable() override;
  void on_disable() override;

  void set_prev_panel(platform::GameObject* obj) { prev_panel = obj; }
  void ok_pressed();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  // Closing gives back the time scale found on opening (see store_selection).
  float time_scale_at_open_ = 1;
};
