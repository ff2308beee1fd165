/*
 * Carries a collider's enable, disable and destroy events to the physics system and finds its
 * body.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace platform {

Rigidbody* Collider::attached_rigidbody() const {
  Rigidbody* rb = game_object().get_component_in_parent<Rigidbody>();
  // An unregistered nearest body gives null; no body further up is tried.
  return rb && rb->registered() ? rb : nullptr;
}

void Collider::on_enable() {
  world().system<PhysicsSystem>().add_collider(*this);
}

void Collider::on_disable() {
  if (system_) system_->remove_collider(*this);
}

void Collider::on_destroy() {
  if (system_) system_->remove_collider(*this);
}

}  // namespace platform
