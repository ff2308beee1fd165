#pragma once
// Scene content for the enemies' target points: keeps its object on the
// active character's ground position (x and z), so the points the enemies
// run to ride along with the squad and a loss means the squad was caught.
#include "platform/core/world.h"

namespace scenes {

class KeepBesidePlayer : public platform::Component {
  DM_COMPONENT(KeepBesidePlayer)
  platform::Ref<platform::GameObject> player;  // found by the "Player" tag

  void late_update() override;
  void reflect(platform::Fields& f) override { f("player", player); }
};

}  // namespace scenes
