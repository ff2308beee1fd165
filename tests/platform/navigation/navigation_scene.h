#pragma once
// A small level for navigation tests: a World, a root object carrying the
// NavigationSurface, boxes under it, and agents on their own objects.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/box_collider.h"

namespace nav_test {

using namespace platform;

constexpr float kFrame = 1 / 60.f;

// Flat distance: the mesh sits a hair above the floor boxes.
inline float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationScene : public ::testing::Test {
 protected:
  NavigationScene() {
    level = world.create_object("Level");
    surface = level->add_component<NavigationSurface>();
  }

  GameObject* add_box(Vec3 center, Vec3 size, GameObject* parent = nullptr, const char* name = "box") {
    GameObject* o = world.create_object(name, parent ? parent : level);
    o->transform().set_position(center);
    o->add_component<BoxCollider>()->size = size;
    return o;
  }
  // A floor whose top is at y = 0.
  GameObject* add_floor(float width, float length, Vec3 at = {}) {
    return add_box(at + Vec3{0, -0.5f, 0}, {width, 1, length}, nullptr, "floor");
  }
  NavigationAgent* add_agent(Vec3 at, const char* name = "enemy") {
    GameObject* o = world.create_object(name);
    o->transform().set_position(at);
    return o->add_component<NavigationAgent>();
  }
  void build() {
    surface->build_mesh();
    ASSERT_TRUE(surface->has_mesh());
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  Vec3 pos(const NavigationAgent* a) const { return a->game_object().transform().position(); }
  // Log lines containing part.
  int logged(std::string_view part) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }

  ScopedLogCapture log;
  World world;
  GameObject* level = nullptr;
  NavigationSurface* surface = nullptr;
};

}  // namespace nav_test
