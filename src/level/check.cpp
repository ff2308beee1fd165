/*
 * Polls every frame with the animator cached at start; an object without one is left alone.
 */
#include "level/check.h"

#include "ads/custom_interstitial.h"

void check::start() { anim = game_object().get_component<platform::Animator>(); }

void check::update() {
  if (Custom_Interstitial::custom_ins_started) return;
  if (platform::Animator* a = anim.get(); a && !a->enabled()) a->set_enabled(true);
}
