/*
 * Tests coroutines that belong to a component and are resumed by the world as frames pass. Calling
 * a method such as game_wait only creates the routine; start_routine runs it up to its first wait
 * and returns an id for stopping it. The steps list shows how far each one got, and
 * routine_count() shows whether the world still holds any.
 */
#include <gtest/gtest.h>

#include "recorder.h"

using namespace platform;
using test::Recorder;

namespace {

struct Runner : Component {
  DM_COMPONENT(Runner)
  std::vector<std::string> steps;

  Routine game_wait(float s) {
    steps.push_back("begin");
    co_await wait_seconds(s);
    steps.push_back("game");
  }
  Routine real_wait(float s) {
    co_await wait_realtime(s);
    steps.push_back("real");
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await next_frame();
      steps.push_back("frame");
    }
  }
  Routine until(bool* flag) {
    // Reads the flag through the caller's pointer, so the bool must live until the routine has
    // ended.
    co_await wait_until([flag] { return *flag; });
    steps.push_back("until");
  }
  Routine child() {
    co_await wait_seconds(0.1f);
    steps.push_back("child");
  }
  Routine parent() {
    co_await child();
    steps.push_back("parent");
  }
  Routine immediate() {
    steps.push_back("ran");
    co_return;
  }
};

struct RoutineFixture : test::WorldFixture {
  // The order of the members matters: obj must be set before r is initialised from it, and world,
  // in the base, comes before both.
  GameObject* obj = world.create_object("o");
  Runner* r = obj->add_component<Runner>();
};

TEST(Routines, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeGoesOn) {
  RoutineFixture f;
  f.r->start_routine(f.r->game_wait(0.5f));
  f.r->start_routine(f.r->real_wait(0.5f));
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
  f.world.set_time_scale(0);
  f.frames(60);
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"begin", "real"}));
  f.world.set_time_scale(1);
  // 29 frames are 0.483 s of game time, still short of 0.5; two more make 0.517. The 60 frames at
  // scale zero do not count.
  f.frames(29);
  EXPECT_EQ(f.r->steps.size(), 2u);
  f.frames(2);
  EXPECT_EQ(f.r->steps.back(), "game");
  EXPECT_EQ(f.world.routine_count(), 0u);
}

TEST(Routines, NextFrameUntilAndChild) {
  RoutineFixture f;
  bool flag = false;
  f.r->start_routine(f.r->frames(3));
  f.r->start_routine(f.r->until(&flag));
  f.r->start_routine(f.r->parent());
  f.frames(1);
  EXPECT_EQ(std::count(f.r->steps.begin(), f.r->steps.end(), "frame"), 1);
  f.frames(2);
  EXPECT_EQ(std::count(f.r->steps.begin(), f.r->steps.end(), "frame"), 3);
  flag = true;
  // With the three frames before, this makes seven, about 0.117 s, enough for the child's 0.1 s
  // wait.
  f.frames(4);
  auto& s = f.r->steps;
  auto child = std::find(s.begin(), s.end(), "child");
  auto parent = std::find(s.begin(), s.end(), "parent");
  ASSERT_NE(child, s.end());
  ASSERT_NE(parent, s.end());
  EXPECT_LT(child, parent) << "the parent resumes after its child ends";
  EXPECT_NE(std::find(s.begin(), s.end(), "until"), s.end());
}

TEST(Routines, StopWithDeactivationDestructionOrByHand) {
  RoutineFixture f;
  f.r->start_routine(f.r->game_wait(0.1f));
  f.obj->set_active(false);
  // No frame runs in between, so it is the switching off itself that ends the routine; switching
  // on again does not bring it back.
  f.obj->set_active(true);
  f.frames(30);
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"begin"})) << "a routine must not survive deactivation";

  f.r->steps.clear();
  RoutineId id = f.r->start_routine(f.r->game_wait(0.1f));
  f.r->start_routine(f.r->real_wait(0.1f));
  // "begin" was logged when the routine started, so stopping it now prevents only "game".
  f.r->stop_routine(id);
  f.frames(30);
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"begin", "real"}));

  f.r->steps.clear();
  f.r->start_routine(f.r->game_wait(0.1f));
  f.r->start_routine(f.r->real_wait(0.1f));
  f.r->stop_all_routines();
  f.frames(30);
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"begin"}));

  f.r->start_routine(f.r->game_wait(0.1f));
  f.world.destroy(f.obj);
  f.frames(30);
  EXPECT_EQ(f.world.routine_count(), 0u);
}

TEST(Routines, StartingOnInactiveObjectIsRefused) {
  RoutineFixture f;
  f.obj->set_active(false);
  ScopedLogCapture log;
  // An id of 0 means nothing was started.
  EXPECT_EQ(f.r->start_routine(f.r->immediate()), 0u);
  EXPECT_TRUE(f.r->steps.empty());
  EXPECT_EQ(log.lines().size(), 1u);
}

struct SelfStopper : Component {
  DM_COMPONENT(SelfStopper)
  int after = 0;
  Routine run() {
    co_await next_frame();
    stop_all_routines();  // stopping itself from inside must wait until it suspends
    ++after;
    co_await next_frame();
    ++after;
  }
};

TEST(Routines, StoppingItselfFromInsideIsSafe) {
  test::WorldFixture f;
  auto* s = f.world.create_object("o")->add_component<SelfStopper>();
  s->start_routine(s->run());
  f.frames(3);
  // Three frames would be enough to reach 2. The value 1 shows the routine ran on to its next wait
  // and was not resumed.
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(f.world.routine_count(), 0u);
}

}  // namespace
