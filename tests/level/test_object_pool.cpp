/*
 * Pins down how QuarnObjectPool creates its objects up front, then hands them out and takes them
 * back without creating more. Each entry of objRegistry is a kind with its own object list and
 * nextActive cursor; SpawnPooledObj activates and moves the object at the cursor, and
 * RecyclePooledObj switches one off and puts it back under the pool. The lists must be filled
 * before objects are asked for, by running a frame or through make_pool. Small components on the
 * templates record what the pooled copies go through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level/disable_me_after_time.h"
#include "pool_scene.h"

using namespace platform;

namespace {

// Remembers where its object stood when it was activated.
class EnablePlace : public Component {
  DM_COMPONENT(EnablePlace)
  int enables = 0;
  Vec3 seen{};
  void on_enable() override {
    ++enables;
    seen = transform().position();
  }
};

TEST(ObjectPool, CreatesEveryObjectBeforeTheFirstFrameIdleUnderThePool) {
  test::GameFixture f;
  GameObject* tpl = f.tpl("Bullet");
  tpl->add_component<EnablePlace>();
  GameObject* other = f.tpl("Enemy");
  auto* pool_obj = f.object("Pool");
  // Away from the origin, so the position check below can tell objects parked at the pool from
  // objects left at zero.
  pool_obj->transform().set_position({3, 0, 0});
  auto* pool = pool_obj->add_component<QuarnObjectPool>();
  EXPECT_EQ(QuarnObjectPool::instance.get(), pool) << "set when created";
  pool->objRegistry.resize(2);
  pool->objRegistry[0].template_ = tpl;
  pool->objRegistry[0].poolSize = 3;
  pool->objRegistry[1].template_ = other;
  pool->objRegistry[1].poolSize = 2;
  // Adding the component only sets instance; the lists stay empty until a frame runs, which leaves
  // time to fill in objRegistry.
  EXPECT_TRUE(pool->objRegistry[0].pooledObjs.empty());
  f.frames(1);

  EXPECT_EQ(pool->myTransform.get(), pool_obj);
  ASSERT_EQ(test::pooled(*pool, 0).size(), 3u);
  ASSERT_EQ(test::pooled(*pool, 1).size(), 2u);
  for (int kind : {0, 1})
    for (GameObject* o : test::pooled(*pool, kind)) {
      EXPECT_FALSE(o->active_self());
      EXPECT_EQ(o->parent(), pool_obj);
      EXPECT_EQ(o->transform().position(), (Vec3{3, 0, 0}));
      EXPECT_FALSE(o->is_template());
    }
  EXPECT_EQ(test::pooled(*pool, 0)[0]->name(), "Bullet");
}

TEST(ObjectPool, HandsOutInTurnAndWrapsOntoObjectsStillInUse) {
  test::GameFixture f;
  GameObject* tpl = f.tpl("Bullet");
  tpl->add_component<EnablePlace>();
  QuarnObjectPool* pool = test::make_pool(f, {{tpl, 3}});
  auto objs = test::pooled(*pool, 0);

  std::vector<GameObject*> got;
  // Four hand-outs from three objects at z 0, 10, 20 and 30: the fourth wraps back to the first
  // object, moves it to z 30 and leaves the cursor at 1.
  for (int i = 0; i < 4; ++i) got.push_back(pool->SpawnPooledObj(0, Vec3{0, 0, float(10 * i)}, Quat::euler(0, 90, 0)));
  EXPECT_EQ(got, (std::vector<GameObject*>{objs[0], objs[1], objs[2], objs[0]}));
  EXPECT_EQ(pool->objRegistry[0].nextActive, 1);
  EXPECT_TRUE(objs[0]->active_self());
  EXPECT_EQ(objs[0]->transform().position(), (Vec3{0, 0, 30})) << "moved to the fourth place";
  EXPECT_LT(angle_between(objs[0]->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
  auto* place = objs[0]->get_component<EnablePlace>();
  EXPECT_EQ(place->enables, 2) << "once when made, once at the first hand-out; not again while active";
  EXPECT_EQ(place->seen, Vec3{}) << "activation comes before the move";
  // This object was sent to z 10, so a zero here proves it was switched on before it was moved.
  EXPECT_EQ(objs[1]->get_component<EnablePlace>()->seen, Vec3{});
}

TEST(ObjectPool, RecycleParksTheObjectAndKeepsTheHandOutOrder) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 3}, {f.tpl("Enemy"), 1}});
  GameObject* a = pool->SpawnPooledObj(0, {5, 5, 5}, {});
  // Moved under another parent first, so the return has to bring it back under the pool.
  a->set_parent(f.object("elsewhere"));
  EXPECT_EQ(pool->RecyclePooledObj(0, a), a);
  EXPECT_FALSE(a->active_self());
  EXPECT_EQ(a->parent(), &pool->game_object());
  // A return does not turn the cursor back: object 0 is free again, but object 1 comes next.
  EXPECT_EQ(pool->objRegistry[0].nextActive, 1);
  EXPECT_EQ(pool->SpawnPooledObj(0, {}, {}), test::pooled(*pool, 0)[1]);

  // An object of another kind, or of none, is left alone.
  GameObject* stranger = f.object("stranger");
  EXPECT_EQ(pool->RecyclePooledObj(1, a), nullptr);
  EXPECT_EQ(pool->RecyclePooledObj(0, stranger), nullptr);
  EXPECT_TRUE(stranger->active_self());
  EXPECT_TRUE(f.log.contains("\"stranger\" is not an object of pool kind 0"));
}

TEST(ObjectPool, AlternativeTemplatesGiveAMix) {
  test::GameFixture f;
  GameObject* a = f.tpl("A");
  GameObject* b = f.tpl("B");
  GameObject* c = f.tpl("C");
  auto* pool = f.object("Pool")->add_component<QuarnObjectPool>();
  MultiDimensionalPool kind;
  kind.template2 = {a, b, c};
  kind.poolSize = 30;
  pool->objRegistry.push_back(kind);
  f.frames(1);
  std::multiset<std::string> names;
  for (GameObject* o : test::pooled(*pool, 0)) names.insert(o->name());
  EXPECT_EQ(names.size(), 30u);
  for (const char* n : {"A", "B", "C"}) EXPECT_GT(names.count(n), 0u) << n;
  const GameObject* last = pool->objRegistry[0].template_.get();
  EXPECT_TRUE(last == a || last == b || last == c) << "the last pick is kept as the template";
}

TEST(ObjectPool, UnknownOrEmptyKindGivesNothingAndIsLoggedOnce) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 1}, {nullptr, 4}});
  EXPECT_EQ(pool->SpawnPooledObj(7, {}, {}), nullptr);
  EXPECT_TRUE(f.log.contains("Object pool has no kind 7"));
  // Asked five times but logged once, so a caller that keeps spawning does not flood the log.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pool->SpawnPooledObj(1, {}, {}), nullptr);
  EXPECT_EQ(f.log.count("Object pool kind 1 holds no objects"), 1);
  EXPECT_NE(pool->SpawnPooledObj(0, {}, {}), nullptr);
}

TEST(ObjectPool, PlayCreatesAndDestroysNothing) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 8}});
  const size_t objects = f.world.live_object_count();
  // With eight objects, those handed out on odd turns are returned at once and the others stay
  // active. From turn 8 on the cursor meets both kinds, so parked and active objects are reused
  // alike.
  for (int i = 0; i < 50; ++i) {
    GameObject* o = pool->SpawnPooledObj(0, {0, 0, float(i)}, {});
    if (i % 2) pool->RecyclePooledObj(0, o);
    f.frames(1);
  }
  EXPECT_EQ(f.world.live_object_count(), objects);
}

TEST(ObjectPool, TheLastPoolCreatedIsTheInstance) {
  test::GameFixture f;
  auto* first = f.object("p1")->add_component<QuarnObjectPool>();
  EXPECT_EQ(QuarnObjectPool::instance.get(), first);
  auto* second = f.object("p2")->add_component<QuarnObjectPool>();
  EXPECT_EQ(QuarnObjectPool::instance.get(), second);
}

// Writes what its pooled object goes through: every enable and disable,
// and the first update after each enable.
class Witness : public Component {
  DM_COMPONENT_UNREGISTERED(Witness)
  std::vector<std::string>* seen = nullptr;
  void on_enable() override {
    seen->push_back("enable");
    updated_ = false;
  }
  void on_disable() override { seen->push_back("disable"); }
  void update() override {
    // exchange sets the flag and returns its old value, so only the first update after an enable
    // is written.
    if (!std::exchange(updated_, true)) seen->push_back("update");
  }

 private:
  bool updated_ = false;
};

// Runs a step once, from its update at a game time: before the pooled
// objects' updates in the frame (it was woken before them).
class Hand : public Component {
  DM_COMPONENT_UNREGISTERED(Hand)
  float at = 0;
  std::function<void()> step;
  void update() override {
    // The step is taken out of the member before it runs, so it cannot run again on a later frame.
    if (step && world().time().time >= at) std::exchange(step, nullptr)();
  }
};

// A flash returned a second after each hand-out: its pending return must
// not cut a later use short, nor outlive it, whatever happened while it
// was parked or between a return and the next hand-out.
TEST(ObjectPool, AReturnAfterTimeFollowsEachHandOut) {
  struct Case {
    const char* name;
    float at;  // the step's game time; the first hand-out is at about 0
    std::function<void(QuarnObjectPool&, GameObject&, test::GameFixture&)> step;
    std::vector<std::string> seen;  // over 3 s
    bool active_at_1_2, active_at_3;
  };
  // The first use began at about 0 and would end at 1.0. Returned and handed out at 0.5, the
  // object must ignore that time, still be active at 1.2 and go back at 1.5.
  auto return_and_hand_out = [](QuarnObjectPool& pool, GameObject& o, test::GameFixture&) {
    pool.RecyclePooledObj(0, &o);
    pool.SpawnPooledObj(0, {}, {});
  };
  const std::vector<std::string> twice{"enable", "update", "disable", "enable", "update", "disable"};
  // In the second case the return at 1.0 has already happened; the hand-out at 1.1 starts a new
  // second that ends at 2.1. In the third the timer is off, so nothing ends the second use. In the
  // fourth the object is gone, and its pending return must go with it.
  const Case cases[] = {
      {"returned by hand and handed out in the same frame", 0.5f, return_and_hand_out, twice, true, false},
      {"returned on time, handed out again", 1.1f, [](QuarnObjectPool& pool, GameObject&,
                                                        test::GameFixture&) { pool.SpawnPooledObj(0, {}, {}); },
       twice, true, false},
      {"its timer switched off while parked", 0.5f,
       [](QuarnObjectPool& pool, GameObject& o, test::GameFixture&) {
         pool.RecyclePooledObj(0, &o);
         o.get_component<DisableMeAfterTime>()->set_enabled(false);
         pool.SpawnPooledObj(0, {}, {});
       },
       {"enable", "update", "disable", "enable", "update"}, true, true},
      {"destroyed while parked", 0.5f,
       [](QuarnObjectPool& pool, GameObject& o, test::GameFixture& f) {
         pool.RecyclePooledObj(0, &o);
         f.world.destroy(&o);
       },
       {"enable", "update", "disable"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;  // outlives the world, whose teardown disables the witness
    test::GameFixture f;
    Hand* hand = f.object("hand")->add_component<Hand>();
    GameObject* tpl = f.tpl("Flash");
    auto* timer = tpl->add_component<DisableMeAfterTime>();
    timer->MyPoolIndex = 0;
    timer->Timer = 1.0f;
    tpl->add_component<Witness>()->seen = &seen;
    // One object only, so the second hand-out reuses the same one and a return left over from the
    // first use would hit it.
    QuarnObjectPool* pool = test::make_pool(f, {{tpl, 1}});
    // Held by Ref, not by raw pointer, because one case destroys the object; the checks below then
    // read it as null.
    Ref<GameObject> flash = pool->SpawnPooledObj(0, {}, {});
    // Creation and parking have already been written, so only the last entry, the enable of this
    // hand-out, is kept.
    seen.erase(seen.begin(), seen.end() - 1);  // made and parked before the first frame
    hand->at = static_cast<float>(f.world.time().time) + c.at;
    hand->step = [&] { c.step(*pool, *flash, f); };
    // Stops at 1.2 s, after the first use's second has run out but before that of the second use.
    f.seconds(1.2f);
    EXPECT_EQ(flash && flash->active_self(), c.active_at_1_2);
    f.seconds(1.8f);
    EXPECT_EQ(flash && flash->active_self(), c.active_at_3);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(f.warnings_and_errors(), 0);
    EXPECT_EQ(f.world.invoke_count(), 0u) << "nothing left waiting";
  }
}

// The pool finds a returned object wherever its kind's list holds it,
// after the list was edited too.
TEST(ObjectPool, ReturnsFindTheirObjectAfterTheListChanged) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 3}, {f.tpl("Enemy"), 2}});
  auto& bullets = pool->objRegistry[0].pooledObjs;
  std::reverse(bullets.begin(), bullets.end());
  bullets.push_back(pool->objRegistry[1].pooledObjs[0]);  // one enemy now in both kinds
  GameObject* enemy = pool->objRegistry[1].pooledObjs[0].get();
  // After the reversal bullets holds the third, second and first bullet and then the enemy, so
  // these three sit at index 0, 2 and 3.
  for (GameObject* o : {bullets[0].get(), bullets[2].get(), enemy}) {
    // Switched on by hand, without a hand-out, so that the return has something to undo.
    o->set_active(true);
    EXPECT_EQ(pool->RecyclePooledObj(0, o), o) << o->name();
    EXPECT_FALSE(o->active_self());
  }
  enemy->set_active(true);
  EXPECT_EQ(pool->RecyclePooledObj(1, enemy), enemy);
  // Drops the enemy, the last element. Kind 0 must then refuse it, so membership has to be judged
  // by the list as it is now.
  bullets.pop_back();
  enemy->set_active(true);
  EXPECT_EQ(pool->RecyclePooledObj(0, enemy), nullptr) << "taken out of the bullets";
  EXPECT_TRUE(enemy->active_self());
}

}  // namespace
