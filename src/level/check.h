#pragma once
// Turns its object's animator back on once no house interstitial covers the screen.
#include "platform/core/world.h"
#include "platform/ui/animator.h"

class check : public platform::Component {
  DM_COMPONENT(check)

  platform::Ref<platform::Animator> anim;

  void start() override;
  void update() override;

  void reflect(platform::Fields& f) override { f("anim", anim); }
};
