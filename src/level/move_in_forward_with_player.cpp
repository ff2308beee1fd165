#include "level/move_in_forward_with_player.h"

// No target until the start button has picked the character.
void MoveInForwardWithPlayer::update() {
  platform::GameObject* t = target.get();
  if (!t) return;
  const platform::Vec3 p = transform().position();
  NewPos = platform::Vec3{p.x, p.y, t->transform().position().z};
  transform().set_position(NewPos);
}
