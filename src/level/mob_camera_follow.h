#pragma once
// Remembers the active character (tagged "Player") as the camera's target.
#include "platform/core/world.h"

class mobCameraFollow : public platform::Component {
  DM_COMPONENT(mobCameraFollow)

  platform::Ref<platform::GameObject> target;

  void start() override { UpdatePlayerTarget(); }
  void UpdatePlayerTarget() { target = world().find_with_tag("Player"); }

  void reflect(platform::Fields& f) override { f("target", target); }
  static void bind(platform::Methods& m) { m("UpdatePlayerTarget", &mobCameraFollow::UpdatePlayerTarget); }
};
