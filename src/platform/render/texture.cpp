/*
 * Creates textures and the sprites that refer to them, and reports how much memory they hold.
 * Sizes and rectangles are clamped on creation, so a negative size makes an empty texture and a
 * cut stays within its texture. Sprites share ownership of the texture rather than copying pixels.
 */
#include "platform/render/texture.h"

#include <algorithm>

namespace platform {

Color Texture::pixel(int x, int y) const {
  // Reading outside the image gives a clear colour, so callers may sample past the edges.
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::solid(std::string name, int w, int h, Color c) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = std::max(w, 0);
  t->height = std::max(h, 0);
  t->rgba.resize(static_cast<size_t>(t->width) * t->height * 4);
  auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (size_t i = 0; i < t->rgba.size(); i += 4) {
    t->rgba[i] = to8(c.r);
    t->rgba[i + 1] = to8(c.g);
    t->rgba[i + 2] = to8(c.b);
    t->rgba[i + 3] = to8(c.a);
  }
  return t;
}

std::shared_ptr<Sprite> Sprite::cut(std::string name, std::shared_ptr<Texture> tex, float x, float y, float w,
                                    float h, Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  float tw = tex ? static_cast<float>(tex->width) : 0, th = tex ? static_cast<float>(tex->height) : 0;
  s->x = std::clamp(x, 0.0f, tw);
  s->y = std::clamp(y, 0.0f, th);
  // Needs the clamped x, since the width is limited to what remains to its right: x 80 and w 50 in
  // a texture 100 wide give 20. Without a texture everything becomes 0.
  s->width = std::clamp(w, 0.0f, tw - s->x);
  s->height = std::clamp(h, 0.0f, th - s->y);
  s->pivot = pivot;
  s->texture = std::move(tex);
  return s;
}

std::shared_ptr<Sprite> Sprite::whole(std::string name, std::shared_ptr<Texture> tex) {
  // The size is read before tex is moved into cut.
  float w = tex ? static_cast<float>(tex->width) : 0, h = tex ? static_cast<float>(tex->height) : 0;
  return cut(std::move(name), std::move(tex), 0, 0, w, h);
}

AssetMemory texture_memory(const void* texture) {
  const auto* t = static_cast<const Texture*>(texture);
  // Counts capacity, the bytes the vector has really allocated, which can exceed its size.
  return {t, t->rgba.capacity() + sizeof(Texture)};
}

AssetMemory sprite_memory(const void* sprite) {
  const auto* s = static_cast<const Sprite*>(sprite);
  return s->texture ? texture_memory(s->texture.get()) : AssetMemory{};
}

}  // namespace platform
