/*
 * Moves the rig toward its goal once per late update and lays the shake on top. shake() only
 * raises trauma_; follow() is where it decays and becomes jolt_, which is kept so that the next
 * frame can take it off again before easing. Without a target follow() returns at once, so a
 * pending shake waits as well.
 */
#include "platform/render/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace platform {

void CameraFollow::snap() {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 at = t->transform().position();
  transform().set_position(at + offset);
  // Turned after the move, since the direction depends on the new position.
  transform().look_at(at + look_offset);
}

void CameraFollow::start() {
  if (snap_on_start) snap();
}

void CameraFollow::late_update() { follow(world().time().delta_time); }

void CameraFollow::shake(float strength) { trauma_ = std::min(trauma_ + std::max(strength, 0.0f), 1.5f); }

void CameraFollow::shake_main(World& world, float strength) {
  if (Camera* cam = Camera::main(world))
    if (CameraFollow* rig = cam->game_object().get_component<CameraFollow>()) rig->shake(strength);
}

void CameraFollow::follow(float dt) {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 at = t->transform().position();
  // The factor is clamped so a long frame lands on the goal and never passes it: at speed 5 that
  // happens from 0.2 s.
  Transform& me = transform();
  // Ease the place without last frame's jolt, then jolt it again.
  Vec3 eased = lerp(me.position() - jolt_, at + offset, clamp01(follow_speed * dt));
  jolt_ = {0, 0, 0};
  if (trauma_ > 0) {
    trauma_ = std::max(0.0f, trauma_ - shake_decay * dt);
    // Squared, so small knocks stay small; two unrelated waves per axis.
    float k = trauma_ * trauma_ * shake_size;
    // Unscaled time keeps the waves running at the same pace under slow motion.
    float s = static_cast<float>(world().time().unscaled_time);
    jolt_ = Vec3{std::sin(s * 41.0f) + 0.5f * std::sin(s * 97.0f + 1.3f),
                 std::sin(s * 53.0f + 2.1f) + 0.5f * std::sin(s * 89.0f), 0} * k;
  }
  me.set_position(eased + jolt_);
  me.look_at(at + look_offset + jolt_ * 0.5f);
}

void CameraFollow::reflect(Fields& f) {
  f("target", target);
  f("offset", offset, FieldRange{-1e4, 1e4});
  f("look_offset", look_offset, FieldRange{-1e4, 1e4});
  f("follow_speed", follow_speed, FieldRange{0, 1e4});
  f("snap_on_start", snap_on_start);
  f("shake_size", shake_size, FieldRange{0, 1e3});
  f("shake_decay", shake_decay, FieldRange{0, 1e3});
}

}  // namespace platform
