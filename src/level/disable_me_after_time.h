#pragma once
// Returns a pooled object to its pool a fixed game time after each activation.
#include "platform/core/world.h"

class DisableMeAfterTime : public platform::Component {
  DM_COMPONENT(DisableMeAfterTime)

  int MyPoolIndex = 2;
  float Timer = 1.0f;

  void on_enable() override;
  void on_disable() override;
  void offMe();

  void reflect(platform::Fields& f) override {
    f("MyPoolIndex", MyPoolIndex, platform::FieldRange{0, 255});
    f("Timer", Timer, platform::FieldRange{0, 1e5});
  }
  static void bind(platform::Methods& m) { m("offMe", &DisableMeAfterTime::offMe); }
};
