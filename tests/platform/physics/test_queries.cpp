/*
 * Builds small scenes of boxes and a ball, then checks sphere overlap and raycast results against
 * distances worked out by hand. Both tests query straight after placing objects, without stepping
 * the simulation, and end by passing bad input, which must find nothing and log a message.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/sphere_collider.h"

using namespace platform;

namespace {

class Queries : public physics_test::PhysicsFixture {
 protected:
  // Sorted, so the checks don't depend on the order the query reports colliders in. Entries must
  // not be null.
  std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->game_object().name());
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST_F(Queries, OverlapSphereSeesCollidersInPlayAsTheyStandNow) {
  box("near", {1, 0, 0});
  box("trigger", {0, 1, 0}, {1, 1, 1}, true);
  box("far", {5, 0, 0});
  GameObject* off = box("off", {-1, 0, 0});
  off->set_active(false);
  GameObject* moved = box("moved", {9, 0, 0});
  moved->transform().set_position({0, 0, -1});  // no step since: the query reads transforms

  // The stale null must be gone after the query: it would break the names() call below.
  std::vector<Collider*> out{nullptr};
  EXPECT_EQ(physics.overlap_sphere({0, 0, 0}, 0.6f, out), 3u);
  EXPECT_EQ(names(out), (std::vector<std::string>{"moved", "near", "trigger"}));
  physics.overlap_sphere({0, 0, 0}, 0.6f, out, false);
  EXPECT_EQ(names(out), (std::vector<std::string>{"moved", "near"}));

  ScopedLogCapture log;
  // out still holds two colliders here, so a rejected query must clear it too.
  EXPECT_EQ(physics.overlap_sphere({0, 0, 0}, -1, out), 0u);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.contains("overlap_sphere: needs a finite centre and a radius of 0 or more; found nothing"));
}

TEST_F(Queries, RaycastFindsTheNearest) {
  box("wall", {0, 0, 10}, {4, 4, 1});
  box("mist", {0, 0, 5}, {4, 4, 1}, true);
  GameObject* ball = world.create_object("ball");
  ball->transform().set_position({0, 0, 20});
  ball->add_component<SphereCollider>();

  RaycastHit hit;
  // The direction has length 2, yet distance stays in world units: mist's near face is at 5 - 0.5
  // = 4.5, not 2.25.
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 2}, 100, hit));
  EXPECT_EQ(hit.collider->game_object().name(), "mist");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);

  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  EXPECT_EQ(hit.collider->game_object().name(), "wall");
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

  ASSERT_TRUE(physics.raycast({0, 0, 30}, {0, 0, -1}, 100, hit, false));
  EXPECT_EQ(hit.collider->game_object().name(), "ball");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  // Mist, a trigger, counts here, but its face at 4.5 lies beyond the reach of 4.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4, hit)) << "out of reach";

  ScopedLogCapture log;
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
  EXPECT_TRUE(log.contains("raycast: direction (0, 0, 0) has no length; nothing hit"));
}

}  // namespace
