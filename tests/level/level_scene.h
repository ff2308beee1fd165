/*
 * Builds a small path and the objects that use it, so a test can drive the level code without a
 * full scene. make_pieces makes the three piece templates, entry describes one level, and
 * make_level ties pieces and levels to a new generator, player and look-at point. The structs
 * handed back hold plain pointers, good only while the world that made the objects lives.
 */
#pragma once
// Small path pieces and the level wiring (LevelsInfo + PathGenerator) for
// tests of the path and the start flow.
#include <string>
#include <vector>

#include "fixture.h"
#include "level/end_point_info.h"
#include "level/levels_info.h"
#include "level/middle_path_info.h"
#include "level/path_generator.h"
#include "level/starting_point_info.h"

namespace test {

struct PathPieces {
  platform::GameObject* start = nullptr;
  platform::GameObject* middle = nullptr;
  platform::GameObject* end = nullptr;
};

// Local place of the spawn and look-at marks inside the starting piece.
inline constexpr platform::Vec3 kSpawnMark{0.1f, 0.02f, -0.3f};
inline constexpr platform::Vec3 kLookMark{0, 0.2f, -0.6f};

// The marks are children of the start template, so their places are local to it. With hurdles at 0
// the middle piece keeps an empty MyHurdles.
inline PathPieces make_pieces(platform::World& w, int hurdles) {
  PathPieces p;
  p.start = w.create_template("Start");
  auto* spawn = w.create_object("Spawn", p.start);
  spawn->transform().set_local_position(kSpawnMark);
  spawn->transform().set_local_euler_angles({0, 30, 0});
  auto* look = w.create_object("LookAt", p.start);
  look->transform().set_local_position(kLookMark);
  auto* marks = p.start->add_component<StartingPointInfo>();
  marks->PlayerSpawningPoint = spawn;
  marks->CameraLookAtPointGizmo = look;

  p.middle = w.create_template("Middle");
  auto* info = p.middle->add_component<MiddlePathInfo>();
  for (int i = 0; i < hurdles; ++i) info->MyHurdles.push_back(w.create_object("Hurdle" + std::to_string(i), p.middle));

  p.end = w.create_template("End");
  auto* done = w.create_object("Complete", p.end);
  done->set_tag("Victory");
  p.end->add_component<EndPointInfo>()->CompleteCollider = done;
  return p;
}

// The list's length sets how many middle pieces the level has: entry({50, 50}) asks for two.
inline MyLevelInfo entry(std::vector<float> percentages, float speed = 3.5f) {
  MyLevelInfo e;
  for (float p : percentages) e.NumberOfMiddlePathsToSpawn.push_back(MiddlePathHurdleinfo{p});
  e.MyEnemySpeed = speed;
  return e;
}

// LevelsInfo, PathGenerator, the player and the look-at point, wired together.
struct LevelWiring {
  LevelsInfo* levels = nullptr;
  PathGenerator* generator = nullptr;
  platform::GameObject* player = nullptr;
  platform::GameObject* look_at = nullptr;
};

// Generator and LevelsInfo point at each other, so the last link waits until both exist. No frame
// is stepped here, so the wiring is complete before the caller's first one.
inline LevelWiring make_level(platform::World& w, const PathPieces& pieces, std::vector<MyLevelInfo> catalogue,
                              float generator_z = 0) {
  LevelWiring l;
  auto* gen_obj = w.create_object("PathGenerator");
  gen_obj->transform().set_position({0, 0, generator_z});
  l.generator = gen_obj->add_component<PathGenerator>();
  l.generator->MyStartingObj = pieces.start;
  l.generator->MyMiddlePath = pieces.middle;
  l.generator->MyEndingObj = pieces.end;
  l.player = w.create_object("Player");
  l.look_at = w.create_object("LookAtPoint");
  l.levels = w.create_object("Levels")->add_component<LevelsInfo>();
  l.levels->MyPathGenerator = l.generator;
  l.levels->MyPlayer = l.player;
  l.levels->MyLookAtPoint = l.look_at;
  l.levels->MyLevels = std::move(catalogue);
  l.generator->LevelInfoScript = l.levels;
  return l;
}

// Counts direct children by their own flag; an active child of an inactive parent still counts.
inline int active_children(const platform::GameObject& o) {
  int n = 0;
  for (auto* c : o.children()) n += c->active_self() ? 1 : 0;
  return n;
}

}  // namespace test
