/*
 * Turns a sprite name into pixels: the name is split at its colons, its numbers are range-checked,
 * and the matching disc, ring, rounded shape or icon is drawn. procedural_sprite wraps that
 * parsing, then renames the sprite and its texture to the exact request. A resolver registered
 * during static initialization answers lookups for Sprite with the same function, so a malformed
 * or out-of-range name gives null there too.
 */
#include "platform/render/procedural_sprites.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/assets.h"

namespace platform {

std::shared_ptr<Sprite> disc_sprite(int size, float ring) {
  auto tex = Texture::solid(ring > 0 ? "ring" : "disc", size, size, Color::clear());
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::sqrt((x + 0.5f - r) * (x + 0.5f - r) + (y + 0.5f - r) * (y + 0.5f - r));
      // Distances run from pixel centres, so opacity fades over the last pixel inside the radius.
      // At size 96, r is 48 and d = 47.5 gives 0.5, stored as alpha 128.
      float a = std::clamp(r - d, 0.0f, 1.0f);                      // outer edge
      if (ring > 0) a *= std::clamp(d - (r - ring), 0.0f, 1.0f);  // inner edge
      uint8_t* p = &tex->rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return Sprite::whole(tex->name, tex);
}

namespace {
bool number(std::string_view s, int& out, int lo, int hi) {
  // The whole text must be a number, so "12px" and an empty string fail. A value outside lo..hi
  // also returns false, but has already been written to out.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}
}  // namespace

namespace {
std::shared_ptr<Sprite> draw_sprite(std::string_view name) {
  // The joystick's two, by their plain names.
  if (name == "disc") return disc_sprite(96);
  if (name == "ring") return disc_sprite(128, 10);
  auto colon = name.find(':');
  if (colon == std::string_view::npos) return nullptr;
  std::string_view kind = name.substr(0, colon), rest = name.substr(colon + 1);
  int size = 0, width = 0;
  if (kind == "disc" && number(rest, size, 2, 1024)) return disc_sprite(size);
  if (kind == "round" && number(rest, size, 1, 128)) return rounded_sprite(RoundedKind::Plain, size);
  if (kind == "button" && number(rest, size, 1, 128)) return rounded_sprite(RoundedKind::Button, size);
  if (kind == "panel" && number(rest, size, 1, 128)) return rounded_sprite(RoundedKind::Panel, size);
  if (kind == "icon") {
    auto c2 = rest.find(':');
    if (c2 == std::string_view::npos) return icon_sprite(rest, 128);
    if (number(rest.substr(c2 + 1), size, 64, 512)) return icon_sprite(rest.substr(0, c2), size);
    return nullptr;
  }
  if (kind == "ring") {
    auto c2 = rest.find(':');
    // Size has to be parsed before width, because it sets the width's upper limit: "ring:128:64"
    // is accepted, "ring:128:65" gives null.
    if (c2 != std::string_view::npos && number(rest.substr(0, c2), size, 2, 1024) &&
        number(rest.substr(c2 + 1), width, 1, size / 2))
      return disc_sprite(size, static_cast<float>(width));
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<Sprite> procedural_sprite(std::string_view name) {
  std::shared_ptr<Sprite> s = draw_sprite(name);
  if (!s) return nullptr;
  // Named as asked, so a scene written out names the same size again.
  s->name = std::string(name);
  if (s->texture) s->texture->name = s->name;
  return s;
}

namespace {
// Kept by name like every resolved asset: a panel of fifty round buttons
// shares one texture, and the next scene that names it draws nothing.
[[maybe_unused]] const bool kSpritesByName = register_asset_resolver(
    typeid(Sprite), [](std::string_view name) -> std::shared_ptr<void> { return procedural_sprite(name); },
    {.memory = &sprite_memory, .stamp = {}});
}  // namespace

}  // namespace platform
