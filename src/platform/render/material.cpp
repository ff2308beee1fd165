/*
 * Keeps texture offsets and scales in a short list searched by property name. The setters go
 * through transform_for(), which adds a missing entry, while the getters use find_transform() and
 * fall back to defaults, so reading never grows the list.
 */
#include "platform/render/material.h"

namespace platform {

const TextureTransform* Material::find_transform(std::string_view property) const {
  for (const auto& t : texture_transforms)
    if (t.property == property) return &t;
  return nullptr;
}

// The reference lasts only until the list grows again, so the setters write through it at once and
// don't keep it.
TextureTransform& Material::transform_for(std::string_view property) {
  for (auto& t : texture_transforms)
    if (t.property == property) return t;
  // Only the first write of a property allocates.
  texture_transforms.push_back({std::string(property), {0, 0}, {1, 1}});
  return texture_transforms.back();
}

void Material::set_texture_offset(std::string_view property, Vec2 offset) { transform_for(property).offset = offset; }

Vec2 Material::texture_offset(std::string_view property) const {
  const TextureTransform* t = find_transform(property);
  return t ? t->offset : Vec2{0, 0};
}

void Material::set_texture_scale(std::string_view property, Vec2 scale) { transform_for(property).scale = scale; }

Vec2 Material::texture_scale(std::string_view property) const {
  const TextureTransform* t = find_transform(property);
  return t ? t->scale : Vec2{1, 1};
}

void Material::reflect(Fields& f) {
  f("name", name);
  f("color", color);
  f("texture", texture);
  f("texture_transforms", texture_transforms);
}

}  // namespace platform
