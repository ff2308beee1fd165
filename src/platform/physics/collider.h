#pragma once
// Base of the collider components (BoxCollider, SphereCollider,
// CapsuleCollider). A collider takes part in physics while it is enabled and
// its object is active in the scene: it registers with the world's
// PhysicsSystem on enable and leaves on disable, which the World also runs
// when the object is destroyed at the end of the frame. Its shape follows the
// object's world position, rotation and lossy scale, read again every
// physics step. It moves with the Rigidbody on its own object or on the
// nearest parent that has one; without one it is static.
#include <array>
#include <bit>
#include <cstdint>

#include "platform/core/world.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/physics_setting.h"

namespace platform {

// The fields a collider's shape is made from, bit for bit: physics compares
// them for every collider it looks at in a step, so a plain comparison beats
// a digest.
struct ColliderSettings {
  std::array<uint32_t, 6> bits{};
  bool operator==(const ColliderSettings&) const = default;
};

class PhysicsSystem;
class Rigidbody;

// An object's world rotation and lossy scale, and a point of its own space
// carried into the world: one walk up the parents for what rotation(),
// lossy_scale() and transform_point() walk each on their own, with the same
// arithmetic, so the results are the same to the bit. Moving colliders need
// all three every step.
struct WorldPose {
  Vec3 point;
  Quat rotation;
  Vec3 scale;
};

namespace pose_bits {
// The tests below on the floats' bits: x == 0 holds for +0 and -0 alike, so
// the sign bit is shifted out; 1 has one pattern. The same answers as the
// float comparisons, without their unordered-case branches.
inline uint32_t bits(float f) { return float_bits(f); }
// All four zero.
inline bool zeros(float a, float b, float c, float d) { return ((bits(a) | bits(b) | bits(c) | bits(d)) << 1) == 0; }
// No turn and unit scale.
inline bool plain(Quat r, Vec3 s) {
  constexpr uint32_t kOne = 0x3f800000u;
  return (((bits(r.x) | bits(r.y) | bits(r.z)) << 1) | (bits(r.w) ^ kOne) | (bits(s.x) ^ kOne) |
          (bits(s.y) ^ kOne) | (bits(s.z) ^ kOne)) == 0;
}
}  // namespace pose_bits

// The pose in the parent's space: the first step of world_pose.
[[gnu::always_inline]] inline WorldPose local_pose(const Transform& t, Vec3 local_point) {
  const Quat q = t.local_rotation();
  Vec3 v = scale(t.local_scale(), local_point);
  // A point on the up axis (a capsule's or sphere's centre) stays where it is
  // under a turn about up: skip the rotation, whose result would be the same.
  if (!pose_bits::zeros(v.x, v.z, q.x, q.z)) v = q * v;
  return {t.local_position() + v, q, t.local_scale()};
}

// Inline: every moving collider's shape starts here, every step.
[[gnu::always_inline]] inline WorldPose world_pose(const Transform& t, Vec3 local_point) {
  WorldPose w = local_pose(t, local_point);
  for (const GameObject* o = t.game_object().parent(); o; o = o->parent()) {
    const Transform& p = o->transform();
    const Quat r = p.local_rotation();
    const Vec3 s = p.local_scale();
    // A plain holder (a pool, a group) only shifts: the same sums without the
    // multiplications by one and zero.
    if (pose_bits::plain(r, s)) {
      w.point = p.local_position() + w.point;
      continue;
    }
    w.point = p.local_position() + r * scale(s, w.point);
    w.rotation = r * w.rotation;
    w.scale = scale(w.scale, s);
  }
  return w;
}

class Collider : public Component {
 public:
  PhysicsSetting<Vec3> center{};            // in the object's own space
  PhysicsSetting<bool> is_trigger = false;  // reports overlaps, never pushes or is pushed

  Collider() = default;
  Collider(const Collider& o) : Component(o), center(o.center), is_trigger(o.is_trigger) {}

  // The shape in world space as the transform stands now.
  virtual ColliderShape world_shape() const = 0;
  // The same, written over `out` (a moving collider's shape is rewritten
  // every step; only the parts its kind reads need writing).
  void write_world_shape(ColliderShape& out) const { write_shape_at(world_pose(transform(), center), out); }
  // The shape for w, the world pose of its centre as world_pose(transform,
  // center) gives it (physics hands in one it made with fewer steps).
  virtual void write_shape_at(const WorldPose& w, ColliderShape& out) const = 0;
  // The fields the shape is made from (centre, sizes, axis).
  virtual ColliderSettings settings() const = 0;
  // The enabled Rigidbody this collider moves with (own object or nearest
  // parent carrying one), or null. A collider moved under another body while
  // active picks the new body up when it is next enabled.
  Rigidbody* attached_rigidbody() const;
  bool registered() const { return serial_ != 0; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 protected:
  // Logs a warning when the settings cannot be used as given; called at the
  // first physics step after each enable.
  virtual void check_settings() const {}

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
  uint32_t serial_ = 0;  // this registration's number; 0 while not registered
  bool warned_ = false;  // a non-finite shape was reported for this registration
};

}  // namespace platform
