#pragma once
// A level pool with one kind per template given, made the way the level
// scene makes it (objects created before the pool's first frame).
#include <vector>

#include "fixture.h"
#include "level/quarn_object_pool.h"

namespace test {

struct PoolKind {
  platform::GameObject* tpl;
  int size;
};

inline QuarnObjectPool* make_pool(GameFixture& f, const std::vector<PoolKind>& kinds) {
  auto* pool = f.object("Pool")->add_component<QuarnObjectPool>();
  for (const PoolKind& k : kinds) {
    MultiDimensionalPool kind;
    kind.template_ = k.tpl;
    kind.poolSize = k.size;
    pool->objRegistry.push_back(kind);
  }
  f.frames(1);
  return pool;
}

// Every pooled object of a kind, in hand-out order.
inline std::vector<platform::GameObject*> pooled(QuarnObjectPool& pool, int kind) {
  std::vector<platform::GameObject*> out;
  for (auto& r : pool.objRegistry[kind].pooledObjs) out.push_back(r.get());
  return out;
}

}  // namespace test
