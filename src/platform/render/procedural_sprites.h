#pragma once
// Sprites drawn in code, so interface elements need no image files. Scene
// files name them:
//   "disc" and "ring" (the joystick's), "disc:SIZE", "ring:SIZE:WIDTH";
//   "round:RADIUS"   a plain rounded rectangle (bases, pills, bars);
//   "button:RADIUS"  a raised key: darker rim, lit top, shaded bottom;
//   "panel:RADIUS"   a card: a soft shadow around it and a light rim;
//   "icon:NAME" or "icon:NAME:SIZE" (64 .. 512, default 128), NAME one of
//   coin, star, medkit, airstrike, lock, unlock, armour, pause, play,
//   weapon1 .. weapon7.
// Rounded ones are white, to be tinted by the image colour, and nine-sliced
// (their corners keep their size however the element is stretched); icons
// carry their own colours.
#include <memory>
#include <string_view>

#include "platform/render/texture.h"

namespace platform {

// A white disc (or ring, when `ring` > 0: its width in pixels) with soft
// edges; the image colour tints it.
std::shared_ptr<Sprite> disc_sprite(int size, float ring = 0);
enum class RoundedKind { Plain, Button, Panel };
std::shared_ptr<Sprite> rounded_sprite(RoundedKind kind, int radius);
// Nothing for a name that is not an icon.
std::shared_ptr<Sprite> icon_sprite(std::string_view name, int size);
// The sprite a name above stands for, drawn anew; nothing for another name.
// Scenes and code that want the shared copy ask resolve_asset<Sprite>(name).
std::shared_ptr<Sprite> procedural_sprite(std::string_view name);

}  // namespace platform
