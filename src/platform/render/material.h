#pragma once
// How a mesh is painted: a colour, an optional texture, and texture offsets
// and scales kept by property name ("_MainTex" is the main texture).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/render/texture.h"

namespace platform {

struct TextureTransform {
  std::string property;
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};

  void reflect(Fields& f) {
    f("property", property);
    f("offset", offset);
    f("scale", scale);
  }
};

struct Material {
  static constexpr const char* kMainTexture = "_MainTex";

  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> texture;
  std::vector<TextureTransform> texture_transforms;

  // Offsets and scales of properties never set read as (0, 0) and (1, 1).
  void set_texture_offset(std::string_view property, Vec2 offset);
  Vec2 texture_offset(std::string_view property) const;
  void set_texture_scale(std::string_view property, Vec2 scale);
  Vec2 texture_scale(std::string_view property) const;
  const TextureTransform* find_transform(std::string_view property) const;

  void reflect(Fields& f);

 private:
  TextureTransform& transform_for(std::string_view property);
};

}  // namespace platform
