#pragma once
// The optional game-end sound object (tagged "interactive_sound"): turns the
// level manager's end messages into the sound player's own operations on the
// main camera, so they follow the sound volume and mute like every other effect.
#include "platform/core/world.h"

class interactive_sound : public platform::Component {
  DM_COMPONENT(interactive_sound)

  void play_mission_accomplished();
  void play_generic_mission_fail();

  static void bind(platform::Methods& m) {
    m("play_mission_accomplished", &interactive_sound::play_mission_accomplished);
    m("play_generic_mission_fail", &interactive_sound::play_generic_mission_fail);
  }
};
