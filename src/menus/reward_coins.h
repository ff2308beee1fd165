#pragma once
// A reward notice: hides the panel under it while up and shows the panel to
// return to on OK.
#include "platform/core/world.h"

class reward_coins : public platform::Component {
  DM_COMPONENT(reward_coins)

  platform::Ref<platform::GameObject> character_Selection;
  platform::Ref<platform::GameObject> prev_panel;
  platform::Ref<platform::GameObject> ads_obj;

  void on_enable() override;

  void set_prev_panel(platform::GameObject* setter_obj) { prev_panel = setter_obj; }
  void ok_pressed();
  void Show_Banner(int) {}
  void Hide_Banner() {}

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
