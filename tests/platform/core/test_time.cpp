/*
 * Checks how the world turns frames into game time, physics steps and callbacks, using small
 * components and systems that count what reaches them. Fixture frames last 1/60 s and physics
 * steps 0.02 s of game time, so one second gives about 50 steps. The larger tests run frames,
 * change the time scale, the timings target or the pause state, run more frames and compare how
 * far the counters moved. Two short ones cover posted work and a clock that advances when read.
 */
#include <gtest/gtest.h>

#include "platform/core/dispatch.h"
#include "recorder.h"

using namespace platform;

namespace {

struct FixedReader : Component {
  DM_COMPONENT(FixedReader)
  float seen_dt = -1;
  int steps = 0;
  // Inside a step delta_time is the step length, 0.02, not the frame's 1/60.
  void fixed_update() override {
    seen_dt = world().time().delta_time;
    ++steps;
  }
};

TEST(Time, PhysicsStepsFollowGameTimeAndReadStepLength) {
  test::WorldFixture f;
  auto* r = f.world.create_object("o")->add_component<FixedReader>();
  f.frames(60);  // one second
  // One step of slack allows for rounding where a step falls close to the last frame's end.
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
  // 30 frames are 0.5 s of real time, doubled to 1 s of game time.
  EXPECT_NEAR(r->steps - before, 50, 1);
}

struct PhysicsLike : System {
  int steps = 0;
  void physics_step(World&, float) override { ++steps; }
};
// Not requested through system(), so looking up its index gives -1.
struct NeverMade : System {};

TEST(Time, FrameTimingsAddUpOnlyWhileSet) {
  test::WorldFixture f;
  f.world.create_object("o")->add_component<FixedReader>();
  auto& sys = f.world.system<PhysicsLike>();
  EXPECT_EQ(f.world.system_index<NeverMade>(), -1);
  const int index = f.world.system_index<PhysicsLike>();
  // Ends the test here on failure, because index is used as a subscript of t.systems below.
  ASSERT_GE(index, 0);
  FrameTimings t;
  // The world adds to t through this pointer until it is given null.
  f.world.set_frame_timings(&t);
  f.frames(6);  // 0.1 s
  EXPECT_EQ(t.frames, 6);
  EXPECT_EQ(t.physics_steps, sys.steps);
  // 0.1 s / 0.02 s = 5.
  EXPECT_EQ(t.physics_steps, 5);
  // Measured durations differ from run to run, so only their sign can be checked.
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
  // Exact comparison suits this double, as nothing may be added once the pointer is null.
  EXPECT_EQ(t.updates, before.updates);
}

TEST(Time, PostedWorkRunsAtTheStartOfTheNextFrame) {
  test::WorldFixture f;
  int ran = 0;
  // Only queues the work. The lambda holds ran by reference, so ran must live until the frame that
  // runs it.
  post_to_main([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  f.frames(1);
  EXPECT_EQ(ran, 1);
}

TEST(Time, FixedClockSteps) {
  FixedClock c(0.5);
  // The clock moves before it answers, so the first reading is one step and not 0.
  EXPECT_DOUBLE_EQ(c.now(), 0.5);
  EXPECT_DOUBLE_EQ(c.now(), 1.0);
}

}  // namespace

namespace {

// Counts normal and paused frame callbacks apart, and keeps each pause notification in order, so a
// repeated one would show up as an extra element.
struct PauseWatcher : System {
  int begins = 0, paused_frames = 0, ends = 0;
  std::vector<bool> changes;
  void begin_frame(World&) override { ++begins; }
  void paused_frame(World&) override { ++paused_frames; }
  void end_frame(World&) override { ++ends; }
  void pause_changed(World&, bool paused) override { changes.push_back(paused); }
};

struct Ticker : Component {
  DM_COMPONENT(Ticker)
  int updates = 0;
  void update() override { ++updates; }
};

}  // namespace

// Behind a full-screen ad the game stands wholly still, real time included,
// and goes on from where it was; only the paused time adds up.
TEST(Time, APausedWorldPassesNoTimeAndRunsNothingButPausedFrames) {
  test::WorldFixture f;
  auto* fixed = f.world.create_object("o")->add_component<FixedReader>();
  auto* ticker = fixed->game_object().add_component<Ticker>();
  auto& sys = f.world.system<PauseWatcher>();
  f.frames(30);
  // Copied by value, so that later frames cannot change what is compared against.
  const Time before = f.world.time();
  const int steps = fixed->steps, updates = ticker->updates, begins = sys.begins, ends = sys.ends;
  f.world.set_paused(true);
  f.world.set_paused(true);  // told once
  f.frames(120);
  EXPECT_EQ(f.world.time().time, before.time);
  EXPECT_EQ(f.world.time().realtime_since_startup(), before.realtime_since_startup());
  EXPECT_EQ(f.world.time().frame_count, before.frame_count);
  EXPECT_NEAR(f.world.time().paused_time, 2.0, 1e-4);
  // Wall time includes the pause: 120 frames / 60 = 2 s on top of the unscaled time.
  EXPECT_NEAR(f.world.time().wall_time(), before.unscaled_time + 2.0, 1e-4);
  EXPECT_EQ(fixed->steps, steps);
  EXPECT_EQ(ticker->updates, updates);
  EXPECT_EQ(sys.begins, begins);
  EXPECT_EQ(sys.ends, ends);
  EXPECT_EQ(sys.paused_frames, 120);
  f.world.set_paused(false);
  f.frames(30);
  // 0.5 s gives 25 steps. Had the paused 2 s been caught up, there would be about 100 more.
  EXPECT_NEAR(fixed->steps - steps, 25, 1);
  EXPECT_EQ(ticker->updates - updates, 30);
  EXPECT_NEAR(f.world.time().time, before.time + 0.5, 1e-4) << "resumed where it was";
  EXPECT_EQ(sys.changes, (std::vector<bool>{true, false}));
}
