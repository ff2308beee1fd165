#pragma once
// Buttons on the level's result panels: reload the level scene, which plays
// the level stored under "levels_unlocked". Leaving a stopped level puts the
// time scale back to 1 first.
#include "platform/core/world.h"

namespace scenes {

class SceneReloader : public platform::Component {
  DM_COMPONENT(SceneReloader)
  void reload_level();
  static void bind(platform::Methods& m) { m("reload_level", &SceneReloader::reload_level); }
};

}  // namespace scenes
