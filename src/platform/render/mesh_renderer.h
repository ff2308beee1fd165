#pragma once
// Draws one of the built-in shapes at its object's transform with a list of
// materials. The shapes are unit sized: a box of side 1, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 across, a plane of 10 x 10
// lying in x-z, a quad of 1 x 1 facing -z. A named mesh (mesh_kit.h), when
// set, is drawn instead of the shape. The component's enabled flag switches
// the drawing on and off.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_kit.h"

namespace platform {

enum class PrimitiveShape : int { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Quad = 5 };

const char* to_string(PrimitiveShape shape);

class MeshRenderer : public Component {
  DM_COMPONENT(MeshRenderer)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  std::vector<Material> materials{Material{}};
  std::shared_ptr<Mesh> mesh;  // drawn instead of `shape` when set
  // A soft dark disc on the ground (y = 0) under the object, this wide
  // (world units); 0 draws none.
  float shadow_radius = 0;
  // Share of the colour that ignores the light (1: lit by nothing, always bright).
  float glow = 0;
  // Adds its colour to what lies behind (flashes, bolts) instead of covering it.
  bool additive = false;
  // World units covered by one stride of the mesh's swinging limbs; 0 keeps
  // them still.
  float stride = 0;

  // Kept by the renderer from frame to frame (not scene data): where the
  // object was, how far through its stride and how fast it went.
  struct RunState {
    bool seen = false;
    Vec3 last_position{0, 0, 0};
    float phase = 0;
    float pace = 0;  // 0 standing .. 1 running
  } run;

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
