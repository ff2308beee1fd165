#pragma once
// The game's scenes are files: assets/scenes/NAME.json is the scene NAME
// (prefabs/ holds the pieces they include).
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace scenes {

inline constexpr const char* kLevelScene = "1";
inline constexpr const char* kBootScene = "boot";
// Where a game starts unless --start-scene says otherwise: consent, first-run
// values and the loading bar, then the level.
inline constexpr const char* kFirstScene = kBootScene;

// The scene names found in assets_dir/scenes, sorted.
std::vector<std::string> scene_names(const std::string& assets_dir);
std::string scene_path(const std::string& assets_dir, const std::string& name);

// Registers every scene file with the World. Each is checked whole before a
// load tears the running scene down; a broken one keeps it and logs the fault.
void register_game_scenes(platform::World& world, const std::string& assets_dir);

}  // namespace scenes
