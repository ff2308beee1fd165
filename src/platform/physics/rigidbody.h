#pragma once
// A body that physics moves: position (its object's transform) and velocity,
// no rotation from contacts. Colliders on its object and on its children
// move with it.
//
// What one physics step does to it (the step runs after every fixed_update):
// - Kinematic (is_kinematic): goes exactly to the last move_position() target
//   given since the previous step, or stays where its transform puts it. No
//   gravity, never pushed; its velocity is kept for reading but moves nothing.
// - Dynamic: starts from the last move_position() target when one was given,
//   else from its transform; then velocity += gravity * dt (when
//   use_gravity), position += velocity * dt; then it is pushed out of the
//   solid colliders it overlaps along the shortest way and loses the part of
//   its velocity that points into each of those surfaces.
// So a character that every step calls move_position(p + forward) and
// set_velocity(v) ends the step at p + forward + v * dt, kept on the floor
// and between the walls, with its fall speed reset by the floor.
#include <cstdint>

#include "platform/core/world.h"
#include "platform/physics/physics_setting.h"

namespace platform {

class PhysicsSystem;

class Rigidbody : public Component {
  DM_COMPONENT(Rigidbody)
  bool use_gravity = true;
  PhysicsSetting<bool> is_kinematic = false;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& o)
      : Component(o), use_gravity(o.use_gravity), is_kinematic(o.is_kinematic), velocity_(o.velocity_) {}

  // The body's world position now (a pending move_position has not happened yet).
  Vec3 position() const;
  // Moves to p within the next physics step (see the rule above). Forgotten
  // when the body is disabled before that step.
  void move_position(Vec3 p);
  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 v);
  bool registered() const { return system_ != nullptr; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  void reflect(Fields& f) override {
    f("use_gravity", use_gravity);
    f("is_kinematic", is_kinematic);
  }

 private:
  friend class PhysicsSystem;
  Vec3 velocity_{};
  Vec3 move_target_{};
  bool move_pending_ = false;
  PhysicsSystem* system_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
};

}  // namespace platform
