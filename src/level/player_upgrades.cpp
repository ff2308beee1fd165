#include "level/player_upgrades.h"

#include "level/pooled_sound.h"
#include "level/quarn_object_pool.h"

void PlayerUpgrades::on_trigger_enter(platform::GameObject& other) {
  if (!other.compare_tag("Player")) return;
  const bool down = MyType == UporDown::Downgrade;
  // Without a pool (or an emitter without a source) the gate works silently.
  if (QuarnObjectPool* pool = QuarnObjectPool::instance.get())
    play_pooled_sound(*pool, transform().position(), transform().rotation(), down ? DowngradeClip : UpgradeClip);
  if (MobPlayerMovement* character = other.get_component<MobPlayerMovement>()) {
    if (down)
      character->DowngradeMe();
    else
      character->UpgradeMe();
  }
  game_object().set_active(false);  // each gate acts once
}

void PlayerUpgrades::reflect(platform::Fields& f) {
  f("UpgradeClip", UpgradeClip);
  f("DowngradeClip", DowngradeClip);
  f("MyType", MyType);
}
