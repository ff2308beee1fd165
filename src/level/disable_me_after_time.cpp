#include "level/disable_me_after_time.h"

#include "level/quarn_object_pool.h"

void DisableMeAfterTime::on_enable() { invoke("offMe", Timer); }

// A return still pending from an earlier activation (the pool wakes each
// object once when it makes it) must not cut the next use short.
void DisableMeAfterTime::on_disable() { cancel_invoke("offMe"); }

void DisableMeAfterTime::offMe() {
  if (QuarnObjectPool* pool = QuarnObjectPool::instance.get()) pool->RecyclePooledObj(MyPoolIndex, &game_object());
}
