/*
 * Checks calling methods by name, either at once with send_message and call_method or later with
 * invoke and invoke_repeating. A component's bind() ties names to methods, and the Value passed
 * along must fit the method's parameter. send_message returns how many components answered.
 * Delayed calls fall due as frames pass, 1/60 s each here, and the shared calls() list shows what
 * ran and in which order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/log.h"
#include "recorder.h"

using namespace platform;
using test::calls;
using test::Recorder;

namespace {

// One table case: the argument, the method asked for, and the exact line the Recorder must log. An
// empty Value stands for no argument.
struct Row {
  Value arg;
  std::string method;
  std::string expect;
};

TEST(Messages, ArgumentKindsReachTheMethod) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  GameObject* other = f.world.create_object("other");
  f.add(o, "r");
  const Row rows[] = {
      {{}, "Ping", "r:Ping"},
      {Value(7), "SetNumber", "r:SetNumber 7"},
      {Value(2.5f), "SetNumber", "r:SetNumber 2"},  // numbers pass between int and float
      {Value("level"), "SetName", "r:SetName level"},
      {Value(true), "SetFlag", "r:SetFlag true"},
      {Value(3), "SetFloat", "r:SetFloat 3.000000"},
      {Value(other), "SetObject", "r:SetObject other"},
      {Value(5), "Ping", "r:Ping"},  // a method without parameter ignores the argument
  };
  for (const Row& row : rows) {
    calls().clear();
    EXPECT_EQ(f.world.send_message(o, row.method, row.arg), 1) << row.method;
    // Must be an ASSERT: with an empty list, calls()[0] on the next line would read past the end.
    ASSERT_EQ(calls().size(), 1u) << row.method;
    EXPECT_EQ(calls()[0], row.expect);
  }
}

// One name bound twice, without and with a parameter: the argument picks.
class Stepper : public Component {
  DM_COMPONENT(Stepper)
  std::vector<std::string> got;
  void step() { got.push_back("step"); }
  void step_to(int n) { got.push_back("step " + std::to_string(n)); }
  static void bind(Methods& m) {
    // The version without a parameter is bound first and is the one that takes an argument neither
    // version is made for, such as "x".
    m("step", &Stepper::step);
    m("step", &Stepper::step_to);
  }
};

TEST(Messages, AnArgumentPicksAmongMethodsOfOneName) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  auto* s = o->add_component<Stepper>();
  f.world.send_message(o, "step");
  f.world.send_message(o, "step", Value(4));
  // Addresses one component instead of every component of an object, but picks by argument in the
  // same way.
  f.world.call_method(s, "step", Value(6));
  f.world.send_message(o, "step", Value("x"));  // no string version: the first one, which ignores it
  EXPECT_EQ(s->got, (std::vector<std::string>{"step", "step 4", "step 6", "step"}));
}

TEST(Messages, EveryComponentAnswersAndMissingReceiverIsAnErrorOnlyWhenRequired) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  f.add(o, "a");
  f.add(o, "b");
  calls().clear();
  EXPECT_EQ(f.world.send_message(o, "Ping"), 2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a:Ping", "b:Ping"}));

  ScopedLogCapture log;
  EXPECT_EQ(f.world.send_message(o, "Nobody", {}, false), 0);
  EXPECT_TRUE(log.lines().empty()) << "an optional message is dropped silently";
  // The result is 0 with or without a receiver being required; the last parameter only decides
  // whether the miss is logged.
  EXPECT_EQ(f.world.send_message(o, "Nobody", {}, true), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);

  log.clear();
  o->set_active(false);
  EXPECT_EQ(f.world.send_message(o, "Ping", {}, false), 0) << "inactive objects do not answer";
  EXPECT_EQ(f.world.send_message(o, "SetName", Value(1)), 0);
}

TEST(Messages, WrongArgumentIsLoggedNotCalled) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  f.add(o, "r");
  calls().clear();
  ScopedLogCapture log;
  // The false silences only a missing receiver. Here the method exists but cannot take a number as
  // its string, and that is logged all the same.
  EXPECT_EQ(f.world.send_message(o, "SetName", Value(3), false), 0);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(DelayedCalls, RunInGameTimeAndStandStillAtTimeScaleZero) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  Recorder* r = f.add(o, "r");
  // Gets "r:start" out of the way, so that after the clear the list holds only what the delayed
  // call adds.
  f.frames(1);
  calls().clear();
  r->invoke("Ping", 0.5f);
  EXPECT_TRUE(r->is_invoking("Ping"));
  f.frames(20);  // 0.33 s
  EXPECT_TRUE(calls().empty());
  f.world.set_time_scale(0);
  f.frames(600);  // ten real seconds
  EXPECT_TRUE(calls().empty()) << "a delayed call must not advance at time scale 0";
  f.world.set_time_scale(1);
  // 20 frames before the pause and 11 after make 31/60 s, about 0.517 s, just past the 0.5 s asked
  // for. The 600 frames in between add nothing.
  f.frames(11);
  EXPECT_EQ(calls(), (std::vector<std::string>{"r:Ping"}));
  EXPECT_FALSE(r->is_invoking("Ping"));
}

TEST(DelayedCalls, CancelRepeatSurviveDeactivationAndDieWithComponent) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  Recorder* r = f.add(o, "r");
  f.frames(1);
  calls().clear();
  r->invoke("Ping", 0.1f);
  r->cancel_invoke("Ping");
  f.frames(30);
  EXPECT_TRUE(calls().empty());

  r->invoke_repeating("Ping", 0.1f, 0.25f);
  f.frames(60);  // 1 s: at 0.1, 0.35, 0.6, 0.85
  // The fifth run would come at 1.1 s, after these 60 frames.
  EXPECT_EQ(calls().size(), 4u);
  r->cancel_invoke();
  calls().clear();

  r->invoke("Ping", 0.1f);
  o->set_active(false);
  // Drops the "r:disable" line from switching off, so only the delayed call can show up.
  calls().clear();
  f.frames(10);
  EXPECT_EQ(calls(), (std::vector<std::string>{"r:Ping"})) << "delayed calls survive deactivation";

  o->set_active(true);
  calls().clear();
  r->invoke("Ping", 0.1f);
  // The component goes at the end of the next frame, long before the call is due at 0.1 s.
  f.world.destroy(r);
  f.frames(30);
  EXPECT_EQ(calls(), (std::vector<std::string>{"r:disable", "r:destroy"})) << "dropped with the component";
}

// Two methods to delay; A can ask for itself again from its own call.
class Delayed : public Component {
  DM_COMPONENT_UNREGISTERED(Delayed)
  bool again = false;
  void A() {
    calls().push_back("A");
    // Reads and clears the flag in one step, so A asks for itself only once. The new call is
    // queued while the old one is still running.
    if (std::exchange(again, false)) invoke("A", 0.5f);
  }
  void B() { calls().push_back("B"); }
  static void bind(Methods& m) {
    m("A", &Delayed::A);
    m("B", &Delayed::B);
  }
};

// Whatever way a call ended before (run, repeated, cancelled, asked for
// again from its own call), the ones still waiting are seen and cancelled.
TEST(DelayedCalls, TheCallsStillWaitingAreSeenAndCancelledAfterOthersEnd) {
  struct Case {
    const char* name;
    std::function<void(Delayed&)> before;  // then 0.2 s pass; A at 0.1 s has run
    std::vector<std::string> ran;          // by then
  };
  const Case cases[] = {
      {"one run, the other waiting",
       [](Delayed& d) {
         d.invoke("A", 0.1f);
         d.invoke("B", 0.5f);
       },
       {"A"}},
      {"the same name twice, one run",
       [](Delayed& d) {
         d.invoke("A", 0.1f);
         d.invoke("A", 0.5f);
         d.invoke("B", 0.5f);
       },
       {"A"}},
      {"one cancelled",
       [](Delayed& d) {
         d.invoke("A", 0.1f);
         d.invoke("B", 0.5f);
         // B now waits twice. The run at 0.05 s may end only its own entry; the one at 0.5 s must
         // still be seen.
         d.invoke("B", 0.05f);
         d.cancel_invoke("A");
       },
       {"B"}},
      {"asked for again from its call",
       [](Delayed& d) {
         // A runs at 0.1 s and queues itself for about 0.6 s, so it appears once within the 0.2 s.
         d.again = true;
         d.invoke("A", 0.1f);
         d.invoke("B", 0.5f);
       },
       {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorldFixture f;
    auto* d = f.world.create_object("o")->add_component<Delayed>();
    f.frames(1);
    calls().clear();
    c.before(*d);
    f.frames(12);
    EXPECT_EQ(calls(), c.ran);
    EXPECT_TRUE(d->is_invoking("B"));
    EXPECT_TRUE(d->is_invoking(""));  // any
    d->cancel_invoke("B");
    EXPECT_FALSE(d->is_invoking("B"));
    // In some cases no A is waiting any more; cancelling it then must change nothing.
    d->cancel_invoke("A");
    EXPECT_FALSE(d->is_invoking(""));
    calls().clear();
    f.frames(60);
    // The streamed part is evaluated only when the check fails, so front() is never asked of an
    // empty list.
    EXPECT_TRUE(calls().empty()) << calls().front();
    // Ended and cancelled calls must also leave the world's own count, not just stay silent.
    EXPECT_EQ(f.world.invoke_count(), 0u);
  }
  // A repeating call goes on being seen after each of its runs.
  test::WorldFixture f;
  auto* d = f.world.create_object("o")->add_component<Delayed>();
  d->invoke_repeating("A", 0.05f, 0.05f);
  f.frames(20);
  EXPECT_TRUE(d->is_invoking("A"));
  d->cancel_invoke("A");
  calls().clear();
  f.frames(20);
  EXPECT_TRUE(calls().empty());
}

TEST(DelayedCalls, UnknownMethodIsLogged) {
  test::WorldFixture f;
  Recorder* r = f.add(f.world.create_object("o"), "r");
  ScopedLogCapture log;
  r->invoke("NoSuchMethod", 1);
  // No frame has run, so the name is checked when the call is asked for, not when it falls due.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(r->is_invoking("NoSuchMethod"));
}

}  // namespace
