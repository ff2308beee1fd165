#include "level/check.h"

#include "level/house_interstitial.h"

void check::start() { anim = game_object().get_component<platform::Animator>(); }

void check::update() {
  if (house_interstitial_showing()) return;
  if (platform::Animator* a = anim.get(); a && !a->enabled()) a->set_enabled(true);
}
