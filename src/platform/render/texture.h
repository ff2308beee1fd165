#pragma once
// Images in memory: a texture holds RGBA pixels, a sprite names a rectangle
// of a texture with a pivot. Both are shared, read-only assets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"

namespace platform {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

  Color pixel(int x, int y) const;
  static std::shared_ptr<Texture> solid(std::string name, int w, int h, Color c);
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  // Rectangle in texture pixels, origin top left.
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within the rectangle
  // Edges, in texture pixels, that keep their size when the sprite is
  // stretched over a larger rectangle (nine slices: rounded corners stay
  // round); all 0 stretches the whole sprite.
  float border_left = 0, border_bottom = 0, border_right = 0, border_top = 0;
  bool sliced() const { return border_left > 0 || border_bottom > 0 || border_right > 0 || border_top > 0; }

  // A sprite cut from a texture; the rectangle is clipped to the texture.
  static std::shared_ptr<Sprite> cut(std::string name, std::shared_ptr<Texture> tex, float x, float y, float w,
                                     float h, Vec2 pivot = {0.5f, 0.5f});
  static std::shared_ptr<Sprite> whole(std::string name, std::shared_ptr<Texture> tex);
};

// The pixels a kept Texture or Sprite holds, for the bound of kept assets
// (AssetKeeping::memory); sprites cut from one texture share its block.
AssetMemory texture_memory(const void* texture);
AssetMemory sprite_memory(const void* sprite);

}  // namespace platform
