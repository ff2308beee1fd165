#pragma once
// A capsule collider: a cylinder with round ends, `height` long from end to
// end along the object's own axis `direction` (0 x, 1 y, 2 z), around
// `center`. The height scales with the object's lossy scale along that axis,
// the radius with the larger of the other two. A height below twice the
// radius gives a sphere.
#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider : public Collider {
  DM_COMPONENT(CapsuleCollider)
  PhysicsSetting<float> radius = 0.5f;
  PhysicsSetting<float> height = 2;
  PhysicsSetting<int> direction = 1;

  // Segment between the centres of the two round ends, and the radius.
  CapsuleShape world_capsule() const;
  ColliderShape world_shape() const override { return ColliderShape::of(world_capsule()); }
  void write_shape_at(const WorldPose& w, ColliderShape& out) const override;
  ColliderSettings settings() const override;

  void reflect(Fields& f) override {
    f("center", center, FieldRange{-1e6, 1e6});
    f("radius", radius, FieldRange{0, 1e4});
    f("height", height, FieldRange{0, 1e4});
    f("direction", direction, FieldRange{0, 2});
    f("is_trigger", is_trigger);
  }

 protected:
  void check_settings() const override;
};

}  // namespace platform
