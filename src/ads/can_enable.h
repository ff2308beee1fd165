#pragma once
// Hides an interface element when it is shown: the remove-ads offer once ads
// are removed, or a house-advertising element while the ad setting level is 0.
// It never shows the element again.
#include "platform/core/world.h"

class can_enable : public platform::Component {
  DM_COMPONENT(can_enable)

  bool is_remove_button = false;

  void on_enable() override { check(); }
  void start() override { check(); }
  // For a button: hides the element once ads are removed.
  void disable_obj();

  void reflect(platform::Fields& f) override { f("is_remove_button", is_remove_button); }
  static void bind(platform::Methods& m) { m("disable_obj", &can_enable::disable_obj); }

 private:
  void check();
};
