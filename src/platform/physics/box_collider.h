#pragma once
// A box collider: `size` along the object's own axes around `center`, scaled
// by the object's lossy scale. world_box() is the box in world space, for
// physics and for the navigation build (floors, walls and obstacles).
#include "platform/physics/collider.h"
#include "platform/physics/oriented_box.h"

namespace platform {

class BoxCollider : public Collider {
  DM_COMPONENT(BoxCollider)
  PhysicsSetting<Vec3> size{{1, 1, 1}};  // full edge lengths in the object's own space

  // Centre, half extents (never negative) and rotation in world space; its
  // corners() gives the 8 world corners.
  OrientedBox world_box() const;
  ColliderShape world_shape() const override { return ColliderShape::of(world_box()); }
  void write_shape_at(const WorldPose& w, ColliderShape& out) const override;
  ColliderSettings settings() const override;

  void reflect(Fields& f) override {
    f("center", center, FieldRange{-1e6, 1e6});
    f("size", size, FieldRange{0, 1e5});
    f("is_trigger", is_trigger);
  }

 protected:
  void check_settings() const override;
};

}  // namespace platform
