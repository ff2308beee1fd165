#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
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

// Positions and rotations under a parent at the identity take shortcuts;
// they must give the bits of the full steps, signed zeros included (a -0
// turned into +0 changes a run), and a parent that only looks like the
// identity (a -0 in its position) must take the full steps.
template <class T>
bool same(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
std::string show(Vec3 v) {
  return std::to_string(v.x) + (std::signbit(v.x) ? "(-)" : "") + "," + std::to_string(v.y) +
         (std::signbit(v.y) ? "(-)" : "") + "," + std::to_string(v.z) + (std::signbit(v.z) ? "(-)" : "");
}
// The steps as written out in full, for a parent without a parent.
Vec3 place(const Transform& t, Vec3 p) { return t.local_position() + t.local_rotation() * scale(t.local_scale(), p); }
Vec3 unplace(const Transform& t, Vec3 p) {
  p = t.local_rotation().inverse() * (p - t.local_position());
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return Vec3{div(p.x, t.local_scale().x), div(p.y, t.local_scale().y), div(p.z, t.local_scale().z)};
}

TEST(Transform, ParentsAtTheIdentityGiveTheBitsOfTheFullSteps) {
  const float n0 = -0.0f;
  const Vec3 points[] = {{0, 0, 0}, {n0, 0, n0}, {1, n0, 2}, {-3, 0.5f, n0}, {n0, n0, n0}, {1, 2, 3}};
  const Quat turns[] = {{0, 0, 0, 1}, {n0, n0, n0, 1}, {0, 0.38268343f, 0, 0.9238795f},
                        {n0, 0.38268343f, n0, 0.9238795f}, {0.1f, -0.2f, 0.3f, -0.9273618f}};
  test::WorldFixture f;
  GameObject* fresh = f.world.create_object("fresh");
  GameObject* back = f.world.create_object("back");  // moved, turned and scaled, then back to the identity
  back->transform().set_local_position({1, 2, 3});
  back->transform().set_local_euler_angles({0, 90, 0});
  back->transform().set_local_scale({2, 2, 2});
  back->transform().set_local_position({0, 0, 0});
  back->transform().set_local_rotation({0, 0, 0, 1});
  back->transform().set_local_scale({1, 1, 1});
  GameObject* signed_zero = f.world.create_object("signed zero");
  signed_zero->transform().set_local_position({n0, 0, 0});
  GameObject* turned = f.world.create_object("turned");
  turned->transform().set_local_rotation(turns[2]);
  for (GameObject* parent : {fresh, back, signed_zero, turned}) {
    const Transform& pt = parent->transform();
    GameObject* child = f.world.create_object("child", parent);
    Transform& ct = child->transform();
    for (Vec3 p : points)
      for (Quat q : turns) {
        SCOPED_TRACE(parent->name() + " p=" + show(p) + " q.x sign " + std::to_string(std::signbit(q.x)));
        ct.set_local_position(p);
        ct.set_local_rotation(q);
        const Quat local_q = ct.local_rotation();
        EXPECT_TRUE(same(ct.position(), place(pt, p))) << show(ct.position());
        EXPECT_TRUE(same(ct.rotation(), pt.local_rotation() * local_q));
        EXPECT_TRUE(same(ct.transform_point(p), place(pt, place(ct, p))));
        EXPECT_TRUE(same(pt.inverse_transform_point(p), unplace(pt, p))) << show(pt.inverse_transform_point(p));
        for (Vec3 d : {Vec3{0, 0, 0.5f}, Vec3{n0, 0, 0}, Vec3{0.25f, n0, -1}}) {
          const Vec3 want = unplace(pt, place(pt, p) + (pt.local_rotation() * local_q) * d);
          ct.set_local_position(p);
          ct.translate(d);
          EXPECT_TRUE(same(ct.local_position(), want)) << show(ct.local_position()) << " want " << show(want);
        }
      }
  }
}

// Under holders at the identity, a point with a zero component keeps its
// nonzero components and gets each zero's sign from the full steps' sums of
// zeros: every pattern of signs and zeros, and points that are not finite
// (where the full steps give NaNs), set under a root holder and under a
// holder inside another, and read back through both.
TEST(Transform, ZerosUnderHoldersAtTheIdentityTakeTheFullStepsSigns) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, -0.0f, 1.5f, -2.5f};
  std::vector<Vec3> points;
  for (float x : values)
    for (float y : values)
      for (float z : values) points.push_back({x, y, z});
  for (Vec3 odd : {Vec3{0, inf, 1}, Vec3{-0.0f, nan, 0}, Vec3{-inf, 0, -0.0f}}) points.push_back(odd);
  test::WorldFixture f;
  GameObject* root = f.world.create_object("root holder");
  GameObject* inner = f.world.create_object("inner holder", root);
  GameObject* under_root = f.world.create_object("under root", root);
  GameObject* under_inner = f.world.create_object("under inner", inner);
  auto same_or_nans = [](Vec3 a, Vec3 b) {
    auto one = [](float x, float y) { return std::isnan(x) ? std::isnan(y) : same(x, y); };
    return one(a.x, b.x) && one(a.y, b.y) && one(a.z, b.z);
  };
  for (Vec3 p : points) {
    SCOPED_TRACE("p=" + show(p));
    const Vec3 want = unplace(root->transform(), p);
    EXPECT_TRUE(same_or_nans(root->transform().inverse_transform_point(p), want))
        << show(root->transform().inverse_transform_point(p)) << " want " << show(want);
    under_root->transform().set_position(p);
    EXPECT_TRUE(same_or_nans(under_root->transform().local_position(), want))
        << show(under_root->transform().local_position()) << " want " << show(want);
    const Vec3 want_inner = unplace(inner->transform(), want);
    under_inner->transform().set_position(p);
    EXPECT_TRUE(same_or_nans(under_inner->transform().local_position(), want_inner))
        << show(under_inner->transform().local_position()) << " want " << show(want_inner);
  }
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
