#pragma once
// The level scene "1": the path piece templates, the seven characters, the
// pool with its five kinds, the camera, and the interface panels, wired the
// way the level components expect. Tuning comes from assets/.
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace scenes {

inline constexpr const char* kLevelScene = "1";

void build_level_scene(platform::World& world, const std::string& assets_dir);

// Registers "1" (and the scenes that exist so far) with the World.
void register_game_scenes(platform::World& world, const std::string& assets_dir);

// The names register_game_scenes registers; a run starts in the first.
std::vector<std::string> game_scene_names();

}  // namespace scenes
