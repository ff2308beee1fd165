#pragma once
// Keeps its object level with the followed character along the path (z),
// leaving its sideways and vertical place alone.
#include "platform/core/world.h"

class MoveInForwardWithPlayer : public platform::Component {
  DM_COMPONENT(MoveInForwardWithPlayer)

  platform::Ref<platform::GameObject> target;
  platform::Vec3 NewPos{};

  void update() override;
  void reflect(platform::Fields& f) override {
    f("target", target);
    f("NewPos", NewPos);
  }
};
