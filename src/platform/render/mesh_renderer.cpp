/*
 * Gives a mesh renderer checked access to its materials, the texture offsets stored in them, and
 * the fields that scene data may set. Both offset calls look their material up through material(),
 * so its null result is the one sign of a bad index: writing then warns, while reading quietly
 * answers a zero offset.
 */
#include "platform/render/mesh_renderer.h"

#include <string>

#include "platform/core/log.h"

namespace platform {

const char* to_string(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box: return "box";
    case PrimitiveShape::Sphere: return "sphere";
    case PrimitiveShape::Capsule: return "capsule";
    case PrimitiveShape::Cylinder: return "cylinder";
    case PrimitiveShape::Plane: return "plane";
    case PrimitiveShape::Quad: return "quad";
  }
  return "?";
}

// The pointer leads into the vector itself, so it goes stale when materials grows or is
// reassigned; fetch it again rather than keep it.
Material* MeshRenderer::material(int index) {
  if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
  return &materials[index];
}

const Material* MeshRenderer::material(int index) const {
  if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
  return &materials[index];
}

void MeshRenderer::set_texture_offset(int index, std::string_view property, Vec2 offset) {
  if (Material* m = material(index)) {
    m->set_texture_offset(property, offset);
    return;
  }
  if (warned_index_) return;  // called every frame by scrolling textures: say it once
  // One flag serves every index: after a warning about index 3, a bad index 5 passes silently.
  warned_index_ = true;
  std::string where = attached() ? game_object().name() : std::string("(unattached)");
  log_warning("MeshRenderer on \"" + where + "\": no material " + std::to_string(index) + " (it has " +
              std::to_string(materials.size()) + ")");
}

Vec2 MeshRenderer::texture_offset(int index, std::string_view property) const {
  const Material* m = material(index);
  return m ? m->texture_offset(property) : Vec2{0, 0};
}

void MeshRenderer::reflect(Fields& f) {
  f("shape", shape);
  f("materials", materials);
  f("mesh", mesh);
  f("shadow_radius", shadow_radius, FieldRange{0, 1e3});
  f("glow", glow, FieldRange{0, 1});
  f("additive", additive);
  f("stride", stride, FieldRange{0, 1e3});
}

}  // namespace platform
