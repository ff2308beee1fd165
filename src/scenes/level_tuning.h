#pragma once
// Tuning numbers of the level scene, read from assets/level_scene.json. A
// missing or broken file is logged and the built-in values are used, so the
// level always builds.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace scenes {

struct WeaponLook {
  std::string name;
  platform::Color color;
  std::vector<float> turrets;  // sideways offsets of the base turrets
  std::vector<float> first;    // turrets switched on by the first upgrade
  std::vector<float> second;   // ... and by the second
};

struct LevelTuning {
  // Path pieces, unscaled units.
  float path_width = 0.5f, floor_thickness = 0.05f, wall_thickness = 0.025f, wall_height = 0.1f;
  platform::Vec3 spawn_mark{0, 0, -0.1f}, look_at_mark{0, 0, -0.25f};
  platform::Vec3 hurdle_size{0.09f, 0.06f, 0.04f};
  std::vector<platform::Vec2> hurdles{{-0.15f, -0.22f}, {0, -0.3f}, {0.15f, -0.22f}, {-0.12f, -0.62f}, {0.12f, -0.62f}, {0, -0.74f}};
  float gate_z = -0.47f, gate_width = 0.18f, gate_height = 0.1f, upgrade_x = -0.12f, downgrade_x = 0.12f;
  platform::Vec3 spawner_position{0, 0, -0.86f};
  float spawn_rate = 1.4f;
  float end_length = 0.6f, victory_z = -0.45f;
  // World units.
  float walk_speed = 3, character_radius = 0.45f, character_height = 1.6f, muzzle_forward = 0.75f,
        muzzle_height = 0.8f;
  std::vector<WeaponLook> weapons;
  float projectile_speed = 14, projectile_radius = 0.18f;
  float enemy_radius = 0.4f, enemy_height = 1.5f, enemy_straight_speed = 10;
  std::vector<platform::Vec2> target_offsets{{-3, -1}, {0, -1}, {3, -1}};
  float death_effect_time = 1, muzzle_flash_time = 0.08f, sound_emitter_time = 1.2f;
  int pool_projectile = 80, pool_enemy = 40, pool_death_effect = 24, pool_muzzle_flash = 16, pool_sound_emitter = 48;
  platform::Vec3 camera_offset{0, 9.5f, -10.5f}, camera_look_offset{0, 0, 4};
  float camera_follow_speed = 6, camera_fov = 60;
};

// Reads dir/level_scene.json over the built-in values.
LevelTuning load_level_tuning(const std::string& assets_dir);

}  // namespace scenes
