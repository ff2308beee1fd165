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
    f("MyPoolIndex", MyPoolIndex);
    f("Timer", Timer);
  }
  static void bind(platform::Methods& m) { m("offMe", &DisableMeAfterTime::offMe); }
};
