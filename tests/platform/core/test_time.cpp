#include <gtest/gtest.h>

#include "platform/core/dispatch.h"
#include "recorder.h"

using namespace platform;

namespace {

struct FixedReader : Component {
  DM_COMPONENT(FixedReader)
  float seen_dt = -1;
  int steps = 0;
  void fixed_update() override {
    seen_dt = world().time().delta_time;
    ++steps;
  }
};

TEST(Time, PhysicsStepsFollowGameTimeAndReadStepLength) {
  test::WorldFixture f;
  auto* r = f.world.create_object("o")->add_component<FixedReader>();
  f.frames(60);  // one second
  EXPECT_NEAR(r->steps, 50, 1);
  EXPECT_FLOAT_EQ(r->seen_dt, 0.02f);
  EXPECT_NEAR(f.world.time().time, 1.0, 1e-4);
  EXPECT_EQ(f.world.time().frame_count, 60u);
  f.world.set_time_scale(0);
  int before = r->steps;
  f.frames(60);
  EXPECT_EQ(r->steps, before) << "no physics steps at time scale 0";
  EXPECT_NEAR(f.world.time().time, 1.0, 1e-4) << "game time stands still";
  EXPECT_NEAR(f.world.time().realtime_since_startup(), 2.0, 1e-4) << "real time goes on";
  EXPECT_FLOAT_EQ(f.world.time().delta_time, 0.0f);
  EXPECT_NEAR(f.world.time().unscaled_delta_time, 1.0f / 60, 1e-6);
  f.world.set_time_scale(2);
  f.frames(30);
  EXPECT_NEAR(r->steps - before, 50, 1);
}

struct PhysicsLike : System {
  int steps = 0;
  void physics_step(World&, float) override { ++steps; }
};
struct NeverMade : System {};

TEST(Time, FrameTimingsAddUpOnlyWhileSet) {
  test::WorldFixture f;
  f.world.create_object("o")->add_component<FixedReader>();
  auto& sys = f.world.system<PhysicsLike>();
  EXPECT_EQ(f.world.system_index<NeverMade>(), -1);
  const int index = f.world.system_index<PhysicsLike>();
  ASSERT_GE(index, 0);
  FrameTimings t;
  f.world.set_frame_timings(&t);
  f.frames(6);  // 0.1 s
  EXPECT_EQ(t.frames, 6);
  EXPECT_EQ(t.physics_steps, sys.steps);
  EXPECT_EQ(t.physics_steps, 5);
  for (double phase : {t.begin_frame, t.starts, t.fixed_updates, t.updates, t.calls, t.late_updates, t.end_of_frame,
                       t.systems[index]})
    EXPECT_GE(phase, 0.0);
  f.world.set_time_scale(0);
  f.frames(3);
  EXPECT_EQ(t.frames, 9);
  EXPECT_EQ(t.physics_steps, 5) << "a stopped game takes no steps";

  f.world.set_frame_timings(nullptr);
  const FrameTimings before = t;
  f.world.set_time_scale(1);
  f.frames(6);
  EXPECT_EQ(t.frames, before.frames);
  EXPECT_EQ(t.physics_steps, before.physics_steps);
  EXPECT_EQ(t.updates, before.updates);
}

TEST(Time, PostedWorkRunsAtTheStartOfTheNextFrame) {
  test::WorldFixture f;
  int ran = 0;
  post_to_main([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  f.frames(1);
  EXPECT_EQ(ran, 1);
}

TEST(Time, FixedClockSteps) {
  FixedClock c(0.5);
  EXPECT_DOUBLE_EQ(c.now(), 0.5);
  EXPECT_DOUBLE_EQ(c.now(), 1.0);
}

}  // namespace
