#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

using namespace platform;
using physics_test::Events;
using physics_test::PhysicsFixture;

namespace {

class Contacts : public PhysicsFixture {
 protected:
  Contacts() { physics.set_gravity({}); }
};

enum class Kind { Static, Kinematic, Dynamic };

struct RuleCase {
  const char* name;
  Kind a;
  bool a_trigger;
  Kind b;
  bool b_trigger;
  const char* expect;  // "trigger", "collision" or nullptr
};

const RuleCase kRules[] = {
    {"two static solids", Kind::Static, false, Kind::Static, false, nullptr},
    {"static trigger and static solid", Kind::Static, true, Kind::Static, false, "trigger"},
    {"two static triggers", Kind::Static, true, Kind::Static, true, "trigger"},
    {"kinematic and static trigger", Kind::Kinematic, false, Kind::Static, true, "trigger"},
    {"kinematic and static solid", Kind::Kinematic, false, Kind::Static, false, "collision"},
    {"two kinematic solids", Kind::Kinematic, false, Kind::Kinematic, false, "collision"},
    {"dynamic and static solid", Kind::Dynamic, false, Kind::Static, false, "collision"},
    {"two dynamic solids", Kind::Dynamic, false, Kind::Dynamic, false, "collision"},
    {"dynamic trigger and kinematic solid", Kind::Dynamic, true, Kind::Kinematic, false, "trigger"},
};

class ContactRules : public PhysicsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRules, WhoReportsWhat) {
  const RuleCase& c = GetParam();
  physics.set_gravity({});
  GameObject* a = box("a", {0, 0, 0}, {1, 1, 1}, c.a_trigger);
  GameObject* b = box("b", {0.5f, 0, 0}, {1, 1, 1}, c.b_trigger);
  if (c.a != Kind::Static) body(a, c.a == Kind::Kinematic);
  if (c.b != Kind::Static) body(b, c.b == Kind::Kinematic);
  seconds(0.5f);
  Events want;
  if (c.expect) want = {std::string("a ") + c.expect + " b", std::string("b ") + c.expect + " a"};
  EXPECT_EQ(take_sorted(), want);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContactRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(Contacts, TriggerEnteredOnceWhileInsideAndAgainAfterLeaving) {
  box("gate", {0, 0, 0}, {2, 2, 0.5f}, true);
  GameObject* hero = box("hero", {0, 0, -3});
  Rigidbody* rb = body(hero, true);
  auto move_to = [&](float z) {
    rb->move_position({0, 0, z});
    world.step(0.02f);
  };
  move_to(0);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));
  for (int i = 0; i < 30; ++i) move_to(0.01f * (i % 5));
  EXPECT_TRUE(take().empty()) << "staying inside reports nothing more";
  move_to(3);
  EXPECT_TRUE(take().empty()) << "leaving reports nothing";
  move_to(0.2f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));
}

// A projectile and an enemy are both moved by their transforms, with no body on either side.
TEST_F(Contacts, TriggerWithoutAnyBodyReports) {
  GameObject* shot = world.create_object("shot");
  auto* s = shot->add_component<SphereCollider>();
  s->radius = 0.2f;
  s->is_trigger = true;
  shot->add_component<physics_test::ContactLog>();
  shot->transform().set_position({0, 1, -5});
  GameObject* enemy = world.create_object("enemy");
  enemy->transform().set_position({0, 1, 0});
  enemy->add_component<CapsuleCollider>();
  enemy->add_component<physics_test::ContactLog>();

  for (int i = 0; i < 60; ++i) {
    shot->transform().translate({0, 0, 0.2f});
    world.step(1 / 60.f);
  }
  EXPECT_EQ(take_sorted(), (Events{"enemy trigger shot", "shot trigger enemy"}));
}

// Colliders that stand still keep their contact without being tested again;
// any change to either side (pose, size, trigger flag) asks afresh.
TEST_F(Contacts, StillCollidersKeepTheirContactUntilOneChanges) {
  GameObject* gate = box("gate", {0, 0.5f, 0}, {2, 1, 0.5f}, true);
  GameObject* floor = box("floor", {0, 0, 0}, {10, 0.2f, 10});
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"floor trigger gate", "gate trigger floor"}));
  seconds(1);
  EXPECT_TRUE(take().empty());

  gate->transform().set_position({0, 5, 0});
  seconds(0.1f);
  gate->transform().set_position({0, 0.5f, 0});
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"floor trigger gate", "gate trigger floor"})) << "moved off and back";

  auto* fb = floor->get_component<BoxCollider>();
  fb->size = {0.1f, 0.1f, 0.1f};
  fb->center = {0, -1, 0};
  seconds(0.1f);
  EXPECT_TRUE(take().empty());
  fb->size = {10, 0.2f, 10};
  fb->center = Vec3{};
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"floor trigger gate", "gate trigger floor"})) << "shrunk and grown back";

  gate->get_component<BoxCollider>()->is_trigger = false;
  seconds(0.1f);
  EXPECT_TRUE(take().empty()) << "two static solids report nothing";
  gate->get_component<BoxCollider>()->is_trigger = true;
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"floor trigger gate", "gate trigger floor"})) << "a trigger again";
}

// With the body on the parent, the parent hears of the contact too, and the
// other side hears of the body's object.
TEST_F(Contacts, BodyOnParentIsToldAndOthersAreNamedByRule) {
  GameObject* player = world.create_object("Player");
  player->add_component<physics_test::ContactLog>();
  body(player, true);
  box("model", {0, 0, 0}, {1, 1, 1}, false, player);
  box("turret", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, false, player);  // overlaps model: same body, no contact
  box("gate", {0, 0, 0.5f}, {1, 1, 0.2f}, true);
  box("Victory", {0, 0, -0.6f}, {1, 1, 0.5f});

  seconds(0.5f);
  EXPECT_EQ(take_sorted(), (Events{
                               "Player collision Victory",
                               "Player trigger gate",
                               "Victory collision Player",
                               "gate trigger Player",
                               "model collision Victory",
                               "model trigger gate",
                           }));
}

TEST_F(Contacts, CollisionReportedToBothWithTheRightOther) {
  box("floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* a = box("a", {-2, 2, 0});
  GameObject* b = box("b", {2, 2, 0});
  body(a);
  body(b);
  physics.set_gravity({0, -9.81f, 0});
  seconds(1);
  EXPECT_EQ(take_sorted(), (Events{"a collision floor", "b collision floor", "floor collision a",
                                   "floor collision b"}));
  a->get_component<Rigidbody>()->set_velocity({8, 0, 0});
  seconds(1);
  EXPECT_EQ(take_sorted(), (Events{"a collision b", "b collision a"}));
}

TEST_F(Contacts, NoContactsWhileTimeStandsStill) {
  world.set_time_scale(0);
  box("gate", {0, 0, 0}, {1, 1, 1}, true);
  box("hero", {0, 0, 0});
  seconds(1);
  EXPECT_TRUE(take().empty());
  world.set_time_scale(1);
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));
}

TEST_F(Contacts, DeactivatedContactEndsSilentlyAndReportsAnewWhenBack) {
  box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* hero = box("hero", {0, 0, 0});
  seconds(0.1f);
  take();
  hero->set_active(false);
  seconds(0.5f);
  EXPECT_TRUE(take().empty()) << "nothing said to or about an inactive object";
  hero->set_active(true);
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));

  // Off and on again between two steps, still overlapping: a new contact.
  hero->set_active(false);
  hero->set_active(true);
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));

  // A disabled collider takes no part either.
  hero->get_component<BoxCollider>()->set_enabled(false);
  seconds(0.1f);
  hero->get_component<BoxCollider>()->set_enabled(true);
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger hero", "hero trigger gate"}));
}

// What the pooled projectile does on a hit: recycle the enemy and itself.
enum class Removal { Deactivate, Destroy, Reissue };

class Recycler : public Component {
  DM_COMPONENT(Recycler)
  Removal how = Removal::Deactivate;
  void on_trigger_enter(GameObject& other) override {
    physics_test::events().push_back(game_object().name() + " hit " + other.name());
    switch (how) {
      case Removal::Deactivate: other.set_active(false); break;
      case Removal::Destroy: world().destroy(&other); break;
      case Removal::Reissue:  // back to the pool and straight out again, elsewhere
        other.set_active(false);
        other.set_active(true);
        other.transform().set_position({50, 0, 0});
        break;
    }
    game_object().set_active(false);
  }
};

TEST_F(Contacts, CallbackRemovingBothSidesMidStep) {
  for (Removal how : {Removal::Deactivate, Removal::Destroy, Removal::Reissue}) {
    SCOPED_TRACE(static_cast<int>(how));
    physics_test::events().clear();
    GameObject* shot = box("shot", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    shot->add_component<Recycler>()->how = how;
    Ref<GameObject> enemy = box("enemy", {0, 0, 0.3f})->ref();
    box("fence", {0, 0, 0.8f}, {1, 1, 0.4f}, true);         // the enemy's other contact in the same step
    box("ghost", {0, 0, -0.2f}, {0.3f, 0.3f, 0.3f}, true);  // the shot's other contact

    world.step(0.02f);
    // The shot is told first (enabled first), recycles both, and nothing
    // further reaches or names either of them in this step.
    EXPECT_EQ(take(), (Events{"shot trigger enemy", "shot hit enemy"}));
    EXPECT_EQ(enemy.get() == nullptr, how == Removal::Destroy);
    world.step(0.02f);
    EXPECT_TRUE(take().empty());

    for (const char* name : {"fence", "ghost"}) world.destroy(world.find(name));
    world.destroy(shot);
    world.destroy(enemy.get());
    world.step(0.02f);
    EXPECT_EQ(physics.collider_count(), 0u);
  }
}

// Physics tells only the components whose class has the callback; one that
// has it from a base class between it and Component must still be told.
class HitCounterBase : public Component {
 public:
  void on_trigger_enter(GameObject& other) override {
    physics_test::events().push_back(game_object().name() + " counted " + other.name());
  }
  void on_collision_enter(GameObject& other) override {
    physics_test::events().push_back(game_object().name() + " bumped " + other.name());
  }
};
class HitCounter : public HitCounterBase {
  DM_COMPONENT(HitCounter)
};
class Bystander : public Component {
  DM_COMPONENT(Bystander)
};

TEST_F(Contacts, CallbacksInheritedFromABaseAreCalled) {
  box("gate", {0.5f, 0.25f, 0}, {1, 0.5f, 1}, true);  // clear of the floor
  GameObject* hero = box("hero", {0, 0, 0});
  hero->add_component<Bystander>();
  hero->add_component<HitCounter>();
  box("floor", {0, -1, 0}, {4, 1, 4});
  body(hero, false, false);
  world.step(0.02f);
  EXPECT_EQ(take_sorted(), (Events{"floor collision hero", "gate trigger hero", "hero bumped floor",
                                   "hero collision floor", "hero counted gate", "hero trigger gate"}));
}

// destroy() takes effect at the end of the frame, but an object (or a child of
// one) on its way out takes no part in the physics steps left in that frame.
class DestroyInStep : public Component {
  DM_COMPONENT(DestroyInStep)
  Ref<GameObject> victim;
  void fixed_update() override {
    if (GameObject* v = victim.get()) {
      v->transform().set_position({0, 0, 0});
      world().destroy(v);
      victim.reset();
    }
  }
};

TEST_F(Contacts, ObjectsBeingDestroyedTakeNoPart) {
  box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* root = world.create_object("root");
  root->transform().set_position({10, 0, 0});
  box("child", {10, 0, 0}, {1, 1, 1}, false, root);
  GameObject* killer = world.create_object("killer");
  killer->add_component<DestroyInStep>()->victim = root->ref();

  world.step(0.04f);  // two physics steps in one frame
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(physics.collider_count(), 1u) << "gone at the end of the frame";
}

}  // namespace

namespace {

// Pools clone templates: the template never takes part, each copy registers
// on its own, and a copy of a live object does not share its registration.
TEST_F(Contacts, CopiesRegisterOnTheirOwn) {
  box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* tmpl = world.create_template("shot");
  tmpl->add_component<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  tmpl->add_component<physics_test::ContactLog>();
  body(tmpl, true);
  seconds(0.1f);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(physics.collider_count(), 1u);

  GameObject* a = world.instantiate(*tmpl, {0, 0, 0}, {});
  GameObject* b = world.instantiate(*a, {0, 0, 0.3f}, {});
  EXPECT_EQ(physics.collider_count(), 3u);
  EXPECT_EQ(physics.body_count(), 2u);
  seconds(0.1f);
  EXPECT_EQ(take_sorted(), (Events{"gate trigger shot", "gate trigger shot", "shot trigger gate",
                                   "shot trigger gate"}));
  world.destroy(a);
  seconds(0.1f);
  EXPECT_EQ(physics.collider_count(), 2u);
  EXPECT_TRUE(b->get_component<BoxCollider>()->registered());
}

// A row of still triggers, long enough that most of it is far from the one
// moving body at any time, with a long still floor under all of them: the
// mover enters each trigger once, in the order it reaches them, stops inside
// one (its contacts kept, nothing reported again while it stands), and goes
// on; the triggers that lie on the floor were told of it once, at the start.
TEST_F(Contacts, MoverAlongARowOfStillTriggers) {
  constexpr int kGates = 40;
  box("floor", {0, -0.5f, 60}, {4, 0.2f, 130});
  for (int i = 0; i < kGates; ++i) box("gate" + std::to_string(i), {0, 0, 3.0f * i}, {1, 1, 1}, true);
  GameObject* mover = box("mover", {0, 0, -2}, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = body(mover, true);
  frames(3);
  Events start = take_sorted();
  EXPECT_EQ(std::count_if(start.begin(), start.end(), [](const std::string& e) { return e.rfind("floor", 0) == 0; }),
            kGates)
      << "the floor hears of every gate";

  auto run_to = [&](float z) {
    while (rb->position().z < z) {
      rb->move_position(rb->position() + Vec3{0, 0, 0.1f});
      world.step(0.02f);
    }
  };
  run_to(45);
  frames(30);  // standing inside gate 15
  run_to(3.0f * kGates);
  Events seen;
  for (const std::string& e : take())
    if (e.rfind("mover trigger ", 0) == 0) seen.push_back(e.substr(14));
  Events expected;
  for (int i = 0; i < kGates; ++i) expected.push_back("gate" + std::to_string(i));
  EXPECT_EQ(seen, expected);
}

}  // namespace

namespace {

// A receiver with three components told in turn: the middle one acts on the
// pair, and the last one is told only if the pair is still in play after it.
class MidAct : public Component {
  DM_COMPONENT_UNREGISTERED(MidAct)
  std::function<void(MidAct&, GameObject& other)> act;
  void on_trigger_enter(GameObject& other) override {
    physics_test::events().push_back(game_object().name() + " acts on " + other.name());
    act(*this, other);
  }
};

struct MidCase {
  const char* name;
  std::function<void(MidAct&, GameObject& other)> act;
  bool last_told;
};

TEST_F(Contacts, AComponentToldAfterAnotherSeesWhatItDid) {
  const MidCase cases[] = {
      {"nothing", [](MidAct&, GameObject&) {}, true},
      {"other side deactivated", [](MidAct&, GameObject& other) { other.set_active(false); }, false},
      {"other side destroyed", [](MidAct& m, GameObject& other) { m.world().destroy(&other); }, false},
      {"own object deactivated", [](MidAct& m, GameObject&) { m.game_object().set_active(false); }, false},
      {"own collider switched off",
       [](MidAct& m, GameObject&) { m.game_object().get_component<BoxCollider>()->set_enabled(false); }, false},
      {"own collider switched off and on",
       [](MidAct& m, GameObject&) {
         auto* c = m.game_object().get_component<BoxCollider>();
         c->set_enabled(false);
         c->set_enabled(true);  // a new registration: not the pair that began
       },
       false},
      {"the last component switched off",
       [](MidAct& m, GameObject&) {
         std::vector<physics_test::ContactLog*> logs;
         m.game_object().get_components(logs);
         logs.back()->set_enabled(false);
       },
       false},
  };
  for (const MidCase& c : cases) {
    SCOPED_TRACE(c.name);
    physics_test::events().clear();
    GameObject* gate = box("gate", {0, 0, 0}, {1, 1, 1}, true);  // its ContactLog is told first
    gate->add_component<MidAct>()->act = c.act;
    gate->add_component<physics_test::ContactLog>();
    GameObject* ball = world.create_object("ball");
    ball->add_component<SphereCollider>()->radius = 0.3f;
    const Handle ball_handle = ball->handle();
    world.step(0.02f);
    Events want{"gate trigger ball", "gate acts on ball"};
    if (c.last_told) want.push_back("gate trigger ball");
    EXPECT_EQ(take(), want);
    // A case may have destroyed the ball already.
    world.destroy(gate);
    if (GameObject* left = world.object_at(ball_handle)) world.destroy(left);
    world.step(0.02f);
  }
}

}  // namespace
