/*
 * Registers a body with the world's physics while it is enabled, and stores finite move targets
 * and velocities for the next step.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/log.h"
#include "platform/physics/physics_system.h"

namespace platform {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::move_position(Vec3 p) {
  if (!finite(p)) {
    log_warning("Rigidbody on \"" + game_object().path() + "\": move_position target is not finite; ignored");
    return;
  }
  move_target_ = p;
  move_pending_ = true;
  // Without this wake, a parked kinematic body would stay out of step 1 and its move would wait.
  if (system_) system_->wake_body(slot_);
}

void Rigidbody::set_velocity(Vec3 v) {
  if (!finite(v)) {
    log_warning("Rigidbody on \"" + game_object().path() + "\": velocity is not finite; ignored");
    return;
  }
  // No wake needed: only kinematic bodies park, and velocity moves none of them.
  velocity_ = v;
}

void Rigidbody::on_enable() { world().system<PhysicsSystem>().add_body(*this); }

void Rigidbody::on_disable() {
  // Otherwise an old target could move the body once it is enabled again.
  move_pending_ = false;
  if (system_) system_->remove_body(*this);
}

void Rigidbody::on_destroy() {
  if (system_) system_->remove_body(*this);
}

}  // namespace platform
