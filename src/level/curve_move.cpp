/*
 * Slides a panel back to the local position recorded in awake(). begin_slide() hides the follow-up
 * objects and offsets the panel; update() then blends toward the rest position while incrementStep
 * counts progress up to 1.
 */
#include "level/curve_move.h"

#include "ads/custom_interstitial.h"

using platform::Vec3;

void curveMove::awake() {
  thisTransform = &game_object();
  // Must be read before begin_slide() moves the panel, or the offset position would become the
  // rest position.
  targetToReach = transform().local_position();
}

void curveMove::begin_slide() {
  for (auto& o : next_obj)
    if (o) o->set_active(false);
  // Without the quick slide, progress is kept: after a finished slide, next_obj reappears on the
  // next update that is not held.
  if (QuickSlideOnEnable) {
    transform().translate(quickSlideDistance, platform::Space::Self);
    incrementStep = 0;
  }
}

void curveMove::start() {
  first_time = false;
  once = false;
  begin_slide();
}

// The first activation is left to start(), which runs after it.
void curveMove::on_enable() {
  if (first_time) return;
  once = false;
  begin_slide();
}

void curveMove::update() {
  if (RateUsPanel && RateUsPanel->active_in_hierarchy()) return;
  if (Custom_Interstitial::custom_ins_started) return;
  // Tested ahead of the finished check, so a long frame that carries progress from 0.3 past 1
  // still reveals next_obj.
  if (incrementStep >= 0.4f && !once) {
    once = true;
    for (auto& o : next_obj)
      if (o) o->set_active(true);
  }
  if (incrementStep >= 1) return;
  platform::Transform& t = transform();
  // Each blend starts from where the panel already is, so the approach eases in.
  if (world().time().time_scale <= 0.1f) {
    // A fixed step carries the slide while time is nearly stopped: from 0, about 40 frames reach
    // 1. The regular blend below still follows in the same frame.
    incrementStep += kPausedStep;
    t.set_local_position(platform::lerp(t.local_position(), targetToReach, platform::clamp01(incrementStep)));
  }
  t.set_local_position(
      platform::lerp(t.local_position(), targetToReach, platform::clamp01(curve.evaluate(incrementStep))));
  incrementStep += speed * world().time().delta_time;
}

// Leaves incrementStep alone, so a running slide goes on blending toward the same point.
void curveMove::set_defined_pos() { transform().set_local_position(targetToReach); }

void curveMove::reflect(platform::Fields& f) {
  f("curve", curve);
  f("speed", speed);
  f("targetToReach", targetToReach);
  f("incrementStep", incrementStep);
  f("thisTransform", thisTransform);
  f("QuickSlideOnEnable", QuickSlideOnEnable);
  f("quickSlideDistance", quickSlideDistance);
  f("first_time", first_time);
  f("next_obj", next_obj);
  f("once", once);
  f("RateUsPanel", RateUsPanel);
}
