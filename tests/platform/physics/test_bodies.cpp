/*
 * Steps a small world and checks where bodies end up, how move targets, velocities and gravity
 * combine, and which values a body refuses. Runner and Pusher steer their bodies from
 * fixed_update, while other tests set targets and velocities directly between steps. Tests with
 * exact sums call world.step(0.02f) and count each call as one physics step of 0.02 s; those that
 * wait for a body to settle use seconds(), which runs frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"

using namespace platform;
using physics_test::PhysicsFixture;

namespace {

// Moves its body the way the running character does every physics step:
// forward by move_position, sideways by velocity, adding gravity itself.
class Runner : public Component {
  DM_COMPONENT(Runner)
  float walk_speed = 3;
  float steer = 0;  // -1 .. 1
  void fixed_update() override {
    auto* rb = game_object().get_component<Rigidbody>();
    float dt = world().time().fixed_delta_time;
    float g = world().system<PhysicsSystem>().gravity().y;
    rb->move_position(rb->position() + Vec3{0, 0, 1} * dt * walk_speed);
    // With dt = 0.02 the sideways speed is 0.02 * 3 * 70 = 4.2, but the forward part is only 0.06,
    // a small addition to the move target above.
    rb->set_velocity({steer * dt * walk_speed * 70, rb->velocity().y + g * dt, walk_speed * dt});
  }
};

// Sets a fixed velocity every step.
class Pusher : public Component {
  DM_COMPONENT(Pusher)
  Vec3 v{};
  void fixed_update() override {
    auto* rb = game_object().get_component<Rigidbody>();
    Vec3 now = rb->velocity();
    // The vertical speed is read back and kept, so that pushing sideways does not undo gravity or
    // the floor's hold.
    rb->set_velocity({v.x, now.y, v.z});
  }
};

class Bodies : public PhysicsFixture {
 protected:
  // The top face lies at y = 0, so a box of unit height rests with its centre at 0.5.
  GameObject* floor() { return box("floor", {0, -0.5f, 0}, {20, 1, 40}); }
};

TEST_F(Bodies, DynamicBodyRestsOnFloorAndIsHeldByWall) {
  floor();
  box("wall", {2.5f, 1, 0}, {1, 4, 40});
  GameObject* crate = box("crate", {0, 3, 0});
  Rigidbody* rb = body(crate);

  // The crate's underside starts 2.5 above the floor, a fall of about 0.7 s, which leaves over a
  // second to settle.
  seconds(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 1e-3f) << "landed on the floor's top at y = 0";
  EXPECT_NEAR(rb->velocity().y, 0, 1e-4f) << "the floor took the fall speed";

  crate->add_component<Pusher>()->v = {5, 0, 0};
  seconds(2);
  Vec3 p = crate->transform().position();
  EXPECT_NEAR(p.x, 1.5f, 1e-3f) << "stopped against the wall face at x = 2";
  EXPECT_NEAR(p.y, 0.5f, 1e-3f) << "still on the floor";
  EXPECT_NEAR(rb->velocity().x, 0, 1e-4f) << "velocity into the wall is cancelled";
}

// The character's own pattern, across a floor made of several pieces: it
// runs forward at full speed without catching on the seams and steers by
// its sideways velocity.
TEST_F(Bodies, CharacterMovesByTargetPlusVelocityOverSeamedFloor) {
  // Six pieces, each 2 long, cover z = 0 to 12, with seams at 2, 4, 6, 8 and 10.
  for (int k = 0; k < 6; ++k) box("piece" + std::to_string(k), {0, -0.5f, 1.0f + 2.0f * k}, {40, 1, 2});
  GameObject* hero = box("hero", {0, 0.5f, 0.5f});
  Rigidbody* rb = body(hero);
  auto* run = hero->add_component<Runner>();
  run->steer = 1;

  const int steps = 150;  // 3 s
  for (int i = 0; i < steps; ++i) world.step(0.02f);
  const float dt = 0.02f;
  Vec3 p = hero->transform().position();
  // Each step adds 0.06 from the target and 0.0012 from the velocity, so 150 steps add 9.18 and
  // the hero ends at z = 9.68, past four seams and still on the floor.
  EXPECT_NEAR(p.z, 0.5f + steps * (3 * dt + 3 * dt * dt), 1e-3f) << "move target plus velocity * dt each step";
  EXPECT_NEAR(p.x, steps * 3 * dt * 70 * dt, 1e-3f) << "4.2 units per second sideways";
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
}

TEST_F(Bodies, KinematicFollowsMoveExactlyAndPushesDynamic) {
  GameObject* lift = box("lift", {0, 0, 0});
  Rigidbody* k = body(lift, true);
  GameObject* crate = box("crate", {1.2f, 0, 0});
  // Gravity is off because nothing lies beneath the crate; only the lift may move it.
  body(crate, false, false);
  box("post", {0, 0, 0.8f});  // static, overlapping the lift: a kinematic body is never pushed

  for (int i = 1; i <= 20; ++i) {
    k->move_position({0.05f * i, 0, 0});
    world.step(0.02f);
    EXPECT_NEAR(lift->transform().position().x, 0.05f * i, 1e-6f);
    EXPECT_NEAR(lift->transform().position().y, 0, 1e-6f) << "no gravity on a kinematic body";
  }
  // The lift ends at x = 1 with its face at 1.5, and half the crate's width puts its centre at 2.
  // The gap at the start was 0.2, so the first few moves touch nothing.
  EXPECT_NEAR(crate->transform().position().x, 2.0f, 1e-3f) << "pushed ahead of the lift's face";
  EXPECT_NEAR(lift->transform().position().z, 0, 1e-6f);
}

TEST_F(Bodies, GravityIsTheWorldsAndCanChange) {
  EXPECT_EQ(physics.gravity(), (Vec3{0, -9.81f, 0}));
  GameObject* ball = box("ball", {0, 100, 0});
  Rigidbody* rb = body(ball);
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-4f);

  physics.set_gravity({0, -15, 0});
  // Clearing the speed gained under the old gravity lets the sums below start from zero.
  rb->set_velocity({});
  float y0 = ball->transform().position().y;
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  EXPECT_NEAR(rb->velocity().y, -15 * 0.2f, 1e-4f);
  // Semi-implicit steps: sum over k of k * g * dt * dt.
  EXPECT_NEAR(ball->transform().position().y, y0 - 15 * 0.02f * 0.02f * 55, 1e-3f);

  rb->use_gravity = false;
  rb->set_velocity({});
  for (int i = 0; i < 10; ++i) world.step(0.02f);
  EXPECT_EQ(rb->velocity(), Vec3{});

  ScopedLogCapture log;
  // One bad component refuses the whole vector, and the gravity set earlier stays.
  physics.set_gravity({0, std::nanf(""), 0});
  EXPECT_EQ(physics.gravity(), (Vec3{0, -15, 0}));
  EXPECT_TRUE(log.contains("Physics gravity must be finite; keeping (0, -15, 0)"));
}

TEST_F(Bodies, NothingMovesAtTimeScaleZero) {
  GameObject* ball = box("ball", {0, 10, 0});
  Rigidbody* rb = body(ball);
  rb->set_velocity({1, 0, 0});
  world.set_time_scale(0);
  seconds(1);
  // Compared exactly, with no tolerance: sixty frames at scale zero must neither move the ball nor
  // add gravity to its velocity.
  EXPECT_EQ(ball->transform().position(), (Vec3{0, 10, 0}));
  EXPECT_EQ(rb->velocity(), (Vec3{1, 0, 0}));
}

TEST_F(Bodies, MoveTargetIsForgottenWhenDisabledAndBadValuesAreRefused) {
  GameObject* o = box("o", {0, 0, 0});
  Rigidbody* rb = body(o, true);
  // This target is still pending when the object is switched off. If it outlived that, the next
  // step would carry the body to x = 5 instead of leaving it at 1.
  rb->move_position({5, 0, 0});
  o->set_active(false);
  o->transform().set_position({1, 0, 0});  // a pool placing it anew
  o->set_active(true);
  world.step(0.02f);
  EXPECT_EQ(o->transform().position(), (Vec3{1, 0, 0}));

  ScopedLogCapture log;
  rb->move_position({std::nanf(""), 0, 0});
  rb->set_velocity({0, INFINITY, 0});
  world.step(0.02f);
  // A refused value leaves the earlier state in place, so the body stays at x = 1 with zero
  // velocity after a full step.
  EXPECT_EQ(o->transform().position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(rb->velocity(), Vec3{});
  EXPECT_TRUE(log.contains("Rigidbody on \"o\": move_position target is not finite; ignored"));
  EXPECT_TRUE(log.contains("Rigidbody on \"o\": velocity is not finite; ignored"));
}

}  // namespace
