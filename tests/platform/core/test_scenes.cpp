#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "recorder.h"

using namespace platform;
using test::calls;

namespace {

struct SceneFixture : test::WorldFixture {
  SceneFixture() {
    world.register_scene("a", [](World& w) { w.create_object("in_a")->add_component<test::Recorder>("a"); });
    world.register_scene("b", [](World& w) { w.create_object("in_b")->add_component<test::Recorder>("b"); });
    world.load_scene_now("a");
    world.step(1.0f / 60);
    calls().clear();
  }
};

TEST(Scenes, SynchronousLoadSwitchesAtEndOfFrameAndKeepsKeptObjects) {
  SceneFixture f;
  GameObject* kept = f.world.create_object("ads_obj");
  GameObject* kept_child = f.world.create_object("child", kept);
  f.world.keep_alive(kept);
  EXPECT_EQ(f.world.active_scene_name(), "a");
  f.world.load_scene("b");
  EXPECT_NE(f.world.find("in_a"), nullptr) << "the switch waits for the end of the frame";
  f.frames(1);
  EXPECT_EQ(f.world.active_scene_name(), "b");
  EXPECT_EQ(f.world.find("in_a"), nullptr);
  EXPECT_NE(f.world.find("in_b"), nullptr);
  EXPECT_EQ(f.world.find("ads_obj"), kept);
  EXPECT_EQ(kept->find_child("child"), kept_child);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a:disable", "a:destroy", "b:awake", "b:enable"}));
}

TEST(Scenes, AsynchronousLoadHoldsAtNinetyPercentUntilAllowed) {
  SceneFixture f;
  auto op = f.world.load_scene_async("b");
  op->allow_activation = false;
  float last = 0;
  for (int i = 0; i < 20; ++i) {
    f.frames(1);
    EXPECT_GE(op->progress, last);
    EXPECT_LE(op->progress, 0.9f);
    last = op->progress;
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->done);
  EXPECT_EQ(f.world.active_scene_name(), "a") << "must not activate before it is allowed";
  op->allow_activation = true;
  f.frames(1);
  EXPECT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(f.world.active_scene_name(), "b");
}

TEST(Scenes, UnknownSceneIsLoggedAndIgnored) {
  SceneFixture f;
  ScopedLogCapture log;
  f.world.load_scene("nope");
  f.frames(1);
  EXPECT_EQ(f.world.active_scene_name(), "a");
  EXPECT_EQ(log.lines().size(), 1u);
}

// The three ways to change scene, as a broken scene meets them.
enum class Load { AtEndOfFrame, Async, Now };
const Load kLoads[] = {Load::AtEndOfFrame, Load::Async, Load::Now};
const char* name_of(Load l) { return l == Load::AtEndOfFrame ? "load_scene" : l == Load::Async ? "async" : "now"; }

// Loads `scene` the given way and runs the frame it takes. Whether it switched.
bool load(SceneFixture& f, Load how, const char* scene, std::shared_ptr<AsyncLoad>* op = nullptr) {
  switch (how) {
    case Load::AtEndOfFrame:
      f.world.load_scene(scene);
      f.frames(1);
      return f.world.active_scene_name() == scene;
    case Load::Async: {
      auto started = f.world.load_scene_async(scene);
      f.frames(5);  // 0.3 a frame to 0.9, then the switch
      EXPECT_TRUE(started->done);
      if (op) *op = started;
      return !started->failed;
    }
    case Load::Now: return f.world.load_scene_now(scene);
  }
  return false;
}

// A scene whose check finds it broken never touches the running one: no
// object of it is disabled or destroyed, its references hold, it goes on
// updating; the error is logged and the caller told.
TEST(Scenes, ASceneThatFailsItsCheckLeavesTheRunningSceneUntouched) {
  for (Load how : kLoads) {
    SCOPED_TRACE(name_of(how));
    SceneFixture f;
    bool built = false;
    f.world.register_scene(
        "broken", [&](World&) { built = true; }, [] { return std::string("line 3: no such component \"Foo\""); });
    ScopedLogCapture log;
    GameObject* in_a = f.world.find("in_a");
    Ref<GameObject> ref(in_a);
    auto* rec = in_a->get_component<test::Recorder>();
    const int updates = rec->updates;
    const int serial = f.world.active_scene_id();
    std::shared_ptr<AsyncLoad> op;

    EXPECT_FALSE(load(f, how, "broken", &op));
    EXPECT_FALSE(built);
    EXPECT_EQ(f.world.active_scene_name(), "a");
    EXPECT_EQ(f.world.active_scene_id(), serial);
    EXPECT_EQ(ref.get(), in_a);
    EXPECT_TRUE(in_a->active_in_hierarchy());
    EXPECT_TRUE(calls().empty()) << calls().front();
    f.frames(1);
    EXPECT_GT(rec->updates, updates) << "still running";
    if (op) {
      EXPECT_TRUE(op->failed);
      EXPECT_LT(op->progress, 1.0f);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("\"broken\" cannot be built: line 3: no such component \"Foo\""),
              std::string::npos)
        << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("staying in \"a\""), std::string::npos);
  }
}

// The check is asked on every load, while the old scene is still whole; once
// it finds nothing wrong the scene is built as any other.
TEST(Scenes, TheCheckRunsBeforeTheTeardownOnEveryLoad) {
  for (Load how : kLoads) {
    SCOPED_TRACE(name_of(how));
    SceneFixture f;
    std::string problem = "unreadable";
    std::vector<bool> old_scene_whole;
    f.world.register_scene(
        "c", [](World& w) { w.create_object("in_c"); },
        [&] {
          old_scene_whole.push_back(f.world.find("in_a") != nullptr && calls().empty());
          return problem;
        });
    ScopedLogCapture log;
    EXPECT_FALSE(load(f, how, "c"));
    problem.clear();  // the file was fixed
    EXPECT_TRUE(load(f, how, "c"));
    EXPECT_EQ(f.world.active_scene_name(), "c");
    EXPECT_NE(f.world.find("in_c"), nullptr);
    EXPECT_EQ(f.world.find("in_a"), nullptr);
    EXPECT_EQ(old_scene_whole, (std::vector<bool>{true, true}));
    EXPECT_EQ(log.lines().size(), 1u) << "only the failed load logs";
  }
}

// Not registered at all fails the same way (an async load used to report it done and switched).
TEST(Scenes, AnUnknownSceneFailsEveryKindOfLoad) {
  for (Load how : kLoads) {
    SCOPED_TRACE(name_of(how));
    SceneFixture f;
    ScopedLogCapture log;
    std::shared_ptr<AsyncLoad> op;
    EXPECT_FALSE(load(f, how, "nope", &op));
    if (op) {
      EXPECT_TRUE(op->failed);
    }
    EXPECT_EQ(f.world.active_scene_name(), "a");
    EXPECT_NE(f.world.find("in_a"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(Scenes, ReloadRebuildsTheSameScene) {
  SceneFixture f;
  GameObject* before = f.world.find("in_a");
  Ref<GameObject> ref(before);
  f.world.load_scene(f.world.active_scene_name());
  f.frames(1);
  EXPECT_FALSE(ref);
  EXPECT_NE(f.world.find("in_a"), nullptr);
}

TEST(Lookups, TagsTypesAndChildrenSkipInactive) {
  test::WorldFixture f;
  GameObject* a = f.world.create_object("a");
  a->set_tag("Flesh");
  GameObject* b = f.world.create_object("b");
  b->set_tag("Flesh");
  GameObject* c = f.world.create_object("c", b);
  auto* rc = c->add_component<test::Recorder>();
  a->add_component<test::Recorder>();
  std::vector<GameObject*> tagged;
  f.world.find_all_with_tag("Flesh", tagged);
  EXPECT_EQ(tagged.size(), 2u);
  a->set_active(false);
  EXPECT_EQ(f.world.find_with_tag("Flesh"), b);
  std::vector<test::Recorder*> found;
  f.world.find_objects_of_type(found);
  EXPECT_EQ(found, std::vector<test::Recorder*>{rc});
  EXPECT_EQ(b->get_component_in_children<test::Recorder>(), rc);
  c->set_active(false);
  EXPECT_EQ(b->get_component_in_children<test::Recorder>(), nullptr);
  EXPECT_EQ(b->get_component_in_children<test::Recorder>(true), rc);
  EXPECT_EQ(c->get_component_in_parent<test::Recorder>(), rc);
}

struct Shape : Component {
  DM_COMPONENT(Shape)
};
struct Round : Shape {
  DM_COMPONENT(Round)
};
template <int N>
struct Kind : Component {
  DM_COMPONENT(Kind)
};

std::vector<Shape*> shapes(World& w) {
  std::vector<Shape*> out;
  w.find_objects_of_type(out);
  return out;
}

// Lookups by type keep what they found between calls; every change to which
// components exist, and to what is active, shows in the next lookup.
TEST(Lookups, TypeLookupsFollowAddsDestroysActivationAndClones) {
  test::WorldFixture f;
  GameObject* tpl = f.world.create_template("tpl");
  tpl->add_component<Shape>();
  Shape* a = f.world.create_object("a")->add_component<Shape>();
  Round* b = f.world.create_object("b")->add_component<Round>();
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{a, b})) << "subclasses count, templates do not";
  EXPECT_EQ(f.world.find_object_of_type<Round>(), b);

  Shape* c = f.world.create_object("c")->add_component<Shape>();
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{a, b, c}));

  f.world.destroy(&a->game_object());
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{b, c})) << "skipped from the call on";
  f.frames(1);
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{b, c})) << "nothing kept of what was freed";
  // The freed slots are taken by other kinds first: the lists must not hand them out as shapes.
  f.world.create_object("r")->add_component<test::Recorder>();
  Shape* d = f.world.create_object("d")->add_component<Shape>();
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{b, c, d}));

  b->game_object().set_active(false);
  c->set_enabled(false);  // a disabled component on an active object is still found
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{c, d}));
  EXPECT_EQ(f.world.find_object_of_type<Round>(), nullptr);
  b->game_object().set_active(true);
  EXPECT_EQ(f.world.find_object_of_type<Round>(), b);

  GameObject* copy = f.world.instantiate(*tpl);
  EXPECT_EQ(shapes(f.world).back(), copy->get_component<Shape>());
  f.world.destroy(c);
  f.frames(1);
  EXPECT_EQ(shapes(f.world), (std::vector<Shape*>{b, d, copy->get_component<Shape>()}));
}

// More kinds asked for, or more components of one kind, than the kept lists
// hold: those lookups walk every component and still find the same.
TEST(Lookups, TypeLookupsPastTheKeptListsStillFindEverything) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("kinds");
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (o->add_component<Kind<N>>(), ...);
    int found = 0;
    ((found += f.world.find_object_of_type<Kind<N>>() != nullptr), ...);
    EXPECT_EQ(found, static_cast<int>(sizeof...(N)));
    (f.world.destroy(o->get_component<Kind<N>>()), ...);
    f.frames(1);
    ((found -= f.world.find_object_of_type<Kind<N>>() == nullptr), ...);
    EXPECT_EQ(found, 0);
  }(std::make_integer_sequence<int, 40>{});

  std::vector<Shape*> many;
  for (int i = 0; i < 5000; ++i) many.push_back(f.world.create_object("s")->add_component<Shape>());
  EXPECT_EQ(shapes(f.world), many);
  many[4999]->game_object().set_active(false);
  many.pop_back();
  EXPECT_EQ(shapes(f.world), many);
}

}  // namespace
