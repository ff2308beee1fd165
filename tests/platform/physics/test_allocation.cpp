// Counts heap allocations made inside physics steps once the scene is warm.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/sphere_collider.h"
#include "support/alloc_counter.h"

using test_support::CountAllocations;
using test_support::g_allocations;
using test_support::g_counting;

using namespace platform;

namespace {

// The callbacks only raise an int, so contacts reported during counted steps add no allocations of
// their own; ContactLog would build strings here.
class Counter : public Component {
  DM_COMPONENT(Counter)
  int hits = 0;
  void on_trigger_enter(GameObject&) override { ++hits; }
  void on_collision_enter(GameObject&) override { ++hits; }
};

class Allocation : public physics_test::PhysicsFixture {};

TEST_F(Allocation, PhysicsStepsAllocateNothingOnceWarm) {
  GameObject* floor = world.create_object("floor");
  floor->transform().set_position({0, -0.5f, 0});
  floor->add_component<BoxCollider>()->size = {40, 1, 200};
  std::vector<Rigidbody*> movers;
  std::vector<GameObject*> pooled;
  for (int i = 0; i < 200; ++i) {
    GameObject* o = world.create_object("c" + std::to_string(i));
    o->transform().set_position({float(i % 10) * 3 - 15, 0.5f, float(i / 10) * 3});
    if (i % 4 == 0) {
      auto* s = o->add_component<SphereCollider>();
      s->is_trigger = true;
      pooled.push_back(o);
    } else {
      o->add_component<BoxCollider>();
    }
    // Every fifth object gets a body, 40 in all: kinematic at 0, 10, 20 and so on, dynamic at 5,
    // 15, 25. The dynamic ones are all boxes, since their odd indices never meet i % 4 == 0.
    if (i % 5 == 0) movers.push_back(body(o, i % 10 == 0));
    o->add_component<Counter>();
  }

  int total_hits = 0;
  auto run = [&](int steps, bool count) {
    for (int s = 0; s < steps; ++s) {
      float z = float(s % 40) * 0.1f;
      for (Rigidbody* rb : movers) {
        Vec3 p = rb->position();
        // Targets go 0.1 forward for 40 steps and back for 40, so a run of 400 steps is five full
        // cycles.
        rb->move_position({p.x, p.y, p.z + (s % 80 < 40 ? 0.1f : -0.1f)});
        rb->set_velocity({0, rb->velocity().y, 0});
      }
      // Pooled objects going out and coming back, as projectiles do.
      GameObject* o = pooled[s % pooled.size()];
      o->set_active(false);
      o->transform().set_position({o->transform().position().x, 0.5f, z});
      o->set_active(true);
      // Counting covers the physics step alone; switching and moving the pooled object above may
      // allocate freely.
      g_counting = count;
      physics.physics_step(world, 0.02f);
      g_counting = false;
    }
  };
  // An uncounted run of the same 400 steps comes first, so that storage which grows on first use
  // has its size before the counter is reset.
  run(400, false);
  g_allocations = 0;
  run(400, true);
  for (GameObject* o : pooled) total_hits += o->get_component<Counter>()->hits;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(total_hits, 0) << "the run did produce contacts";
}

}  // namespace
