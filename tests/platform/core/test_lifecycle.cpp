/*
 * Pins down the order of the awake, enable, start, disable and destroy callbacks, what holds each
 * of them back, and how lookups follow changes to objects. Components append lines such as
 * "p:awake" to one shared list, calls(), and take() reads and empties it, so an expectation covers
 * only what happened since the last take(). Waking, enabling and disabling show up at once, while
 * starts, updates and destruction need a frame to run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "recorder.h"

using namespace platform;
using test::calls;
using test::Recorder;

namespace {

// calls() hands out the shared list itself; auto makes c a copy, which is why it survives the
// clear.
std::vector<std::string> take() {
  auto c = calls();
  calls().clear();
  return c;
}

// Only the starts among the calls so far.
std::vector<std::string> take_starts() {
  std::vector<std::string> out;
  // take() empties the whole list, so the awake, enable and disable lines skipped here are gone
  // for later checks.
  for (const std::string& c : take())
    if (c.ends_with(":start")) out.push_back(c);
  return out;
}

// Runs a hook from its start.
class StartHook : public Component {
  DM_COMPONENT_UNREGISTERED(StartHook)
  std::function<void()> hook;
  void start() override {
    calls().push_back("hook:start");
    if (hook) hook();
  }
};

// Scene building defers waking until the builder is done, then goes parents first.
TEST(Lifecycle, SceneActivationWakesParentsFirstThenStartsBeforeFirstUpdate) {
  World w;
  calls().clear();
  w.register_scene("s", [](World& world) {
    GameObject* root = world.create_object("root");
    GameObject* child = world.create_object("child", root);
    // The child's component is added before the root's so that the two orders differ: waking
    // follows the hierarchy, root first, and starting follows creation, child first.
    child->add_component<Recorder>("child");
    root->add_component<Recorder>("root");
    GameObject* off = world.create_object("off");
    // Switched off before its component is added, so "off" must be missing from both the wake and
    // the start lists below.
    off->set_active(false);
    off->add_component<Recorder>("off");
    EXPECT_TRUE(calls().empty()) << "nothing wakes while the scene is built";
  });
  w.load_scene_now("s");
  EXPECT_EQ(take(), (std::vector<std::string>{"root:awake", "root:enable", "child:awake", "child:enable"}));
  w.step(1.0f / 60);
  // start in creation order (child's component was created first), before any update.
  EXPECT_EQ(take(), (std::vector<std::string>{"child:start", "root:start"}));
  auto* r = w.find("root")->get_component<Recorder>();
  // One step gives one update, so a component is updated in the same frame that starts it.
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(r->late_updates, 1);
}

TEST(Lifecycle, SetActiveWakesOnceAndDisablesChildrenFirst) {
  test::WorldFixture f;
  GameObject* parent = f.world.create_object("p");
  GameObject* child = f.world.create_object("c", parent);
  // The child's own flag stays on; it is inactive only through its parent, so switching the parent
  // on is enough to wake both.
  parent->set_active(false);
  f.add(parent, "p");
  f.add(child, "c");
  EXPECT_TRUE(take().empty()) << "an inactive object is not woken";
  parent->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"p:awake", "p:enable", "c:awake", "c:enable"}));
  parent->set_active(true);
  EXPECT_TRUE(take().empty()) << "activating an active object does nothing";
  parent->set_active(false);
  // The reverse of waking: a child is disabled while its parent is still enabled.
  EXPECT_EQ(take(), (std::vector<std::string>{"c:disable", "p:disable"}));
  parent->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"p:enable", "c:enable"})) << "awake runs only the first time";
}

TEST(Lifecycle, ChildInactiveUnderActiveParentStaysAsleep) {
  test::WorldFixture f;
  GameObject* parent = f.world.create_object("p");
  GameObject* child = f.world.create_object("c", parent);
  child->set_active(false);
  f.add(child, "c");
  // The child's own flag is off, so switching the parent off and on must not reach it. Only its
  // own set_active(true) below wakes it.
  parent->set_active(false);
  parent->set_active(true);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(child->active_in_hierarchy());
  child->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"c:awake", "c:enable"}));
}

TEST(Lifecycle, ComponentEnableFlag) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  Recorder* r = f.add(o, "r");
  take();
  r->set_enabled(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:disable"}));
  // No frame has run since the component was added, so its start is still owed. It must neither
  // happen nor get lost during these three frames.
  f.frames(3);
  EXPECT_EQ(r->updates, 0) << "a disabled component gets no updates";
  EXPECT_TRUE(take().empty()) << "start waits until the component is enabled";
  r->set_enabled(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:enable"}));
  f.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:start"}));
  EXPECT_EQ(r->updates, 1);
}

// Only what was enabled since the last frame is looked at for starts; the
// order must stay the one a walk over every waiting component gave.
TEST(Lifecycle, StartsGoInCreationOrderAndWhatAStartWakesComesAfter) {
  test::WorldFixture f;
  GameObject* sleeper = f.world.create_object("sleeper");  // made first, woken last
  sleeper->set_active(false);
  f.add(sleeper, "old");
  GameObject* o = f.world.create_object("o");
  Recorder* early = f.add(o, "early");
  // early and late were woken when added and only then disabled, so they keep their place in
  // creation order. sleeper was never woken, which is why "old" comes last although it was made
  // first.
  early->set_enabled(false);
  auto* hook = o->add_component<StartHook>();
  Recorder* late = f.add(o, "late");
  late->set_enabled(false);
  Recorder* later = f.add(o, "later");
  // Captures the locals by reference, which holds because the hook runs inside the first
  // f.frames(1) below, while they are all alive.
  hook->hook = [&] {
    early->set_enabled(true);                    // its place is behind: next frame
    f.add(f.world.create_object("new"), "new");  // woken now: after every other
    sleeper->set_active(true);                   // woken now, though made first: after "new"
    late->set_enabled(true);                     // ahead: this frame, in its place
  };
  f.frames(1);
  EXPECT_EQ(take_starts(), (std::vector<std::string>{"hook:start", "late:start", "later:start", "new:start",
                                                     "old:start"}));
  f.frames(1);
  EXPECT_EQ(take_starts(), (std::vector<std::string>{"early:start"}));
  f.frames(1);
  EXPECT_TRUE(take_starts().empty());
}

TEST(Lifecycle, AWaitingComponentStartsWhenItIsOnAtTheFrameStart) {
  test::WorldFixture f;
  // A pool: many switched-off objects that wait, a few handed out.
  std::vector<GameObject*> pool;
  for (int i = 0; i < 6; ++i) {
    pool.push_back(f.world.create_object("p" + std::to_string(i)));
    f.add(pool.back(), "p" + std::to_string(i));
  }
  // Uses up the starts of the whole pool, so from here on none of these six may start again.
  f.frames(1);
  for (GameObject* p : pool) p->set_active(false);
  // With new ids a repeated start would show as "q0:start" and the like, and fail the checks
  // below.
  for (int i = 0; i < 6; ++i) pool[i]->get_component<Recorder>()->id = "q" + std::to_string(i);
  GameObject* fresh[3];
  for (int i = 0; i < 3; ++i) {
    fresh[i] = f.world.create_object("w" + std::to_string(i));
    fresh[i]->set_active(false);
    f.add(fresh[i], "w" + std::to_string(i));
  }
  take();
  f.frames(2);
  EXPECT_TRUE(take_starts().empty()) << "switched off: they wait";
  // Of the three, only w2 is both switched on and alive when the frame begins: w1 is off again and
  // w0 is marked for destruction.
  fresh[2]->set_active(true);
  fresh[1]->set_active(true);
  fresh[1]->set_active(false);  // on and off again before the frame
  fresh[0]->set_active(true);
  f.world.destroy(fresh[0]);    // handed out, then destroyed in the same frame
  pool[0]->set_active(true);    // started long ago: no second start
  // 1/60 is about 0.0167, below 0.02, so the first round expects w2 to start. The second round, at
  // exactly 0.02, expects nothing, since a start happens once.
  for (float dt : {1.0f / 60, 0.02f}) {
    f.frames(1, dt);
    EXPECT_EQ(take_starts(), dt < 0.02f ? std::vector<std::string>{"w2:start"} : std::vector<std::string>{});
  }
  fresh[1]->set_active(true);
  f.frames(1);
  EXPECT_EQ(take_starts(), (std::vector<std::string>{"w1:start"}));
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  o->set_tag("T");
  GameObject* child = f.world.create_object("c", o);
  f.add(o, "o");
  f.add(child, "c");
  f.frames(1);
  take();
  Ref<GameObject> ref(o);
  f.world.destroy(o);
  EXPECT_EQ(f.world.find_with_tag("T"), nullptr) << "lookups skip it from the call on";
  EXPECT_EQ(f.world.find("c"), nullptr) << "and its children";
  // The child still exists until the frame ends, so its pointer may be used here, but it already
  // reads as inactive, ahead of its disable callback.
  EXPECT_FALSE(child->get_component<Recorder>()->is_active_and_enabled());
  EXPECT_TRUE(take().empty()) << "callbacks wait for the end of the frame";
  f.frames(1);
  // Two passes, children first in each: everything is disabled before anything is destroyed, so no
  // destroy callback runs while another part is still enabled.
  EXPECT_EQ(take(), (std::vector<std::string>{"c:disable", "o:disable", "c:destroy", "o:destroy"}));
  EXPECT_FALSE(ref) << "a destroyed object reads as empty";
}

TEST(Lifecycle, DestroyComponentOnly) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  Recorder* r = f.add(o, "r");
  Ref<Recorder> ref(r);
  take();
  f.world.destroy(r);
  f.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:disable", "r:destroy"}));
  EXPECT_FALSE(ref);
  // o itself outlives its component, so it can still be asked after the frame.
  EXPECT_EQ(o->get_component<Recorder>(), nullptr);
}

TEST(Lifecycle, AddComponentAtRunTimeWakesAtOnce) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  f.add(o, "late");
  EXPECT_EQ(take(), (std::vector<std::string>{"late:awake", "late:enable"}));
}

TEST(Lifecycle, InstantiateCopiesAndWakes) {
  test::WorldFixture f;
  GameObject* tpl = f.world.create_template("enemy");
  tpl->set_tag("Flesh");
  f.add(tpl, "tpl");
  EXPECT_TRUE(take().empty()) << "templates are never woken";
  EXPECT_EQ(f.world.find_with_tag("Flesh"), nullptr) << "templates are never found";
  // The copy takes over the tag and the components of the template, including the Recorder's id,
  // hence "tpl" in the wake lines.
  GameObject* copy = f.world.instantiate(*tpl, {1, 2, 3}, Quat::euler(0, 90, 0));
  EXPECT_EQ(take(), (std::vector<std::string>{"tpl:awake", "tpl:enable"}));
  EXPECT_EQ(f.world.find_with_tag("Flesh"), copy);
  EXPECT_NEAR(copy->transform().position().x, 1, 1e-5);
  EXPECT_NEAR(copy->transform().euler_angles().y, 90, 1e-3);
  f.frames(2);
  EXPECT_EQ(tpl->get_component<Recorder>()->updates, 0) << "templates are never updated";
  // Two frames give two updates, so the copy is updated from its first frame on, with a counter
  // separate from the template's.
  EXPECT_EQ(copy->get_component<Recorder>()->updates, 2);
}

TEST(Lifecycle, InstantiateOfInactiveTemplateStaysAsleep) {
  test::WorldFixture f;
  GameObject* tpl = f.world.create_template("bullet");
  tpl->set_active(false);
  f.add(tpl, "b");
  // The copy inherits the template's own active flag. This leaves room to set it up before
  // set_active(true) runs its awake.
  GameObject* copy = f.world.instantiate(*tpl);
  EXPECT_FALSE(copy->active_self());
  EXPECT_TRUE(take().empty());
  copy->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"b:awake", "b:enable"}));
}

}  // namespace

namespace {

// Look-ups by name and tag keep lists between calls: every way an object's
// name, tag, activity or existence can change must show at the next look.
TEST(Lifecycle, LookupsByNameAndTagFollowEveryChange) {
  test::WorldFixture f;
  World& w = f.world;
  GameObject* a = w.create_object("a");
  a->set_tag("T");
  EXPECT_EQ(w.find("a"), a);
  EXPECT_EQ(w.find_with_tag("T"), a);
  // A look-up that finds nothing counts too: the empty answer for "b" must not be kept once a is
  // renamed to it.
  EXPECT_EQ(w.find("b"), nullptr);

  a->set_name("b");
  EXPECT_EQ(w.find("a"), nullptr) << "renamed away";
  EXPECT_EQ(w.find("b"), a) << "renamed to a name looked for before";
  a->set_tag("U");
  EXPECT_EQ(w.find_with_tag("T"), nullptr);
  EXPECT_EQ(w.find_with_tag("U"), a);

  a->set_active(false);
  EXPECT_EQ(w.find("b"), nullptr) << "inactive objects are not found";
  a->set_active(true);
  EXPECT_EQ(w.find("b"), a);

  // Shares name and tag with a, so that when a is freed the look-ups must move on to this one
  // rather than come back empty.
  GameObject* later = w.create_object("b");
  later->set_tag("U");
  std::vector<GameObject*> all;
  w.find_all_with_tag("U", all);
  EXPECT_EQ(all, (std::vector<GameObject*>{a, later})) << "in creation order";

  w.destroy(a);
  f.frames(1);
  EXPECT_EQ(w.find("b"), later) << "a freed object leaves the lists";
  all.clear();
  w.find_all_with_tag("U", all);
  EXPECT_EQ(all, (std::vector<GameObject*>{later}));

  const std::string long_name(40, 'x');
  GameObject* long_named = w.create_object(long_name);
  EXPECT_EQ(w.find(long_name), long_named) << "a key too long to list is found by a walk";

  // More names than the lists hold are still found, by a walk.
  std::vector<GameObject*> many;
  for (int i = 0; i < 40; ++i) many.push_back(w.create_object("n" + std::to_string(i)));
  // All 40 objects exist before the first look-up, so only the number of different names asked for
  // grows in this loop.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(w.find("n" + std::to_string(i)), many[static_cast<size_t>(i)]) << i;
}

}  // namespace
