/*
 * Copies the player's x and z to its own object in late update, keeping its own height.
 */
#include "scenes/keep_beside_player.h"

namespace scenes {

void KeepBesidePlayer::late_update() {
  platform::GameObject* p = player.get();
  // An inactive player is looked up again by tag.
  if (!p || !p->active_in_hierarchy()) {
    p = world().find_with_tag("Player");
    player = p;
    if (!p) return;
  }
  platform::Vec3 at = p->transform().position();
  platform::Vec3 own = transform().position();
  transform().set_position({at.x, own.y, at.z});
}

}  // namespace scenes
