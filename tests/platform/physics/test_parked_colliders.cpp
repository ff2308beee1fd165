// Colliders that stay put are left out of the per-step look ("parked") until
// something tells physics they may have changed. Each case lets the scene
// settle (so its colliders are parked), makes one change through one notice
// source, and checks that the step saw it: a collider that missed its notice
// keeps its old shape, flags or body.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

using namespace platform;
using physics_test::Events;
using physics_test::PhysicsFixture;

namespace {

// Runs a hook before every physics step: changes made inside a frame.
class StepHook : public Component {
  DM_COMPONENT_UNREGISTERED(StepHook)
  std::function<void()> hook;
  void fixed_update() override {
    if (hook) hook();
  }
};

// root > holder > gate (a trigger box at x = 5); a solid post at the origin,
// a solid block touching it from -x (two static solids: no report), a
// trigger ball and a trigger rod (a capsule) away from the post, and a cart
// (kinematic body) whose child box is far off.
class Parked : public PhysicsFixture {
 public:
  using PhysicsFixture::body;
  using PhysicsFixture::frames;
  using PhysicsFixture::physics;
  using PhysicsFixture::take;
  using PhysicsFixture::take_sorted;
  using PhysicsFixture::world;

  GameObject* root = world.create_object("root");
  GameObject* holder = world.create_object("holder", root);
  GameObject* gate = box("gate", {5, 0, 0}, {1, 1, 1}, true, holder);
  GameObject* post = box("post", {0, 0, 0});
  GameObject* block = box("block", {-0.9f, 0, 0});
  GameObject* ball = world.create_object("ball");
  GameObject* rod = world.create_object("rod");
  GameObject* cart = world.create_object("cart");
  GameObject* cart_box = nullptr;
  SphereCollider* ball_sphere = ball->add_component<SphereCollider>();
  CapsuleCollider* rod_capsule = rod->add_component<CapsuleCollider>();
  Rigidbody* cart_body = nullptr;

  Parked() {
    physics.set_gravity({});
    ball->transform().set_position({0, 0, -5});
    ball_sphere->is_trigger = true;
    ball->add_component<physics_test::ContactLog>();
    rod->transform().set_position({0, 0, 5});
    rod_capsule->radius = 0.25f;
    rod_capsule->height = 10;  // upright: y from -5 to 5, clear of the post
    rod_capsule->is_trigger = true;
    rod->add_component<physics_test::ContactLog>();
    cart->transform().set_position({0, 0, 20});
    cart->add_component<physics_test::ContactLog>();
    cart_body = body(cart, true);
    cart_box = box("cart_box", {0, 0, 20}, {1, 1, 1}, false, cart);
  }
  // The gate's place when it touches the post from +x (and not the block).
  static constexpr Vec3 kBesidePost{0.9f, 0, 0};
};

struct WakeCase {
  const char* name;
  std::function<void(Parked&)> change;
  Events want;  // sorted
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

const Events kGateMeetsPost{"gate trigger post", "post trigger gate"};

const WakeCase kWakeCases[] = {
    {"own transform moved", [](Parked& p) { p.gate->transform().set_position(Parked::kBesidePost); }, kGateMeetsPost},
    {"parent moved", [](Parked& p) { p.holder->transform().set_position({-4.1f, 0, 0}); }, kGateMeetsPost},
    {"grandparent moved", [](Parked& p) { p.root->transform().set_position({-4.1f, 0, 0}); }, kGateMeetsPost},
    {"parent turned half round",
     [](Parked& p) {
       p.holder->transform().set_position({5.9f, 0, 0});
       p.holder->transform().set_euler_angles({0, 180, 0});  // the gate, 5 along the holder's x, at 0.9
     },
     kGateMeetsPost},
    {"parent scaled",
     [](Parked& p) { p.holder->transform().set_local_scale({0.1f, 1, 1}); },  // the gate at x = 0.5, 0.1 wide
     kGateMeetsPost},
    {"reparented under a moved object",
     [](Parked& p) {
       GameObject* other = p.world.create_object("other");
       other->transform().set_position({-4.1f, 0, 0});
       p.gate->set_parent(other, false);
     },
     kGateMeetsPost},
    {"box size written", [](Parked& p) { p.gate->get_component<BoxCollider>()->size = {9, 1, 1}; }, kGateMeetsPost},
    {"box centre written",
     [](Parked& p) { p.gate->get_component<BoxCollider>()->center = {-4.1f, 0, 0}; },
     kGateMeetsPost},
    {"sphere radius written", [](Parked& p) { p.ball_sphere->radius = 5; },
     {"ball trigger block", "ball trigger post", "block trigger ball", "post trigger ball"}},
    {"capsule direction written", [](Parked& p) { p.rod_capsule->direction = 2; },
     {"post trigger rod", "rod trigger post"}},
    {"capsule height written",
     [](Parked& p) {
       p.rod_capsule->direction = 2;
       p.rod_capsule->height = 1;
       p.frames(6);  // parked again, short
       p.take();
       p.rod_capsule->height = 10;
     },
     {"post trigger rod", "rod trigger post"}},
    {"trigger flag written", [](Parked& p) { p.block->get_component<BoxCollider>()->is_trigger = true; },
     {"block trigger post", "post trigger block"}},
    {"parent deactivated and back",
     [](Parked& p) {
       p.gate->transform().set_position(Parked::kBesidePost);
       p.frames(6);
       p.take();
       p.holder->set_active(false);
       p.frames(6);
       p.holder->set_active(true);
     },
     kGateMeetsPost},
    {"one of two colliders on the object switched off, then the object moved",
     [](Parked& p) {
       p.gate->add_component<SphereCollider>()->is_trigger = true;
       p.frames(6);
       p.gate->get_component<BoxCollider>()->set_enabled(false);
       p.frames(6);
       p.gate->transform().set_position(Parked::kBesidePost);
     },
     kGateMeetsPost},
    {"the parent's own collider switched off, then the parent moved",
     [](Parked& p) {
       auto* own = p.holder->add_component<BoxCollider>();
       own->center = {0, 0, -30};
       p.frames(6);
       own->set_enabled(false);
       p.frames(6);
       p.holder->transform().set_position({-4.1f, 0, 0});
     },
     kGateMeetsPost},
    {"kinematic body given a move", [](Parked& p) { p.cart_body->move_position({5, 0, 0}); },
     {"cart trigger gate", "cart_box trigger gate", "gate trigger cart"}},
    {"body added",
     [](Parked& p) { p.body(p.block, true); },  // kinematic against a static solid: now a collision
     {"block collision post", "post collision block"}},
    {"body switched off, then a trigger met its collider",
     [](Parked& p) {
       p.cart_body->set_enabled(false);
       p.frames(6);
       p.gate->transform().set_position({0, 0, 20});
     },
     {"cart_box trigger gate", "gate trigger cart_box"}},  // the cart itself is no longer told, nor named
    {"body's object deactivated and back in one frame, then given a move",
     [](Parked& p) {
       p.cart->set_active(false);
       p.cart->set_active(true);
       p.cart_body->move_position({5, 0, 0});
     },
     {"cart trigger gate", "cart_box trigger gate", "gate trigger cart"}},
    {"body destroyed this frame, then a trigger met its collider",
     [](Parked& p) {
       p.world.destroy(p.cart_body);
       p.gate->transform().set_position({0, 0, 20});
     },
     {"cart_box trigger gate", "gate trigger cart_box"}},
};

class ParkedWakes : public Parked, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(ParkedWakes, TheNextStepSeesTheChange) {
  frames(12);
  take();
  ASSERT_EQ(physics.parked_colliders(), 6u) << "the settled scene is parked";
  GetParam().change(*this);
  frames(6);
  EXPECT_EQ(take_sorted(), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Sources, ParkedWakes, ::testing::ValuesIn(kWakeCases),
                         [](const ::testing::TestParamInfo<WakeCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A dynamic body resting on a parked floor: whatever takes the floor out of
// play inside a frame (before its physics steps) lets the body fall in those
// very steps, as if there were no floor.
struct GoneCase {
  const char* name;
  void (*take_out)(World&, GameObject* floor, GameObject* holder);
};

const GoneCase kGoneCases[] = {
    {"floor destroyed", [](World& w, GameObject* floor, GameObject*) { w.destroy(floor); }},
    {"floor's parent destroyed", [](World& w, GameObject*, GameObject* holder) { w.destroy(holder); }},
    {"floor's collider destroyed",
     [](World& w, GameObject* floor, GameObject*) { w.destroy(floor->get_component<BoxCollider>()); }},
};

class FloorTakenOut : public PhysicsFixture, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(FloorTakenOut, TheBodyFallsInTheSameFrame) {
  physics.set_gravity({0, -10, 0});
  GameObject* holder = world.create_object("holder");
  GameObject* floor = box("floor", {0, -0.5f, 0}, {4, 1, 4}, false, holder);
  GameObject* ball = world.create_object("ball");
  ball->transform().set_position({0, 0.5f, 0});
  ball->add_component<SphereCollider>()->radius = 0.5f;
  body(ball);
  // Free fall beside it, far from everything, for the reference.
  GameObject* faller = world.create_object("faller");
  faller->transform().set_position({50, 0.5f, 0});
  faller->add_component<SphereCollider>()->radius = 0.5f;
  body(faller);
  frames(30);
  ASSERT_GE(physics.parked_colliders(), 1u);
  const float rest = ball->transform().position().y;
  EXPECT_NEAR(rest, 0.5f, 0.01f) << "held by the floor";

  bool done = false;
  world.create_object("hook")->add_component<StepHook>()->hook = [&] {
    if (done) return;
    done = true;
    GetParam().take_out(world, floor, holder);
    // Both start this step at rest at the same height.
    faller->transform().set_position({50, rest, 0});
    faller->get_component<Rigidbody>()->set_velocity({});
    ball->get_component<Rigidbody>()->set_velocity({});
  };
  world.step(0.04f);  // two physics steps in one frame
  EXPECT_FLOAT_EQ(ball->transform().position().y, faller->transform().position().y);
  EXPECT_LT(ball->transform().position().y, rest);
}

INSTANTIATE_TEST_SUITE_P(Ways, FloorTakenOut, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A kinematic body at rest inside a wall is parked with it; switched to
// dynamic it takes the push out at the next step.
TEST_F(Parked, KinematicSwitchedToDynamicIsPushedOut) {
  box("wall", {0, 0, 20.5f}, {4, 4, 1});  // half the cart's box deep in it
  frames(12);
  ASSERT_EQ(physics.parked_colliders(), 7u);
  EXPECT_FLOAT_EQ(cart->transform().position().z, 20.0f) << "kinematic: never pushed";
  cart_body->is_kinematic = false;
  world.step(0.02f);
  EXPECT_LT(cart->transform().position().z, 19.6f) << "pushed out towards -z";
}

// Writing the value a setting already has is no change: the collider stays parked.
TEST_F(Parked, WritingTheSameSettingKeepsItParked) {
  frames(12);
  const size_t parked = physics.parked_colliders();
  ASSERT_EQ(parked, 6u);
  gate->get_component<BoxCollider>()->size = Vec3{1, 1, 1};
  ball_sphere->radius = 0.5f;
  frames(1);
  EXPECT_EQ(physics.parked_colliders(), parked);
}

}  // namespace

namespace {

// Two colliders at rest that touch keep their contact from step to step;
// whatever wakes one of them, a contact that goes on is no begin, and it is
// counted once.
TEST_F(Parked, ContactThatGoesOnIsNotBegunAgain) {
  gate->transform().set_position(kBesidePost);
  frames(12);
  EXPECT_EQ(take_sorted(), kGateMeetsPost);
  const std::pair<const char*, std::function<void()>> wakes[] = {
      {"moved, still touching", [&] { gate->transform().set_position({0.95f, 0, 0}); }},
      {"another collider written", [&] { ball_sphere->radius = 0.6f; }},
      {"parent moved", [&] { holder->transform().set_position({0.01f, 0, 0}); }},
      {"own size written", [&] { gate->get_component<BoxCollider>()->size = {1.1f, 1, 1}; }},
  };
  for (const auto& [what, wake] : wakes) {
    wake();
    frames(1);
    EXPECT_TRUE(take().empty()) << what;
    EXPECT_EQ(physics.touching_pairs(), 1u) << what;
    frames(6);
    EXPECT_TRUE(take().empty()) << what;
    EXPECT_EQ(physics.touching_pairs(), 1u) << what;
  }
}

// A contact between two colliders at rest ends when either leaves play.
TEST_F(Parked, HeldContactEndsWhenASideLeaves) {
  const std::pair<const char*, std::function<void(GameObject*)>> ways[] = {
      {"deactivated", [](GameObject* o) { o->set_active(false); }},
      {"collider switched off", [](GameObject* o) { o->get_component<BoxCollider>()->set_enabled(false); }},
      {"destroyed", [this](GameObject* o) { world.destroy(o); }},
  };
  for (const auto& [what, leave] : ways) {
    GameObject* g = box("g", kBesidePost, {1, 1, 1}, true);
    frames(12);
    ASSERT_EQ(physics.touching_pairs(), 1u) << what;
    leave(g);
    frames(2);
    EXPECT_EQ(physics.touching_pairs(), 0u) << what;
    take();
  }
}

}  // namespace

namespace {

// A collider on a dynamic body is looked at every step (a push may come),
// but while the body rests its shape is kept; its settings are read again
// only after some setting was written. Each case writes one setting of a
// resting crate's collider so that it reaches a trigger gate (or writes one
// away and back): the next step must see it.
struct Resized {
  const char* name;
  std::function<void(GameObject& crate)> add;     // the crate's collider, clear of the gate
  std::function<void(GameObject& crate)> change;  // made in a frame
  bool meets;
};

void PrintTo(const Resized& c, std::ostream* os) { *os << c.name; }

const Resized kResized[] = {
    {"sphere radius", [](GameObject& o) { o.add_component<SphereCollider>(); },
     [](GameObject& o) { o.get_component<SphereCollider>()->radius = 3; }, true},
    {"sphere centre", [](GameObject& o) { o.add_component<SphereCollider>(); },
     [](GameObject& o) { o.get_component<SphereCollider>()->center = {0, 0, 3}; }, true},
    {"capsule height",
     [](GameObject& o) {
       auto* c = o.add_component<CapsuleCollider>();
       c->direction = 2;
       c->height = 1;
     },
     [](GameObject& o) { o.get_component<CapsuleCollider>()->height = 6; }, true},
    {"capsule direction",
     [](GameObject& o) {
       auto* c = o.add_component<CapsuleCollider>();
       c->height = 6;
       c->radius = 0.2f;
     },
     [](GameObject& o) { o.get_component<CapsuleCollider>()->direction = 2; }, true},
    {"box size", [](GameObject& o) { o.add_component<BoxCollider>(); },
     [](GameObject& o) { o.get_component<BoxCollider>()->size = {1, 1, 6}; }, true},
    {"box centre", [](GameObject& o) { o.add_component<BoxCollider>(); },
     [](GameObject& o) { o.get_component<BoxCollider>()->center = {0, 0, 2.6f}; }, true},
    {"box size written away and back", [](GameObject& o) { o.add_component<BoxCollider>(); },
     [](GameObject& o) {
       auto* b = o.get_component<BoxCollider>();
       b->size = {1, 1, 6};
       b->size = {1, 1, 1};
     },
     false},
};

class RestingResized : public PhysicsFixture, public ::testing::WithParamInterface<Resized> {};

TEST_P(RestingResized, TheNextStepSeesTheNewShape) {
  physics.set_gravity({});
  box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* crate = world.create_object("crate");
  crate->transform().set_position({0, 0, -3});
  crate->add_component<physics_test::ContactLog>();
  body(crate, false, false);
  GetParam().add(*crate);
  // At 1/60 s frames some frames have no step; resting a while, then the change.
  frames(12);
  ASSERT_EQ(take(), Events{});
  GetParam().change(*crate);
  frames(3);
  EXPECT_EQ(take_sorted(), GetParam().meets ? (Events{"crate trigger gate", "gate trigger crate"}) : Events{});
}

INSTANTIATE_TEST_SUITE_P(Settings, RestingResized, ::testing::ValuesIn(kResized),
                         [](const ::testing::TestParamInfo<Resized>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace

namespace {

// A moving collider under a root holder without turn or scale (a pooled
// shot) has its shape made from its own pose and the holder's place alone
// while the holder and its chain stay as they are. Each case changes the
// holder or the mover's parent so that the mover comes to x = 10; it then
// climbs, one step at a time, into a trigger there. A shape made the short
// way when it should not be (or from what was cached before the change)
// misses it.
struct HolderCase {
  const char* name;
  std::function<void(World&, GameObject& holder, GameObject& mover, Vec3& local)> change;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

const HolderCase kHolderCases[] = {
    {"holder moved", [](World&, GameObject& h, GameObject&, Vec3&) { h.transform().set_position({10, 0, 0}); }},
    {"holder scaled",
     [](World&, GameObject& h, GameObject&, Vec3& local) {
       local = {20, 0, 0};
       h.transform().set_local_scale({0.5f, 0.5f, 0.5f});
     }},
    {"holder turned",
     [](World&, GameObject& h, GameObject&, Vec3& local) {
       local = {0, 0, 10};
       h.transform().set_euler_angles({0, 90, 0});
     }},
    {"holder put under a moved object",
     [](World& w, GameObject& h, GameObject&, Vec3&) {
       GameObject* level = w.create_object("level");
       level->transform().set_position({10, 0, 0});
       h.set_parent(level, false);
     }},
    {"mover put under another holder",
     [](World& w, GameObject&, GameObject& m, Vec3&) {
       GameObject* other = w.create_object("other");
       other->transform().set_position({10, 0, 0});
       m.set_parent(other, false);
     }},
    {"mover put under a copy of a turned holder, never moved since",
     [](World& w, GameObject&, GameObject& m, Vec3& local) {
       // A copy takes its pose without a change mark: the marks above the
       // mover read as before, only the holder is another.
       GameObject* turned = w.create_template("turned");
       turned->transform().set_euler_angles({0, 90, 0});
       m.set_parent(w.instantiate(*turned), false);
       local = {0, 0, 10};
     }},
    {"mover put under another holder, then the first one moved away",
     [](World& w, GameObject& h, GameObject& m, Vec3&) {
       GameObject* other = w.create_object("other");
       m.set_parent(other, false);
       other->transform().set_position({10, 0, 0});
       h.transform().set_position({-50, 0, 0});
     }},
};

class LoneHolder : public PhysicsFixture, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(LoneHolder, TheMoverFollowsWhatChanged) {
  physics.set_gravity({});
  box("target", {10, 3, 0}, {1, 1, 1}, true);
  GameObject* holder = world.create_object("holder");
  GameObject* mover = world.create_object("mover", holder);
  mover->add_component<SphereCollider>()->radius = 0.25f;
  mover->add_component<physics_test::ContactLog>();
  body(mover, true, false);
  Vec3 local{};
  float climb = 0;
  // Moved every step, as a shot is: never parked. Up is up under every holder here.
  mover->add_component<StepHook>()->hook = [&] {
    climb += 0.1f;
    mover->transform().set_local_position(local + Vec3{0, climb, 0});
  };
  auto steps = [&](int n) {
    for (int k = 0; k < n; ++k) world.step(0.02f);
  };
  steps(10);
  GetParam().change(world, *holder, *mover, local);
  steps(1);
  ASSERT_NEAR(mover->transform().position().x, 10, 1e-4f) << "the case itself";
  ASSERT_LT(mover->transform().position().y, 2) << "below the trigger";
  EXPECT_EQ(take(), Events{});
  steps(70);
  ASSERT_GT(mover->transform().position().y, 4) << "past the trigger";
  EXPECT_EQ(take_sorted(), (Events{"mover trigger target", "target trigger mover"}));
}

INSTANTIATE_TEST_SUITE_P(Changes, LoneHolder, ::testing::ValuesIn(kHolderCases),
                         [](const ::testing::TestParamInfo<HolderCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
