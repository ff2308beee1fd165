// The order of update, late_update and fixed_update calls when a call
// switches components or objects on and off in the middle of its own phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace platform;

namespace {

std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}

// Writes "id" for every call of the phase it watches and runs a hook once.
class Actor : public Component {
  // The id is assigned after the component has been added. That is early enough, because it is
  // read only when a phase call is logged.
  DM_COMPONENT_UNREGISTERED(Actor)
  std::string id;
  uint32_t watched = kPhaseUpdate;
  std::function<void()> hook;  // once, from the watched phase

  void update() override { call(kPhaseUpdate); }
  void late_update() override { call(kPhaseLateUpdate); }
  void fixed_update() override { call(kPhaseFixedUpdate); }

 private:
  void call(uint32_t phase) {
    // All three phases arrive here, but only the watched one is logged, so each frame's list holds
    // a single phase.
    if (phase != watched) return;
    log().push_back(id);
    // The hook is emptied before it runs, so it cannot fire again from a later or nested call. The
    // running function lives on as a temporary until it returns, even if it destroys this actor.
    if (hook) std::exchange(hook, nullptr)();
  }
};

// Four objects a, b, c, d with one Actor each, made, woken and started in
// that order.
struct Stage {
  World world;
  GameObject* obj[4];
  Actor* act[4];
  explicit Stage(uint32_t phase) {
    log().clear();
    const char* ids[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
      obj[i] = world.create_object(ids[i]);
      act[i] = obj[i]->add_component<Actor>();
      act[i]->id = ids[i];
      act[i]->watched = phase;
    }
  }
  Actor* add(const std::string& id, uint32_t phase) {
    Actor* a = world.create_object(id)->add_component<Actor>();
    a->id = id;
    a->watched = phase;
    return a;
  }
  std::vector<std::string> frame() {
    // Drops what earlier frames logged, so the returned copy holds the calls of this one frame
    // only.
    log().clear();
    world.step(0.02f);  // one physics step a frame
    return log();
  }
};

using Order = std::vector<std::string>;

// second is the order expected in the frame where the hook runs, third the order in the frame
// after it, when the change has settled.
struct Case {
  const char* name;
  uint32_t phase;
  std::function<void(Stage&)> before;  // before the first frame
  std::function<void(Stage&)> hook;    // from b's call in the second frame
  Order second, third;
};

TEST(FramePhases, SwitchingOnAndOffDuringAPhaseKeepsTheOrder) {
  const uint32_t U = kPhaseUpdate, L = kPhaseLateUpdate, F = kPhaseFixedUpdate;
  auto none = [](Stage&) {};
  // Everything starts in a first frame, then fn switches something off.
  auto started_then = [](void (*fn)(Stage&)) {
    return [fn](Stage& s) {
      s.world.step(0.02f);
      fn(s);
    };
  };
  const Order all{"a", "b", "c", "d"};
  // The expected lists follow one rule, seen from b's call: an actor switched off ahead of b is
  // skipped at once, and one behind b has already run. A started actor switched on ahead of b
  // still runs in this frame, while one behind b waits for the next. One that has never started
  // waits even when it is ahead.
  const Case cases[] = {
      {"disable a later one", U, none, [](Stage& s) { s.act[2]->set_enabled(false); }, {"a", "b", "d"},
       {"a", "b", "d"}},
      {"disable an earlier one", U, none, [](Stage& s) { s.act[0]->set_enabled(false); }, all, {"b", "c", "d"}},
      {"disable itself", U, none, [](Stage& s) { s.act[1]->set_enabled(false); }, all, {"a", "c", "d"}},
      {"disable and enable itself", U, none,
       [](Stage& s) {
         // b is in the middle of its own call. Going off and on again must neither call it twice
         // in this frame nor move it from its place between a and c.
         s.act[1]->set_enabled(false);
         s.act[1]->set_enabled(true);
       },
       all, all},
      {"disable and enable an earlier one", U, none,
       [](Stage& s) {
         // a has already had its call, so it gets no second one in this frame and is still first
         // in the next.
         s.act[0]->set_enabled(false);
         s.act[0]->set_enabled(true);
       },
       all, all},
      {"disable both neighbours", U, none,
       [](Stage& s) {
         // a ran before the hook, so it stays in the second order; c was still to come, so it
         // drops out at once. The third order loses both.
         s.act[0]->set_enabled(false);
         s.act[2]->set_enabled(false);
       },
       {"a", "b", "d"}, {"b", "d"}},
      {"enable a later one", U, started_then([](Stage& s) { s.act[3]->set_enabled(false); }),
       [](Stage& s) { s.act[3]->set_enabled(true); }, all, all},
      {"enable an earlier one", U, started_then([](Stage& s) { s.act[0]->set_enabled(false); }),
       [](Stage& s) { s.act[0]->set_enabled(true); }, {"b", "c", "d"}, all},
      {"enable one that never started", U,
       [](Stage& s) { s.act[3]->set_enabled(false); },
       [](Stage& s) { s.act[3]->set_enabled(true); }, {"a", "b", "c"}, all},
      {"activate a later object", U, started_then([](Stage& s) { s.obj[3]->set_active(false); }),
       [](Stage& s) { s.obj[3]->set_active(true); }, all, all},
      {"deactivate a later object", U, none, [](Stage& s) { s.obj[2]->set_active(false); }, {"a", "b", "d"},
       {"a", "b", "d"}},
      {"deactivate and activate a later object", U, none,
       [](Stage& s) {
         // c is ahead of b, and it is back on before its turn comes, so neither frame shows a
         // change.
         s.obj[2]->set_active(false);
         s.obj[2]->set_active(true);
       },
       all, all},
      {"activate the object of a disabled one", U,
       started_then([](Stage& s) {
         // Both the component and its object are switched off. The hook reactivates only the
         // object, so c stays silent in both frames.
         s.act[2]->set_enabled(false);
         s.obj[2]->set_active(false);
       }),
       [](Stage& s) { s.obj[2]->set_active(true); }, {"a", "b", "d"}, {"a", "b", "d"}},
      {"destroy a later component", U, none, [](Stage& s) { s.world.destroy(s.act[2]); }, {"a", "b", "d"},
       {"a", "b", "d"}},
      {"destroy its own object", U, none, [](Stage& s) { s.world.destroy(s.obj[1]); }, all, {"a", "c", "d"}},
      {"add a component", U, none, [](Stage& s) { s.add("e", kPhaseUpdate); }, all, {"a", "b", "c", "d", "e"}},
      {"switch scenes now, keeping the first and last", U,
       [](Stage& s) {
         // The scene adds nothing, which leaves only the kept objects. The load happens inside b's
         // call: a has run, c goes before its turn, and d still gets its call in the same frame,
         // giving a, b, d and then a, d.
         s.world.register_scene("next", [](World&) {});
         s.world.keep_alive(s.obj[0]);
         s.world.keep_alive(s.obj[3]);
       },
       [](Stage& s) { s.world.load_scene_now("next"); }, {"a", "b", "d"}, {"a", "d"}},
      {"fixed: disable a later one", F, none, [](Stage& s) { s.act[2]->set_enabled(false); }, {"a", "b", "d"},
       {"a", "b", "d"}},
      {"fixed: enable an earlier one", F, started_then([](Stage& s) { s.act[0]->set_enabled(false); }),
       [](Stage& s) { s.act[0]->set_enabled(true); }, {"b", "c", "d"}, all},
      {"late: disable itself", L, none, [](Stage& s) { s.act[1]->set_enabled(false); }, all, {"a", "c", "d"}},
      {"late: activate a later object", L, started_then([](Stage& s) { s.obj[3]->set_active(false); }),
       [](Stage& s) { s.obj[3]->set_active(true); }, all, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s(c.phase);
    c.before(s);
    // Lets everything start and discards the order. The hook is set only afterwards, so it fires
    // in the second frame.
    s.frame();
    // Captures the case and the stage by reference; both live until the end of this iteration,
    // past the frame that runs the hook.
    s.act[1]->hook = [&] { c.hook(s); };
    EXPECT_EQ(s.frame(), c.second);
    EXPECT_EQ(s.frame(), c.third);
  }
}

// The phases go in the order components were first woken, not made.
TEST(FramePhases, OrderIsTheOrderOfWaking) {
  // Only update is watched here, so the order must be the same for both frame lengths.
  for (float dt : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(dt);
    World w;
    log().clear();
    GameObject* sleeper = w.create_object("sleeper");
    sleeper->set_active(false);
    Actor* x = sleeper->add_component<Actor>();
    x->id = "x";
    Actor* y = w.create_object("y")->add_component<Actor>();
    y->id = "y";
    sleeper->set_active(true);  // woken after y
    w.step(dt);
    EXPECT_EQ(log(), (Order{"y", "x"}));
    sleeper->set_active(false);
    sleeper->set_active(true);  // woken once: keeps its place
    Actor* z = w.create_object("z")->add_component<Actor>();
    z->id = "z";
    w.destroy(y);
    w.step(dt);  // z starts; y goes at the end of the frame, its slot free
    Actor* v = w.create_object("v")->add_component<Actor>();
    v->id = "v";
    // Drops the calls of the step above, in which y may still have run, so only the next two
    // frames are compared.
    log().clear();
    w.step(dt);
    w.step(dt);
    // v arrives after y has gone and must still come last, not take the place y left in front of
    // z. Two frames are logged, so the order has to hold both in the frame where v starts and in
    // the one after.
    EXPECT_EQ(log(), (Order{"x", "z", "v", "x", "z", "v"}));
  }
}

}  // namespace
