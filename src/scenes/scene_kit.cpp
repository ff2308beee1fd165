/*
 * Creates the scene builders' objects in a ready state: each helper makes the object under its
 * parent, adds the components and sets their values before returning. make_box builds on
 * make_shape, and disc_sprite draws its picture pixel by pixel in memory, so round elements need
 * no image file.
 */
#include "scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.h"

namespace scenes {

using namespace platform;

GameObject* make_shape(World& w, GameObject* parent, const std::string& name, PrimitiveShape shape, Vec3 position,
                       Vec3 size, Color color) {
  GameObject* o = w.create_object(name, parent);
  o->transform().set_local_position(position);
  o->transform().set_local_scale(size);
  auto* r = o->add_component<MeshRenderer>();
  r->shape = shape;
  // Relies on a new MeshRenderer already holding one material.
  r->materials[0].color = color;
  return o;
}

GameObject* make_box(World& w, GameObject* parent, const std::string& name, Vec3 position, Vec3 size, Color color,
                     bool trigger) {
  GameObject* o = make_shape(w, parent, name, PrimitiveShape::Box, position, size, color);
  auto* c = o->add_component<BoxCollider>();
  c->is_trigger = trigger;
  return o;
}

RectElement* make_rect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject* o = w.create_object(name, parent);
  auto* r = o->add_component<RectElement>();
  // Both anchors sit on the same point, so the element spans nothing by itself and size_delta is
  // its full size; make_fill_rect does the reverse, with anchors at opposite corners and no extra
  // size.
  r->anchor_min = anchor;
  r->anchor_max = anchor;
  r->size_delta = size;
  r->set_anchored_position(position);
  return r;
}

RectElement* make_fill_rect(World& w, GameObject* parent, const std::string& name) {
  GameObject* o = w.create_object(name, parent);
  auto* r = o->add_component<RectElement>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = {0, 0};
  return r;
}

std::shared_ptr<Sprite> disc_sprite(int size, float ring) {
  auto tex = Texture::solid(ring > 0 ? "ring" : "disc", size, size, Color::clear());
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance from the pixel's centre, hence the 0.5, to the middle of the disc. With size 4, r
      // is 2 and pixel (1, 0) has d = 1.58, so alpha is 0.42 and is stored as 107.
      float d = std::sqrt((x + 0.5f - r) * (x + 0.5f - r) + (y + 0.5f - r) * (y + 0.5f - r));
      float a = std::clamp(r - d, 0.0f, 1.0f);                      // outer edge
      // With size 64 and ring 4 the inner edge lies at 28: d = 30 is opaque, 28.5 is half covered
      // and 27 is clear.
      if (ring > 0) a *= std::clamp(d - (r - ring), 0.0f, 1.0f);  // inner edge
      uint8_t* p = &tex->rgba[(static_cast<size_t>(y) * size + x) * 4];
      // White even where alpha is 0, so that filtering across the rim does not mix in a dark
      // fringe.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return Sprite::whole(tex->name, tex);
}

}  // namespace scenes
