/*
 * Loads whichever scene is active again by its own name, so no scene name is fixed here.
 */
#include "scenes/scene_reloader.h"

namespace scenes {

void SceneReloader::reload_level() {
  world().set_time_scale(1);
  world().load_scene(world().active_scene_name());
}

}  // namespace scenes
