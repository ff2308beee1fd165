/*
 * Checks the world-space boxes, spheres and capsules that colliders derive from their settings and
 * from the transforms above them. Most tests build a small object chain in the fixture's world,
 * ask the collider for its shape directly and compare it with numbers worked out by hand or from
 * the transform. The tests for bad settings and non-finite poses also step the world inside a log
 * capture, because they check what is logged and which contacts still arrive.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

using namespace platform;

namespace {

// The absolute tolerance of 1e-4 absorbs float rounding from chained rotations. EXPECT rather than
// ASSERT lets all three components report, each labelled with what.
void expect_vec(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class ColliderShapes : public physics_test::PhysicsFixture {};

// The world box follows the whole parent chain: position, rotation and scale.
TEST_F(ColliderShapes, BoxFollowsParentRotationAndScale) {
  GameObject* parent = world.create_object("piece");
  parent->transform().set_position({0, 0, 10});
  parent->transform().set_rotation(Quat::euler(0, 90, 0));
  parent->transform().set_local_scale({2, 1, 1});
  GameObject* child = world.create_object("wall", parent);
  child->transform().set_local_position({1, 0, 0});
  child->transform().set_local_scale({1, 1, 2});
  auto* c = child->add_component<BoxCollider>();
  c->center = {0, 0, 0.5f};
  c->size = {1, 2, 3};

  // The quarter turn sends own x to world -z and own z to world +x. The child's origin is 1 * 2
  // along the parent's x, so it lands at (0, 0, 8); the box centre adds 0.5 * 2 along own z,
  // giving (1, 0, 8).
  OrientedBox b = c->world_box();
  expect_vec(b.center, {1, 0, 8}, "centre");
  // Half of size times the combined scale: 1 * 2 / 2, 2 * 1 / 2 and 3 * 2 / 2. These stay in the
  // box's own axes, so the 3 belongs to own z.
  expect_vec(b.half_extents, {1, 1, 3}, "half extents");
  expect_vec(b.axis(0), {0, 0, -1}, "own x axis");
  auto corners = b.corners();
  // In world axes the half diagonal is (3, 1, -1): own z contributes 3 along x, and own x
  // contributes -1 along z. Corner 0 takes the minus side on each own axis, and corner 1 differs
  // from it only in own x.
  expect_vec(corners[0], Vec3{1, 0, 8} - Vec3{3, 1, -1}, "corner -x -y -z");
  expect_vec(corners[7], Vec3{1, 0, 8} + Vec3{3, 1, -1}, "corner +x +y +z");
  expect_vec(corners[1], Vec3{1, 0, 8} + b.rotation * Vec3{1, -1, -3}, "corner +x -y -z");
  Aabb bounds = b.bounds();
  expect_vec(bounds.min, {-2, -1, 7}, "bounds min");
  expect_vec(bounds.max, {4, 1, 9}, "bounds max");
}

TEST_F(ColliderShapes, SphereAndCapsuleScale) {
  GameObject* o = world.create_object("o");
  o->transform().set_position({5, 0, 0});
  o->transform().set_local_scale({2, 1, 3});
  auto* s = o->add_component<SphereCollider>();
  // The default radius 0.5 times the z scale of 3; a sphere cannot stretch, so one factor has to
  // stand for all axes.
  EXPECT_NEAR(s->world_sphere().radius, 1.5f, 1e-6f) << "largest scale component";

  auto* cap = o->add_component<CapsuleCollider>();
  cap->direction = 0;
  CapsuleShape c = cap->world_capsule();
  // Height 2 * 2 = 4 along x, radius 0.5 * 3 = 1.5: segment half length 0.5.
  EXPECT_NEAR(c.radius, 1.5f, 1e-6f);
  expect_vec(c.a, {4.5f, 0, 0}, "end a");
  expect_vec(c.b, {5.5f, 0, 0}, "end b");

  // World height is 1 * 2 = 2 against a diameter of 3, so the half length 1 - 1.5 is held at zero
  // instead of swapping the ends.
  cap->height = 1;  // shorter than twice the radius: a sphere
  c = cap->world_capsule();
  expect_vec(c.a, c.b, "collapsed to a point");
}

TEST_F(ColliderShapes, UnusableSettingsAreLoggedAndWorkedAround) {
  ScopedLogCapture log;
  GameObject* o = world.create_object("odd");
  auto* b = o->add_component<BoxCollider>();
  b->size = {-2, 1, 1};
  world.step(0.02f);
  EXPECT_TRUE(log.contains("BoxCollider on \"odd\" has a negative size; using its absolute value"));
  EXPECT_NEAR(b->world_box().half_extents.x, 1, 1e-6f);

  auto* cap = o->add_component<CapsuleCollider>();
  cap->direction = 5;
  // Two steps, so that a warning repeated per step would raise the count above 1.
  world.step(0.02f);
  world.step(0.02f);
  EXPECT_EQ(log.count("CapsuleCollider on \"odd\" has direction 5 (0 x, 1 y, 2 z); using y"), 1)
      << "once per enable, not every step";
  EXPECT_TRUE(log.contains("CapsuleCollider on \"odd\" has direction 5 (0 x, 1 y, 2 z); using y"));
  CapsuleShape c = cap->world_capsule();
  // With the fallback to y, the default height 2 and radius 0.5 leave ends 2 - 2 * 0.5 = 1 apart.
  EXPECT_NEAR(c.b.y - c.a.y, 1, 1e-5f);
}

// A collider whose transform went bad sits out (logged once) and the rest goes on.
TEST_F(ColliderShapes, NonFiniteShapeSitsOutWithOneWarning) {
  ScopedLogCapture log;
  GameObject* gate = box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* bad = box("bad", {0, 0, 0});
  // Set before the first step, so the overlap with the gate at the origin is never seen.
  bad->transform().set_position({std::nanf(""), 0, 0});
  box("good", {0.2f, 0, 0});
  seconds(0.5f);
  EXPECT_EQ(log.count("BoxCollider on \"bad\" has a non-finite position or size; it takes no part in physics "
                      "until that is fixed"),
            1);
  // A gate and bad pair would show up here if the NaN collider still took part.
  EXPECT_EQ(take_sorted(), (physics_test::Events{"gate trigger good", "good trigger gate"}));
  (void)gate;
}

}  // namespace

namespace {

// Colliders read their pose in one walk up the parents, with short cuts for
// plain holders and for upright capsules turned about the up axis; the result
// must be what the transform's own rotation, lossy scale and transform_point
// give, through plain and turned, scaled parents, upright and tilted.
TEST_F(ColliderShapes, ShapesMatchTheTransformThroughAnyParentChain) {
  // The holder fields place the parent, euler turns the collider's own object, and direction picks
  // the capsule's axis: 0 x, 1 y, 2 z.
  struct Pose {
    const char* name;
    Vec3 holder_position, holder_euler, holder_scale;
    Vec3 euler;
    int direction;
  };
  const Pose poses[] = {
      {"in a pool, facing along z", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1},
      {"in a pool, turned about up", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 137, 0}, 1},
      {"in a moved holder, turned", {3, -1, 40}, {0, 0, 0}, {1, 1, 1}, {0, 250, 0}, 1},
      {"tilted", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {20, 30, 0}, 1},
      {"rolled", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 15}, 1},
      {"along x, turned", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 45, 0}, 0},
      {"under a turned holder", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {0, 10, 0}, 1},
      {"under a scaled holder", {1, 2, 3}, {0, 0, 0}, {2, 0.5f, 1}, {0, 10, 0}, 1},
      {"under a tipped, scaled holder", {1, 2, 3}, {90, 0, 0}, {1, 3, 1}, {0, 0, 0}, 2},
  };
  for (const Pose& p : poses)
  for (const Vec3 centre : {Vec3{0.1f, 0.75f, 0.2f}, Vec3{0, 0.75f, 0}}) {  // off and on the up axis
    SCOPED_TRACE(std::string(p.name) + (centre.x == 0 ? ", centred" : ""));
    GameObject* root = world.create_object("level");
    GameObject* holder = world.create_object("holder", root);
    holder->transform().set_local_position(p.holder_position);
    holder->transform().set_local_rotation(Quat::euler(p.holder_euler));
    holder->transform().set_local_scale(p.holder_scale);
    GameObject* o = world.create_object("enemy", holder);
    // Off the holder's origin, so a turned or scaled holder moves the object as well as reshaping
    // it.
    o->transform().set_local_position({0.5f, 0, -2});
    o->transform().set_local_rotation(Quat::euler(p.euler));
    auto* cap = o->add_component<CapsuleCollider>();
    cap->center = centre;
    cap->radius = 0.4f;
    cap->height = 1.5f;
    cap->direction = p.direction;
    auto* sphere = o->add_component<SphereCollider>();
    sphere->center = centre * 0.5f;

    const Transform& t = o->transform();
    const Vec3 s = t.lossy_scale();
    const float along = std::abs(axis_value(s, p.direction));
    // The modulo picks the two axes other than direction, for example 0 and 1 when direction is 2.
    const float across =
        std::max(std::abs(axis_value(s, (p.direction + 1) % 3)), std::abs(axis_value(s, (p.direction + 2) % 3)));
    // Unscaled, r is 0.4 and half is 0.75 - 0.4 = 0.35. Under the {2, 0.5, 1} holder along y, r is
    // 0.8 and 0.375 - 0.8 clamps to 0, so both ends must meet at the centre.
    const float r = 0.4f * across, half = std::max(0.0f, 1.5f * along * 0.5f - r);
    Vec3 local_axis{};
    (p.direction == 0 ? local_axis.x : p.direction == 1 ? local_axis.y : local_axis.z) = 1;
    const Vec3 axis = t.rotation() * local_axis, c = t.transform_point(cap->center);
    const CapsuleShape got = cap->world_capsule();
    expect_vec(got.a, c - axis * half, "end a");
    expect_vec(got.b, c + axis * half, "end b");
    EXPECT_NEAR(got.radius, r, 1e-6f);
    expect_vec(sphere->world_sphere().center, t.transform_point(sphere->center), "sphere centre");
    // What physics writes over a moving collider's last shape is the same.
    ColliderShape written = ColliderShape::of(OrientedBox{});
    // The target starts out as a box, so the write has to change its kind as well as fill in the
    // capsule; the ASSERT guards the capsule reads that follow.
    cap->write_world_shape(written);
    ASSERT_EQ(written.kind, ShapeKind::Capsule);
    expect_vec(written.capsule.a, got.a, "written end a");
    expect_vec(written.capsule.b, got.b, "written end b");
    // Destroying the root takes holder and enemy with it, and the frame lets that take effect
    // before the next pose builds its own chain.
    world.destroy(root);
    frames(1);
  }
}

}  // namespace
