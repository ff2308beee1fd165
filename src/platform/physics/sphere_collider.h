#pragma once
// A sphere collider around `center`; the radius scales with the largest
// component of the object's lossy scale.
#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
  DM_COMPONENT(SphereCollider)
  PhysicsSetting<float> radius = 0.5f;

  SphereShape world_sphere() const;
  ColliderShape world_shape() const override { return ColliderShape::of(world_sphere()); }
  void write_shape_at(const WorldPose& w, ColliderShape& out) const override;
  ColliderSettings settings() const override;

  void reflect(Fields& f) override {
    f("center", center, FieldRange{-1e6, 1e6});
    f("radius", radius, FieldRange{0, 1e4});
    f("is_trigger", is_trigger);
  }

 protected:
  void check_settings() const override;
};

}  // namespace platform
