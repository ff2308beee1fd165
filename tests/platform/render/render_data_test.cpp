/*
 * Checks the plain data behind rendering: texture offsets and scales kept per property name, a
 * renderer that passes them on to one of its materials, and the screen size. Bad input, such as a
 * material index outside the list or a size below one pixel, must change nothing and leave a log
 * line. The tests capture the log to count those lines. Screen keeps its size in static state, so
 * its test resets it at the end.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"

namespace platform {
namespace {

// True when at least one captured line contains the text.
bool logged(const CaptureSink& log, std::string_view part) {
  for (const auto& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(Material, TextureOffsetsAndScalesByProperty) {
  Material m;
  EXPECT_EQ(m.texture_offset(Material::kMainTexture), Vec2(0, 0));
  EXPECT_EQ(m.texture_scale(Material::kMainTexture), Vec2(1, 1));

  m.set_texture_offset("_MainTex", {0.25f, 0});
  m.set_texture_offset("_DetailTex", {0, 3});
  m.set_texture_offset("_MainTex", {0.5f, 0});  // overwrites, does not add
  m.set_texture_scale("_DetailTex", {2, 2});

  EXPECT_EQ(m.texture_offset("_MainTex"), Vec2(0.5f, 0));
  EXPECT_EQ(m.texture_offset("_DetailTex"), Vec2(0, 3));
  EXPECT_EQ(m.texture_scale("_DetailTex"), Vec2(2, 2));
  EXPECT_EQ(m.texture_scale("_MainTex"), Vec2(1, 1)) << "an offset write leaves the scale alone";
  // Four writes went to two property names, and offset and scale share one entry per name, so two
  // entries remain.
  EXPECT_EQ(m.texture_transforms.size(), 2u);
}

TEST(MeshRenderer, MaterialIndexOutsideTheListIsLoggedOnce) {
  MeshRenderer r;
  r.materials.resize(2);
  r.set_texture_offset(1, "_MainTex", {1, 0});
  EXPECT_EQ(r.materials[1].texture_offset("_MainTex"), Vec2(1, 0));
  EXPECT_EQ(r.materials[0].texture_offset("_MainTex"), Vec2(0, 0));

  ScopedLogCapture log;
  // The same bad index comes three times, as it would from a per-frame script, and then -1
  // follows. One line for all four calls means that a later bad index is silent even when it
  // differs from the first.
  for (int frame = 0; frame < 3; ++frame) r.set_texture_offset(5, "_MainTex", {2, 0});
  r.set_texture_offset(-1, "_MainTex", {2, 0});
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(logged(log, "no material 5"));
  EXPECT_EQ(r.material(5), nullptr);
  EXPECT_EQ(r.texture_offset(5, "_MainTex"), Vec2(0, 0));
}

TEST(Screen, RefusesSizesBelowOnePixel) {
  Screen::set_size(1280, 720);
  ScopedLogCapture log;
  Screen::set_size(0, 720);
  Screen::set_size(1280, -5);
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(logged(log, "refused size 0x720"));
  Screen::reset();
  EXPECT_EQ(Screen::size(), Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight));
}

}  // namespace
}  // namespace platform
