#pragma once
// Small helpers the scene builders share: objects with a shape, a colour and
// a collider, interface elements on a canvas.
#include <string>

#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_element.h"

namespace scenes {

// A child with a unit primitive scaled to `size`, coloured; no collider.
platform::GameObject* make_shape(platform::World& w, platform::GameObject* parent, const std::string& name,
                                 platform::PrimitiveShape shape, platform::Vec3 position, platform::Vec3 size,
                                 platform::Color color);
// make_shape plus a box collider covering it.
platform::GameObject* make_box(platform::World& w, platform::GameObject* parent, const std::string& name,
                               platform::Vec3 position, platform::Vec3 size, platform::Color color,
                               bool trigger = false);
// An interface element anchored in its parent: anchors, size in reference pixels, position.
platform::RectElement* make_rect(platform::World& w, platform::GameObject* parent, const std::string& name,
                                 platform::Vec2 anchor, platform::Vec2 size, platform::Vec2 position = {});
// A rectangle stretched over its whole parent.
platform::RectElement* make_fill_rect(platform::World& w, platform::GameObject* parent, const std::string& name);

// A white disc (or ring, when `ring` > 0: its width in pixels) with soft
// edges, for round interface elements; the image colour tints it.
std::shared_ptr<platform::Sprite> disc_sprite(int size, float ring = 0);

}  // namespace scenes
