/*
 * Builds the objects of each kind up front and lends them out round robin, so a hand-out creates
 * nothing. start() fills the lists and parks the objects inactive under the pool. SpawnPooledObj()
 * steps a kind's nextActive cursor along its list, while RecyclePooledObj() only parks an object
 * and leaves that cursor alone. seats_ is a lookup hint shared by start() and the recycle path;
 * the lists themselves decide what belongs to a kind.
 */
#include "level/quarn_object_pool.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/statics.h"

using platform::GameObject;

void QuarnObjectPool::awake() { instance = this; }

void QuarnObjectPool::start() {
  GameObject& self = game_object();
  myTransform = &self;
  const platform::Vec3 pos = transform().position();
  const platform::Quat rot = transform().rotation();
  for (MultiDimensionalPool& kind : objRegistry) {
    // A negative poolSize counts as 0 here; cast to size_t as it is, it would ask for an enormous
    // reserve.
    kind.pooledObjs.reserve(kind.pooledObjs.size() + static_cast<size_t>(std::max(kind.poolSize, 0)));
    for (int i = 0; i < kind.poolSize; ++i) {
      // With variants listed, each object draws its own template, so one kind can mix them; the
      // draw overwrites template_.
      if (!kind.template2.empty())
        kind.template_ = kind.template2[world().random().range(0, static_cast<int>(kind.template2.size()))];
      GameObject* tpl = kind.template_.get();
      // Without a template nothing is added, so a kind can end up shorter than poolSize or even
      // empty.
      if (!tpl) continue;
      GameObject* obj = world().instantiate(*tpl, pos, rot);
      obj->set_active(false);
      kind.pooledObjs.push_back(obj);
      seat(static_cast<int>(&kind - objRegistry.data()), static_cast<int>(kind.pooledObjs.size()) - 1);
      obj->set_parent(&self, true);
    }
  }
}

GameObject* QuarnObjectPool::SpawnPooledObj(int objRegIndex, platform::Vec3 spawnPosition,
                                            platform::Quat spawnRotation) {
  if (objRegIndex < 0 || objRegIndex >= static_cast<int>(objRegistry.size())) {
    platform::log_error("Object pool has no kind " + std::to_string(objRegIndex));
    return nullptr;
  }
  MultiDimensionalPool& kind = objRegistry[objRegIndex];
  if (kind.pooledObjs.empty()) {
    if (!kind.reported_empty)
      platform::log_error("Object pool kind " + std::to_string(objRegIndex) + " holds no objects");
    kind.reported_empty = true;
    return nullptr;
  }
  // The cursor is loaded with the scene data and may lie outside the list; it then restarts at 0.
  if (kind.nextActive < 0 || kind.nextActive >= static_cast<int>(kind.pooledObjs.size())) kind.nextActive = 0;
  GameObject* obj = kind.pooledObjs[kind.nextActive].get();
  // Activation first: its activation handlers see where it was.
  if (obj) {
    obj->set_active(true);
    obj->transform().set_position(spawnPosition);
    obj->transform().set_rotation(spawnRotation);
  }
  // Moves on even when the reference was dead, so a lost object costs one nullptr per round
  // instead of blocking the kind. With three objects the cursor runs 0, 1, 2, 0.
  kind.nextActive = kind.nextActive == static_cast<int>(kind.pooledObjs.size()) - 1 ? 0 : kind.nextActive + 1;
  return obj;
}

// Handle slots count from 1: slot 5 is kept in seats_[4], and the table grows to five entries if
// it was shorter.
void QuarnObjectPool::seat(int kind, int index) {
  const platform::Handle h = objRegistry[kind].pooledObjs[index].handle();
  if (h.empty()) return;
  if (seats_.size() < h.index) seats_.resize(h.index);
  seats_[h.index - 1] = {kind, index};
}

GameObject* QuarnObjectPool::RecyclePooledObj(int objRegIndex, GameObject* obj) {
  if (!obj || objRegIndex < 0 || objRegIndex >= static_cast<int>(objRegistry.size())) return nullptr;
  const auto& pooledObjs = objRegistry[objRegIndex].pooledObjs;
  const platform::Handle h = obj->handle();
  bool found = false;
  // The hint counts only if kind, position and the whole handle still agree with the list.
  if (h.index - 1 < seats_.size()) {
    const Seat& s = seats_[h.index - 1];
    found = s.kind == objRegIndex && s.index < static_cast<int>(pooledObjs.size()) &&
            pooledObjs[s.index].handle() == h;
  }
  // Finds objects without a valid seat, such as those listed in the scene data, and seats them so
  // that their next return is direct.
  for (size_t i = 0; !found && i < pooledObjs.size(); ++i)
    if (pooledObjs[i].handle() == h) {
      found = true;
      seat(objRegIndex, static_cast<int>(i));
    }
  if (found) {
    obj->set_parent(&game_object(), true);
    obj->set_active(false);
    return obj;
  }
  platform::log_warning("\"" + obj->name() + "\" is not an object of pool kind " + std::to_string(objRegIndex));
  return nullptr;
}

DM_STATICS(QuarnObjectPool)
