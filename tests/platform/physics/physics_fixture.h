#pragma once
// A World with physics, helpers to place boxes and bodies, and a component
// that writes every contact callback into one list so tests can compare who
// was told what, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace physics_test {

using namespace platform;

inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

// Writes "receiver trigger other" / "receiver collision other".
class ContactLog : public Component {
  DM_COMPONENT(ContactLog)
  void on_trigger_enter(GameObject& other) override {
    events().push_back(game_object().name() + " trigger " + other.name());
  }
  void on_collision_enter(GameObject& other) override {
    events().push_back(game_object().name() + " collision " + other.name());
  }
};

using Events = std::vector<std::string>;

class PhysicsFixture : public ::testing::Test {
 protected:
  World world;
  PhysicsSystem& physics = world.system<PhysicsSystem>();

  PhysicsFixture() { events().clear(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1 / 60.f);
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

  // An object with a box collider and a ContactLog.
  GameObject* box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, bool trigger = false,
                  GameObject* parent = nullptr) {
    GameObject* o = world.create_object(name, parent);
    o->transform().set_position(position);
    auto* c = o->add_component<BoxCollider>();
    c->size = size;
    c->is_trigger = trigger;
    o->add_component<ContactLog>();
    return o;
  }
  Rigidbody* body(GameObject* o, bool kinematic = false, bool gravity = true) {
    auto* rb = o->add_component<Rigidbody>();
    rb->is_kinematic = kinematic;
    rb->use_gravity = gravity;
    return rb;
  }
  // The events so far, sorted (for checks that do not care about order), and cleared.
  Events take_sorted() {
    Events e = events();
    std::sort(e.begin(), e.end());
    events().clear();
    return e;
  }
  Events take() {
    Events e = events();
    events().clear();
    return e;
  }
};

}  // namespace physics_test
