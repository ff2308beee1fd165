#pragma once
// Switches its object off Timer seconds of game time after each activation.
#include "platform/core/world.h"

class DisableAfter : public platform::Component {
  DM_COMPONENT(DisableAfter)

  float Timer = 0;

  void on_enable() override;
  void on_disable() override;
  void OffIt();

  void reflect(platform::Fields& f) override { f("Timer", Timer, platform::FieldRange{0, 1e5}); }
  static void bind(platform::Methods& m) { m("OffIt", &DisableAfter::OffIt); }
};
