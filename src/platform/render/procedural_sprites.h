#pragma once
// Sprites drawn in code, so round interface elements need no image files.
// Scene files name them: "disc" and "ring" (the joystick's), or
// "disc:SIZE" and "ring:SIZE:WIDTH".
#include <memory>
#include <string_view>

#include "platform/render/texture.h"

namespace platform {

// A white disc (or ring, when `ring` > 0: its width in pixels) with soft
// edges; the image colour tints it.
std::shared_ptr<Sprite> disc_sprite(int size, float ring = 0);
// The sprite a name above stands for; nothing for another name.
std::shared_ptr<Sprite> procedural_sprite(std::string_view name);

}  // namespace platform
