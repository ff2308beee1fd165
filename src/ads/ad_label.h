#pragma once
// A small marker that labels advertising: shown only online and while the ad
// setting shows house ads fully (above 1).
#include "platform/core/world.h"

class AdLabel : public platform::Component {
  DM_COMPONENT(AdLabel)

  void awake() override { hide_unless_ads_are_on(); }
  void on_enable() override { hide_unless_ads_are_on(); }
  void start() override { hide_unless_ads_are_on(); }

 private:
  void hide_unless_ads_are_on();
};
