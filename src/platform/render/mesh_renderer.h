#pragma once
// Draws one of the built-in shapes at its object's transform with a list of
// materials. The shapes are unit sized: a box of side 1, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 across, a plane of 10 x 10
// lying in x-z, a quad of 1 x 1 facing -z. The component's enabled flag
// switches the drawing on and off.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"

namespace platform {

enum class PrimitiveShape : int { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Quad = 5 };

const char* to_string(PrimitiveShape shape);

class MeshRenderer : public Component {
  DM_COMPONENT(MeshRenderer)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  std::vector<Material> materials{Material{}};

  // Null when the index is outside the list.
  Material* material(int index);
  const Material* material(int index) const;
  // Sets an offset on material `index`; an index outside the list is logged
  // (once per renderer) and ignored.
  void set_texture_offset(int index, std::string_view property, Vec2 offset);
  Vec2 texture_offset(int index, std::string_view property) const;

  void reflect(Fields& f) override;

 private:
  bool warned_index_ = false;
};

}  // namespace platform
