#include <gtest/gtest.h>

#include <vector>

#include "recorder.h"

using namespace platform;

namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Readers keep what they derived from a world pose (physics shapes) while
// the chain's change mark stays put, so the mark must never come back to a
// value it had: not when moving to a parent that changed less often, not
// when a moved parent is followed by a moved child.
TEST(Transform, ChainChangeMarkNeverRepeats) {
  test::WorldFixture f;
  for (int moves = 0; moves < 12; ++moves) {
    SCOPED_TRACE(moves);
    GameObject* a = f.world.create_object("a");
    for (int i = 0; i < 8; ++i) a->transform().set_position({float(i), 0, 0});
    GameObject* b = f.world.create_object("b");
    for (int i = 0; i < moves; ++i) b->transform().set_position({0, float(i), 0});
    GameObject* c = f.world.create_object("c", a);
    std::vector<uint64_t> seen{c->transform().chain_changes()};
    auto changed = [&] {
      uint64_t now = c->transform().chain_changes();
      for (uint64_t v : seen) EXPECT_NE(now, v);
      seen.push_back(now);
    };
    c->set_parent(b, false);
    changed();
    c->set_parent(a, true);
    changed();
    a->transform().set_position({0, 0, 1});
    changed();
    c->transform().set_local_position({0, 0, 2});
    changed();
    f.world.destroy(a);
    f.world.destroy(b);
  }
}

TEST(Transform, WorldValuesFollowParents) {
  test::WorldFixture f;
  GameObject* p = f.world.create_object("p");
  GameObject* c = f.world.create_object("c", p);
  p->transform().set_local_position({10, 0, 0});
  p->transform().set_local_euler_angles({0, 90, 0});
  p->transform().set_local_scale({2, 2, 2});
  c->transform().set_local_position({0, 0, 1});
  expect_near(c->transform().position(), {12, 0, 0});  // forward of a quarter turn is +x, scaled by 2
  expect_near(c->transform().forward(), {1, 0, 0});
  expect_near(c->transform().lossy_scale(), {2, 2, 2});
  c->transform().set_position({10, 5, 0});
  expect_near(c->transform().local_position(), {0, 2.5f, 0});
  expect_near(p->transform().inverse_transform_point(p->transform().transform_point({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentKeepsWorldPosition) {
  test::WorldFixture f;
  GameObject* a = f.world.create_object("a");
  GameObject* b = f.world.create_object("b");
  b->transform().set_position({5, 0, 5});
  b->transform().set_euler_angles({0, 180, 0});
  a->transform().set_position({1, 2, 3});
  a->set_parent(b);
  expect_near(a->transform().position(), {1, 2, 3});
  a->set_parent(nullptr);
  expect_near(a->transform().position(), {1, 2, 3});
  a->set_parent(b, false);
  expect_near(a->transform().position(), b->transform().transform_point(a->transform().local_position()));
}

TEST(Transform, EulerRoundTripAndMovingAlongOwnAxes) {
  struct Row {
    Vec3 euler;
  };
  for (Row r : {Row{{0, 0, 0}}, Row{{0, 90, 0}}, Row{{30, 45, 0}}, Row{{10, 200, 30}}, Row{{0, 0, 270}}}) {
    Quat q = Quat::euler(r.euler);
    Quat back = Quat::euler(q.euler_angles());
    EXPECT_LT(angle_between(q, back), 0.1f) << r.euler.x << "," << r.euler.y << "," << r.euler.z;
  }
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  o->transform().set_euler_angles({0, 180, 0});
  o->transform().translate({0, 0, 2});
  expect_near(o->transform().position(), {0, 0, -2});
  o->transform().translate({0, 0, 2}, Space::World);
  expect_near(o->transform().position(), {0, 0, 0});
}

TEST(Random, SeededRangesAndRepeatability) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    int x = a.range(50, 150);
    EXPECT_EQ(x, b.range(50, 150));
    EXPECT_GE(x, 50);
    EXPECT_LT(x, 150);
    float y = a.range(-1.0f, 1.0f);
    b.range(-1.0f, 1.0f);
    EXPECT_GE(y, -1.0f);
    EXPECT_LE(y, 1.0f);
  }
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 3), 5);
  // Every value of a small range turns up.
  std::vector<int> seen(4);
  for (int i = 0; i < 400; ++i) seen[a.range(0, 4)]++;
  for (int n : seen) EXPECT_GT(n, 50);
}

}  // namespace
