/*
 * Builds the level's tuning values by laying a JSON file over built-in defaults. load_level_tuning
 * starts from a complete LevelTuning, parses the file and hands the root object to apply_tuning.
 * That function goes through the sections, and the type of each field picks the read overload that
 * checks and converts its value. An absent key leaves its field as it was, so the file need only
 * name what it changes. The weapons list is different: it is replaced as a whole or not at all.
 */
#include "scenes/level_tuning.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace scenes {

using nlohmann::json;

namespace {

// Integers pass as well, 3 becoming 3.0f. The sign is not checked, since fields such as gate_z
// (-0.47 built in) are negative.
void read(const json& j, const char* key, float& out) {
  if (j.contains(key) && j[key].is_number()) out = j[key].get<float>();
}
// Zero, negatives and fractions are ignored too, so pool sizes stay positive: 0, -5 or 12.5 in the
// file leaves pool_enemy at 40.
void read(const json& j, const char* key, int& out) {
  if (j.contains(key) && j[key].is_number_integer() && j[key].get<int>() > 0) out = j[key].get<int>();
}
void read(const json& j, const char* key, platform::Vec3& out) {
  if (j.contains(key) && j[key].is_array() && j[key].size() == 3 && j[key][0].is_number())
    out = {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}
void read(const json& j, const char* key, std::vector<platform::Vec2>& out) {
  if (!j.contains(key) || !j[key].is_array() || j[key].empty()) return;
  // Collects into a separate list and drops malformed entries, so [[1, 2], [3]] yields the one
  // point {1, 2}. When no valid pair is left, the list already in `out` survives.
  std::vector<platform::Vec2> v;
  for (const auto& e : j[key])
    if (e.is_array() && e.size() == 2 && e[0].is_number() && e[1].is_number())
      v.push_back({e[0].get<float>(), e[1].get<float>()});
  if (!v.empty()) out = v;
}
// Unlike the list of pairs, an array here replaces the old values even when it is empty, so a
// weapon can state that an upgrade adds no turrets.
void read(const json& j, const char* key, std::vector<float>& out) {
  if (!j.contains(key) || !j[key].is_array()) return;
  out.clear();
  for (const auto& e : j[key])
    if (e.is_number()) out.push_back(e.get<float>());
}

std::vector<WeaponLook> builtin_weapons() {
  std::vector<WeaponLook> w;
  const platform::Color colors[7] = {{0.2f, 0.55f, 0.95f, 1}, {0.95f, 0.55f, 0.15f, 1}, {0.55f, 0.85f, 0.3f, 1},
                                     {0.85f, 0.3f, 0.85f, 1}, {0.95f, 0.85f, 0.2f, 1},  {0.3f, 0.9f, 0.85f, 1},
                                     {0.9f, 0.25f, 0.25f, 1}};
  // Names run from "Weapon 1" to "Weapon 7". Each weapon has one base turret at the centre, a pair
  // at 0.7 to either side for the first upgrade and a pair at 1.4 for the second.
  for (int i = 0; i < 7; ++i) w.push_back({"Weapon " + std::to_string(i + 1), colors[i], {0}, {-0.7f, 0.7f}, {-1.4f, 1.4f}});
  return w;
}

void apply_tuning(const json& root, LevelTuning& t) {
  if (auto it = root.find("path"); it != root.end() && it->is_object()) {
    read(*it, "width", t.path_width);
    read(*it, "floor_thickness", t.floor_thickness);
    read(*it, "wall_thickness", t.wall_thickness);
    read(*it, "wall_height", t.wall_height);
    read(*it, "spawn_mark", t.spawn_mark);
    read(*it, "look_at_mark", t.look_at_mark);
  }
  if (auto it = root.find("middle_piece"); it != root.end() && it->is_object()) {
    read(*it, "hurdle_size", t.hurdle_size);
    read(*it, "hurdles", t.hurdles);
    if (auto g = it->find("gates"); g != it->end() && g->is_object()) {
      read(*g, "z", t.gate_z);
      read(*g, "width", t.gate_width);
      read(*g, "height", t.gate_height);
      read(*g, "upgrade_x", t.upgrade_x);
      read(*g, "downgrade_x", t.downgrade_x);
    }
    if (auto s = it->find("spawner"); s != it->end() && s->is_object()) {
      read(*s, "position", t.spawner_position);
      read(*s, "spawn_rate", t.spawn_rate);
    }
  }
  if (auto it = root.find("end_piece"); it != root.end() && it->is_object()) {
    read(*it, "length", t.end_length);
    read(*it, "victory_z", t.victory_z);
  }
  if (auto it = root.find("character"); it != root.end() && it->is_object()) {
    read(*it, "walk_speed", t.walk_speed);
    read(*it, "radius", t.character_radius);
    read(*it, "height", t.character_height);
    read(*it, "muzzle_forward", t.muzzle_forward);
    read(*it, "muzzle_height", t.muzzle_height);
  }
  // The list must have exactly seven entries, as many as builtin_weapons supplies; with six or
  // eight the built-in set stays.
  if (auto it = root.find("weapons"); it != root.end() && it->is_array() && it->size() == 7) {
    std::vector<WeaponLook> w;
    for (const auto& e : *it) {
      // Stopping here leaves fewer than seven looks in `w`, so the size check after the loop keeps
      // the current set instead of a partial one.
      if (!e.is_object()) break;
      // Starts blank, not from the built-in weapon at the same index: an entry without "first"
      // gets no turrets for that upgrade.
      WeaponLook look;
      look.name = e.value("name", std::string("Weapon"));
      platform::Vec3 c{0.8f, 0.8f, 0.8f};
      read(e, "color", c);
      look.color = {c.x, c.y, c.z, 1};
      read(e, "turrets", look.turrets);
      read(e, "first", look.first);
      read(e, "second", look.second);
      // A missing or empty list would leave the weapon without a base turret, so it gets one at
      // the centre.
      if (look.turrets.empty()) look.turrets = {0};
      w.push_back(look);
    }
    if (w.size() == 7) t.weapons = w;
  }
  if (auto it = root.find("projectile"); it != root.end() && it->is_object()) {
    read(*it, "speed", t.projectile_speed);
    read(*it, "radius", t.projectile_radius);
  }
  if (auto it = root.find("enemy"); it != root.end() && it->is_object()) {
    read(*it, "radius", t.enemy_radius);
    read(*it, "height", t.enemy_height);
    read(*it, "straight_speed", t.enemy_straight_speed);
    read(*it, "target_offsets", t.target_offsets);
  }
  if (auto it = root.find("effects"); it != root.end() && it->is_object()) {
    read(*it, "death_effect_time", t.death_effect_time);
    read(*it, "muzzle_flash_time", t.muzzle_flash_time);
    read(*it, "sound_emitter_time", t.sound_emitter_time);
  }
  if (auto it = root.find("pool_sizes"); it != root.end() && it->is_object()) {
    read(*it, "projectile", t.pool_projectile);
    read(*it, "enemy", t.pool_enemy);
    read(*it, "death_effect", t.pool_death_effect);
    read(*it, "muzzle_flash", t.pool_muzzle_flash);
    read(*it, "sound_emitter", t.pool_sound_emitter);
  }
  if (auto it = root.find("camera"); it != root.end() && it->is_object()) {
    read(*it, "offset", t.camera_offset);
    read(*it, "look_offset", t.camera_look_offset);
    read(*it, "follow_speed", t.camera_follow_speed);
    read(*it, "field_of_view", t.camera_fov);
  }
}

}  // namespace

LevelTuning load_level_tuning(const std::string& assets_dir) {
  LevelTuning t;
  // LevelTuning has no initialiser for the weapons, so they are filled in before either early
  // return can hand `t` out.
  t.weapons = builtin_weapons();
  const std::string path = assets_dir + "/level_scene.json";
  std::ifstream in(path);
  if (!in) {
    platform::log_warning("Level tuning: cannot read " + path + "; using built-in values");
    return t;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns parse exceptions off: broken text comes back as a discarded value,
  // which the next check catches along with valid JSON whose root is not an object.
  json root = json::parse(ss.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    platform::log_error("Level tuning: " + path + " is not a JSON object; using built-in values");
    return t;
  }
  apply_tuning(root, t);
  return t;
}

}  // namespace scenes
