#include "level/levels_info.h"

#include <algorithm>
#include <string>

#include "level/path_generator.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation_surface.h"
#include "state/game_manager.h"

int LevelsInfo::EntryForLevel(int level) {
  const int C = static_cast<int>(MyLevels.size());
  if (level < 0) {
    platform::log_warning("Level number " + std::to_string(level) + " is below 0; playing entry 0");
    return 0;
  }
  if (level <= C - 1) return level;
  // A catalogue too short to have a sixth entry replays its last one.
  const int first = std::min(kFirstReplayedEntry, C - 1);
  return world().random().range(first, C);
}

void LevelsInfo::CreatePath() {
  const int level = GameManager::level_no;
  platform::log_info("level no  " + std::to_string(level));
  if (MyLevels.empty()) {
    platform::log_error("The level catalogue is empty; no path is built");
    return;
  }
  if (PathGenerator* gen = MyPathGenerator.get()) gen->GeneratePath(MyLevels[EntryForLevel(level)]);
}

void LevelsInfo::PathGeneratedDoNextThings() {
  PathGenerator* gen = MyPathGenerator.get();
  if (!gen) return;
  auto place_on = [](platform::GameObject* obj, platform::GameObject* mark) {
    if (!obj || !mark) return;
    obj->transform().set_position(mark->transform().position());
    obj->transform().set_rotation(mark->transform().rotation());
  };
  place_on(MyPlayer.get(), gen->MyPlayerSpawnPoint.get());
  place_on(MyLookAtPoint.get(), gen->MyLookAtObj.get());
  build_navigation_mesh();
}

// The enemies run over a mesh built from the pieces just laid out. The
// surface builds from the objects under its own object, and the path is a
// root of its own, so the path stands under this object for the build only.
void LevelsInfo::build_navigation_mesh() {
  auto* surface = game_object().get_component<platform::NavigationSurface>();
  if (!surface) {
    platform::log_warning("LevelsInfo has no navigation surface; enemies will have no mesh to run on");
    return;
  }
  PathGenerator* gen = MyPathGenerator.get();
  platform::GameObject* path = gen ? gen->MyPath.get() : nullptr;
  bool inside = false;
  for (platform::GameObject* p = path; p && !inside; p = p->parent()) inside = p == &game_object();
  platform::GameObject* old_parent = path ? path->parent() : nullptr;
  if (path && !inside) path->set_parent(&game_object(), true);
  surface->build_mesh();
  if (path && !inside) path->set_parent(old_parent, true);
}

void LevelsInfo::reflect(platform::Fields& f) {
  f("MyPlayerPoints", MyPlayerPoints);
  f("MyPathGenerator", MyPathGenerator);
  f("MyPlayer", MyPlayer);
  f("MyLookAtPoint", MyLookAtPoint);
  f("MyLevels", MyLevels);
}
