/*
 * Exercises the camera components in small worlds built inside the tests: which Camera counts as
 * main, projection with the shared Screen size, CameraFollow's easing, and shakes. A shake enters
 * through shake_main, which reaches the rig on the main camera, or through CameraShake's contact
 * and activation callbacks; it adds to the rig's strength and fades as the world steps. The tests
 * that sum strengths do so without stepping the world, so no fading disturbs the exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/camera_follow.h"
#include "platform/render/camera_shake.h"
#include "platform/render/screen.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(Camera, MainIsTheCameraOnTheActiveTaggedObject) {
  World world;
  EXPECT_EQ(Camera::main(world), nullptr);

  // Three near misses, each lacking one condition: being active, having a Camera, or carrying the
  // tag. The lookup must pass over them and still return null.
  GameObject* hidden = world.create_object("hidden");
  hidden->set_tag("MainCamera");
  hidden->add_component<Camera>();
  hidden->set_active(false);
  GameObject* bare = world.create_object("tagged without camera");
  bare->set_tag("MainCamera");
  GameObject* other = world.create_object("untagged");
  other->add_component<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr);

  GameObject* main = world.create_object("main");
  main->set_tag("MainCamera");
  Camera* cam = main->add_component<Camera>();
  EXPECT_EQ(Camera::main(world), cam);
}

TEST(Camera, ProjectsWithTheScreenSize) {
  World world;
  GameObject* o = world.create_object("cam");
  o->transform().set_position({0, 2, -10});
  Camera* cam = o->add_component<Camera>();

  Screen::set_size(800, 600);
  // The point lies straight ahead at the camera's own height, so it lands mid-screen: 800 / 2 =
  // 400 and 600 / 2 = 300.
  Vec3 s = cam->world_to_screen_point({0, 2, 5});
  EXPECT_FLOAT_EQ(s.x, 400);
  EXPECT_FLOAT_EQ(s.y, 300);
  CameraRay ray = cam->screen_point_to_ray({400, 300});
  EXPECT_NEAR(ray.direction.z, 1, 1e-6);

  // The existing camera must pick up a new size without being touched: 1000 / 2 = 500.
  Screen::set_size(1000, 500);
  EXPECT_FLOAT_EQ(cam->world_to_screen_point({0, 2, 5}).x, 500);
  // The size is static and outlives this World, so it is put back for tests that run later in the
  // process.
  Screen::reset();
}

TEST(CameraFollow, ConvergesToTheTargetOffsetAndLooksAtIt) {
  struct Case {
    const char* name;
    bool snap_on_start;
  };
  for (Case c : {Case{"eased from afar", false}, Case{"snapped at start", true}}) {
    SCOPED_TRACE(c.name);
    World world;
    GameObject* target = world.create_object("look at");
    target->transform().set_position({3, 0, 20});
    GameObject* cam = world.create_object("camera");
    auto* rig = cam->add_component<CameraFollow>();
    rig->target = target;
    rig->offset = {0, 5, -10};
    rig->follow_speed = 5;
    rig->snap_on_start = c.snap_on_start;

    world.step(kFrame);
    // Target position plus offset: (3, 0, 20) + (0, 5, -10).
    Vec3 goal{3, 5, 10};
    if (c.snap_on_start) {
      EXPECT_LT(distance(cam->transform().position(), goal), 1e-4f);
    } else {
      // Seen from the origin the goal is sqrt(9 + 25 + 100), about 11.6, away, so the first frame
      // may close no more than about 1.6 of it.
      EXPECT_GT(distance(cam->transform().position(), goal), 10.0f) << "one frame only eases part of the way";
    }
    for (int i = 0; i < 180; ++i) world.step(kFrame);
    EXPECT_LT(distance(cam->transform().position(), goal), 1e-3f);
    Vec3 to_target = (target->transform().position() - cam->transform().position()).normalized();
    EXPECT_LT(distance(cam->transform().forward(), to_target), 1e-4f);

    // It keeps following a moving target.
    target->transform().set_position({3, 0, 60});
    // Four seconds of frames to close a jump of 40; with the target at z = 60 the goal is (3, 5,
    // 50).
    for (int i = 0; i < 240; ++i) world.step(kFrame);
    EXPECT_LT(distance(cam->transform().position(), Vec3{3, 5, 50}), 1e-3f);
  }
}

TEST(CameraFollow, WithoutATargetStaysPut) {
  World world;
  GameObject* cam = world.create_object("camera");
  cam->transform().set_position({1, 2, 3});
  cam->add_component<CameraFollow>();
  for (int i = 0; i < 5; ++i) world.step(kFrame);
  EXPECT_EQ(cam->transform().position(), Vec3(1, 2, 3));
}

// A shake jolts the camera off its eased place, dies away within its
// decay, and leaves the camera exactly where easing alone would have put it
// (a jolt that leaked into the eased place would drift the view for good).
TEST(CameraFollow, AShakeDiesAwayWithoutMovingTheEasedPlace) {
  // Two frame lengths, so that the result does not hang on one step size.
  for (float frame : {kFrame, 0.02f}) {
    SCOPED_TRACE(frame);
    World world;
    GameObject* target = world.create_object("look at");
    GameObject* cam = world.create_object("camera");
    cam->set_tag("MainCamera");
    cam->add_component<Camera>();
    auto* rig = cam->add_component<CameraFollow>();
    rig->target = target;
    // Has the same target and untouched rig settings but no MainCamera tag, so the shake passes it
    // by. Both rigs ease alike, which makes the gap between the two cameras the shake alone.
    GameObject* calm = world.create_object("calm camera");
    auto* calm_rig = calm->add_component<CameraFollow>();
    calm_rig->target = target;
    for (int i = 0; i < 3; ++i) world.step(frame);

    CameraFollow::shake_main(world, 1);
    // Keeps the largest gap over six frames, since a single frame may catch the jolt near zero.
    // The target moves meanwhile, so easing and shaking run together.
    float most = 0;
    for (int i = 0; i < 6; ++i) {
      target->transform().set_position({0, 0, static_cast<float>(i)});
      world.step(frame);
      most = std::max(most, distance(cam->transform().position(), calm->transform().position()));
    }
    EXPECT_GT(most, 0.05f) << "the shake shows";
    // 60 frames last 1 s at kFrame and 1.2 s at 0.02; by then the strength must be exactly zero,
    // not merely small.
    for (int i = 0; i < 60; ++i) world.step(frame);
    EXPECT_EQ(rig->shake_strength(), 0);
    EXPECT_LT(distance(cam->transform().position(), calm->transform().position()), 1e-4f);
    EXPECT_LT(distance(cam->transform().forward(), calm->transform().forward()), 1e-4f);
  }
}

TEST(CameraShake, ContactsOfItsTagAndLaterActivationsShake) {
  World world;
  GameObject* cam = world.create_object("camera");
  cam->set_tag("MainCamera");
  cam->add_component<Camera>();
  auto* rig = cam->add_component<CameraFollow>();
  GameObject* hurdle = world.create_object("hurdle");
  auto* bump = hurdle->add_component<CameraShake>();
  bump->strength = 0.5f;
  bump->on_contact_tag = "Player";
  GameObject* player = world.create_object("player");
  player->set_tag("Player");
  GameObject* bullet = world.create_object("bullet");
  // The callback is called directly, so no physics step is needed. The bullet carries no Player
  // tag and must leave the rig calm.
  bump->on_collision_enter(*bullet);
  EXPECT_EQ(rig->shake_strength(), 0);
  bump->on_collision_enter(*player);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 0.5f);

  // A pooled explosion: made (and switched on) with the pool, then handed out.
  GameObject* boom = world.create_object("boom");
  // Switched off before the component is added, so that strength and flag are set before the first
  // activation. That activation is ignored; the next adds 0.25 to the 0.5 still held, as no frame
  // runs in between.
  boom->set_active(false);
  auto* shake = boom->add_component<CameraShake>();
  shake->strength = 0.25f;
  shake->on_enable_shake = true;
  boom->set_active(true);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 0.5f) << "not when it is made";
  boom->set_active(false);
  boom->set_active(true);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 0.75f);
}

TEST(CameraFollow, ShakesAddUpToACap) {
  World world;
  GameObject* cam = world.create_object("camera");
  cam->set_tag("MainCamera");
  cam->add_component<Camera>();
  auto* rig = cam->add_component<CameraFollow>();
  CameraFollow::shake_main(world, 0.5f);
  CameraFollow::shake_main(world, 0.5f);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 1);
  // Uncapped, the sum would be 1 + 5 = 6; it is held at 1.5.
  for (int i = 0; i < 5; ++i) rig->shake(1);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 1.5f);
  rig->shake(-3);
  EXPECT_FLOAT_EQ(rig->shake_strength(), 1.5f) << "a negative strength does not calm it";
}

}  // namespace
}  // namespace platform
