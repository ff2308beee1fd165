#pragma once
// The ending piece. Completion itself is the character touching the "Victory" object.
#include "platform/core/world.h"

class EndPointInfo : public platform::Component {
  DM_COMPONENT(EndPointInfo)
  platform::Ref<platform::GameObject> CompleteCollider;

  void reflect(platform::Fields& f) override { f("CompleteCollider", CompleteCollider); }
};
