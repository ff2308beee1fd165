#include <gtest/gtest.h>

#include "recorder.h"

using namespace platform;
using test::calls;
using test::Recorder;

namespace {

std::vector<std::string> take() {
  auto c = calls();
  calls().clear();
  return c;
}

// Scene building defers waking until the builder is done, then goes parents first.
TEST(Lifecycle, SceneActivationWakesParentsFirstThenStartsBeforeFirstUpdate) {
  World w;
  calls().clear();
  w.register_scene("s", [](World& world) {
    GameObject* root = world.create_object("root");
    GameObject* child = world.create_object("child", root);
    child->add_component<Recorder>("child");
    root->add_component<Recorder>("root");
    GameObject* off = world.create_object("off");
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
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(r->late_updates, 1);
}

TEST(Lifecycle, SetActiveWakesOnceAndDisablesChildrenFirst) {
  test::WorldFixture f;
  GameObject* parent = f.world.create_object("p");
  GameObject* child = f.world.create_object("c", parent);
  parent->set_active(false);
  f.add(parent, "p");
  f.add(child, "c");
  EXPECT_TRUE(take().empty()) << "an inactive object is not woken";
  parent->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"p:awake", "p:enable", "c:awake", "c:enable"}));
  parent->set_active(true);
  EXPECT_TRUE(take().empty()) << "activating an active object does nothing";
  parent->set_active(false);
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
  f.frames(3);
  EXPECT_EQ(r->updates, 0) << "a disabled component gets no updates";
  EXPECT_TRUE(take().empty()) << "start waits until the component is enabled";
  r->set_enabled(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:enable"}));
  f.frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:start"}));
  EXPECT_EQ(r->updates, 1);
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
  EXPECT_FALSE(child->get_component<Recorder>()->is_active_and_enabled());
  EXPECT_TRUE(take().empty()) << "callbacks wait for the end of the frame";
  f.frames(1);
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
  GameObject* copy = f.world.instantiate(*tpl, {1, 2, 3}, Quat::euler(0, 90, 0));
  EXPECT_EQ(take(), (std::vector<std::string>{"tpl:awake", "tpl:enable"}));
  EXPECT_EQ(f.world.find_with_tag("Flesh"), copy);
  EXPECT_NEAR(copy->transform().position().x, 1, 1e-5);
  EXPECT_NEAR(copy->transform().euler_angles().y, 90, 1e-3);
  f.frames(2);
  EXPECT_EQ(tpl->get_component<Recorder>()->updates, 0) << "templates are never updated";
  EXPECT_EQ(copy->get_component<Recorder>()->updates, 2);
}

TEST(Lifecycle, InstantiateOfInactiveTemplateStaysAsleep) {
  test::WorldFixture f;
  GameObject* tpl = f.world.create_template("bullet");
  tpl->set_active(false);
  f.add(tpl, "b");
  GameObject* copy = f.world.instantiate(*tpl);
  EXPECT_FALSE(copy->active_self());
  EXPECT_TRUE(take().empty());
  copy->set_active(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"b:awake", "b:enable"}));
}

}  // namespace
