// Sprites drawn in code: which names make one, and that what they draw has
// the shape it promises (transparent corners, opaque middles, borders that
// cover the rounding).
#include <gtest/gtest.h>

#include <string>

#include "platform/render/procedural_sprites.h"

namespace platform {
namespace {

// Takes fx and fy as fractions of the picture. Scaling by size minus one keeps 1 on the last pixel
// instead of one past it, and the cast truncates: in a texture 128 wide, 0.5 gives 63.5 and reads
// column 63. The sprite's texture is dereferenced unchecked, so callers first assert that they got
// a sprite.
float alpha(const Sprite& s, float fx, float fy) {
  const Texture& t = *s.texture;
  return t.pixel(static_cast<int>(fx * (t.width - 1)), static_cast<int>(fy * (t.height - 1))).a;
}

TEST(ProceduralSprites, NamesOutsideTheListMakeNothing) {
  // Covers a missing size, zero, a negative, a non-number and trailing letters after a number.
  // Sizes that parse but fall outside the accepted range fail too, as do weapon numbers on either
  // side of the 1 to 7 drawn below.
  for (const char* bad : {"round", "round:", "round:0", "round:129", "button:x", "panel:-3", "icon:", "icon:nope",
                          "icon:coin:8", "icon:coin:600", "icon:weapon0", "icon:weapon8", "icon:weapon12",
                          "icon:coin:12x", "squircle:8"})
    EXPECT_EQ(procedural_sprite(bad), nullptr) << bad;
}

TEST(ProceduralSprites, RoundedPiecesAreSlicedAtTheirRounding) {
  for (const char* name : {"round:12", "button:24", "panel:30"}) {
    SCOPED_TRACE(name);
    auto s = procedural_sprite(name);
    // ASSERT rather than EXPECT, because the lines after it dereference the sprite.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, name) << "named as asked, so a written scene names it again";
    ASSERT_TRUE(s->sliced());
    // The borders hold the whole rounding: only two pixels are left to stretch.
    EXPECT_FLOAT_EQ(s->border_left + s->border_right + 2, s->width);
    EXPECT_FLOAT_EQ(s->border_top + s->border_bottom + 2, s->height);
    EXPECT_LT(alpha(*s, 0, 0), 0.6f) << "the corner is cut off";
    EXPECT_FLOAT_EQ(alpha(*s, 0.5f, 0.5f), 1) << "the middle is solid";
    EXPECT_FLOAT_EQ(alpha(*s, 0.5f, 0.5f), alpha(*s, 0.5f, (s->border_top + 0.5f) / s->height))
        << "the stretched rows are all alike";
  }
  auto plain = procedural_sprite("round:12");
  const Color mid = plain->texture->pixel(plain->texture->width / 2, plain->texture->height / 2);
  EXPECT_EQ(mid, Color::white()) << "white, so the image colour tints it";
}

TEST(ProceduralSprites, IconsAreDrawnAtTheirSizeAndDifferByName) {
  const char* names[] = {"coin", "star", "medkit", "airstrike", "lock", "unlock", "armour", "pause", "play",
                         "weapon1", "weapon2", "weapon3", "weapon4", "weapon5", "weapon6", "weapon7"};
  std::vector<std::vector<uint8_t>> seen;
  for (const char* n : names) {
    SCOPED_TRACE(n);
    auto s = procedural_sprite(std::string("icon:") + n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 128);
    EXPECT_FALSE(s->sliced());
    EXPECT_EQ(alpha(*s, 0, 0), 0) << "the corner of the square is clear";
    int ink = 0;
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits alpha
    // alone. Each comparison adds 0 or 1, which counts the pixels more than half opaque.
    for (size_t i = 3; i < s->texture->rgba.size(); i += 4) ink += s->texture->rgba[i] > 128;
    // Integer division makes the bound 1365 of 16384 pixels, about a twelfth of the square.
    EXPECT_GT(ink, 128 * 128 / 12) << "something is drawn";
    // Each picture is compared byte for byte with all earlier ones, so a new icon name must also
    // look different from the others.
    for (const auto& other : seen) EXPECT_NE(other, s->texture->rgba) << "two names, one picture";
    seen.push_back(s->texture->rgba);
  }
  auto big = procedural_sprite("icon:coin:256");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->width, 256);
  EXPECT_EQ(alpha(*big, 0.5f, 0.5f), 1);
}

}  // namespace
}  // namespace platform
