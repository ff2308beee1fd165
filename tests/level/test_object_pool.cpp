#include <gtest/gtest.h>

#include <set>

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
  pool_obj->transform().set_position({3, 0, 0});
  auto* pool = pool_obj->add_component<QuarnObjectPool>();
  EXPECT_EQ(QuarnObjectPool::instance.get(), pool) << "set when created";
  pool->objRegistry.resize(2);
  pool->objRegistry[0].template_ = tpl;
  pool->objRegistry[0].poolSize = 3;
  pool->objRegistry[1].template_ = other;
  pool->objRegistry[1].poolSize = 2;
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
  for (int i = 0; i < 4; ++i) got.push_back(pool->SpawnPooledObj(0, Vec3{0, 0, float(10 * i)}, Quat::euler(0, 90, 0)));
  EXPECT_EQ(got, (std::vector<GameObject*>{objs[0], objs[1], objs[2], objs[0]}));
  EXPECT_EQ(pool->objRegistry[0].nextActive, 1);
  EXPECT_TRUE(objs[0]->active_self());
  EXPECT_EQ(objs[0]->transform().position(), (Vec3{0, 0, 30})) << "moved to the fourth place";
  EXPECT_LT(angle_between(objs[0]->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
  auto* place = objs[0]->get_component<EnablePlace>();
  EXPECT_EQ(place->enables, 2) << "once when made, once at the first hand-out; not again while active";
  EXPECT_EQ(place->seen, Vec3{}) << "activation comes before the move";
  EXPECT_EQ(objs[1]->get_component<EnablePlace>()->seen, Vec3{});
}

TEST(ObjectPool, RecycleParksTheObjectAndKeepsTheHandOutOrder) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 3}, {f.tpl("Enemy"), 1}});
  GameObject* a = pool->SpawnPooledObj(0, {5, 5, 5}, {});
  a->set_parent(f.object("elsewhere"));
  EXPECT_EQ(pool->RecyclePooledObj(0, a), a);
  EXPECT_FALSE(a->active_self());
  EXPECT_EQ(a->parent(), &pool->game_object());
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
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pool->SpawnPooledObj(1, {}, {}), nullptr);
  EXPECT_EQ(f.log.count("Object pool kind 1 holds no objects"), 1);
  EXPECT_NE(pool->SpawnPooledObj(0, {}, {}), nullptr);
}

TEST(ObjectPool, PlayCreatesAndDestroysNothing) {
  test::GameFixture f;
  QuarnObjectPool* pool = test::make_pool(f, {{f.tpl("Bullet"), 8}});
  const size_t objects = f.world.live_object_count();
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

}  // namespace
