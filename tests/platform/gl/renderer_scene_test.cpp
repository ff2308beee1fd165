/*
 * Draws small scenes and judges the renderer by the pixels read back: meshes, interface, text,
 * textures, depth, blending, and what happens when a font, camera, pixel data or init() is
 * lacking. A typical test fills the fixture's world, calls draw() to render and read a 320 x 240
 * image, then probes single pixels or the bounding box of those that pass a filter. Shape outlines
 * and texture placement run from tables of cases. Tests of one-time messages render twice and
 * count log lines, so their log capture has to start before the first frame.
 */
#include <cstdio>
#include <set>

#include "gl_fixture.h"

namespace platform::testing {
namespace {

using RendererTest = GlTest;

// A camera looking at a red box standing on a green plane, a yellow image in
// the top left corner and a magenta label in the bottom left corner.
TEST_F(RendererTest, DrawsSceneAndInterfaceOverIt) {
  make_camera({0, 2, -6}, {0, 0.5f, 0}, {0.1f, 0.1f, 0.4f, 1});
  make_shape(PrimitiveShape::Box, {0, 0.5f, 0}, {1, 0.1f, 0.1f, 1});
  make_shape(PrimitiveShape::Plane, {0, 0, 0}, {0.2f, 0.6f, 0.2f, 1});
  Canvas* canvas = make_canvas();
  make_image(canvas, {10, 190, 60, 40}, {1, 1, 0, 1});
  make_text(canvas, {10, 10, 150, 40}, "Hello", {1, 0, 1, 1});

  Texture shot = draw();
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);

  std::set<int> colours;
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) {
      Rgb p = rgb_at(shot, x, y);
      // Each channel is cut to 8 levels and the three are packed into one number, so slight
      // shading differences do not count as new colours. Yellow (255, 255, 0) becomes 7, 7, 0,
      // packed as 504.
      colours.insert((p.r / 32) << 6 | (p.g / 32) << 3 | (p.b / 32));
    }
  EXPECT_GE(colours.size(), 4u) << "expected sky, plane, box, image and text";

  for (Vec2 d : {Vec2{0, 0}, Vec2{-8, -8}, Vec2{8, 8}})
    EXPECT_TRUE(reddish(rgb_at_screen(shot, 160 + d.x, 120 + d.y))) << "box near the centre, offset " << d.x;
  Rgb sky = rgb_at(shot, 300, 5);
  EXPECT_TRUE(close_to(sky, to_rgb({0.1f, 0.1f, 0.4f, 1}), 2)) << sky.r << "," << sky.g << "," << sky.b;
  Rgb ground = rgb_at_screen(shot, 300, 20);
  EXPECT_TRUE(ground.g > 2 * ground.r && ground.g > 2 * ground.b) << "plane below the box";

  // The image covers its rectangle exactly (rows count from the top).
  EXPECT_TRUE(close_to(rgb_at(shot, 40, 30), {255, 255, 0}, 1));
  // The image spans columns 10 to 69, and its screen y of 190 to 230 is rows 10 to 49. These two
  // probes lie one pixel inside opposite corners; the two after them lie 4 pixels past the bottom
  // and right edges.
  EXPECT_TRUE(close_to(rgb_at(shot, 11, 11), {255, 255, 0}, 1));
  EXPECT_TRUE(close_to(rgb_at(shot, 68, 48), {255, 255, 0}, 1));
  EXPECT_FALSE(close_to(rgb_at(shot, 40, 53), {255, 255, 0}, 40));
  EXPECT_FALSE(close_to(rgb_at(shot, 73, 30), {255, 255, 0}, 40));

  // The tolerance leaves out glyph edges that blend with the scene. The label's rectangle covers
  // rows 190 to 229 and columns 10 to 159, and the bounds below allow one pixel more on the far
  // sides.
  PixelBox text = box_of(shot, [](Rgb p) { return close_to(p, {255, 0, 255}, 30); });
  EXPECT_GT(text.count, 30) << "label pixels";
  EXPECT_GE(text.x0, 10);
  EXPECT_LE(text.x1, 160);
  EXPECT_GE(text.y0, kHeight - 50);
  EXPECT_LE(text.y1, kHeight - 10);
  EXPECT_GT(renderer.last_frame().glyphs, 0);
}

class MissingFontTest : public GlTest {
 protected:
  void SetUp() override {
    // The capture is a member, so it already runs when the base SetUp() starts the renderer and
    // the font error is logged. Clearing must come before that call, or the error would be lost.
    log.clear();
    GlTest::SetUp();
  }
  // The base SetUp() hands these options to renderer.init().
  RendererOptions options() override { return {"/nonexistent/fonts/NoSuchFont.ttf"}; }
  ScopedLogCapture log;
};

TEST_F(MissingFontTest, LogsTheErrorAndDrawsEverythingButText) {
  bool said = false;
  // A single line has to carry all three: the error level, the font's path and the consequence.
  for (const auto& line : log.lines())
    said |= line.level == LogLevel::Error && line.text.find("/nonexistent/fonts/NoSuchFont.ttf") != std::string::npos &&
            line.text.find("text will not be drawn") != std::string::npos;
  EXPECT_TRUE(said) << "an error naming the font file";
  EXPECT_TRUE(renderer.ready());
  EXPECT_FALSE(renderer.has_font());

  make_ortho_camera();
  make_shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0, 1});
  Canvas* canvas = make_canvas();
  make_image(canvas, {10, 10, 40, 40}, {1, 1, 0, 1});
  make_text(canvas, {100, 180, 200, 50}, "Hello", {1, 0, 1, 1});
  Texture shot = draw();
  EXPECT_TRUE(reddish(rgb_at_screen(shot, 160, 120)));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 30, 30), {255, 255, 0}, 1));
  // The tolerance is wider than in the test that expects text, so that fainter traces of a glyph
  // would be caught as well.
  EXPECT_EQ(box_of(shot, [](Rgb p) { return close_to(p, {255, 0, 255}, 60); }).count, 0);
  EXPECT_EQ(renderer.last_frame().glyphs, 0);
}

// Each shape, seen from the front by an orthographic camera (60 pixels to a
// unit): its outline has the documented size after the object's scale, and
// the face toward the camera (normal -z) is lit like one.
struct ShapeCase {
  const char* name;
  PrimitiveShape shape;
  Vec3 euler;
  Vec3 scale;
  // Set on a parent object, so both scales multiply into the outline: a box at scale 1 under a
  // parent at 2 is 1 x 2 x 60 = 120 pixels wide.
  Vec3 parent_scale;
  int width, height;  // pixels; 0 when nothing should show
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public GlTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, OutlineMatchesSizeAndFrontFaceIsLit) {
  const ShapeCase& c = GetParam();
  make_ortho_camera();
  GameObject* parent = world.create_object("parent");
  parent->transform().set_local_scale(c.parent_scale);
  MeshRenderer* r = make_shape(c.shape, {0, 0, 0}, Color::white(), parent);
  r->transform().set_local_euler_angles(c.euler);
  r->transform().set_local_scale(c.scale);

  Texture shot = draw();
  PixelBox b = box_of(shot, [](Rgb p) { return !blank(p); });
  // A few pixels of slack allow for curved outlines built from flat triangles and for rounding at
  // the edges.
  EXPECT_NEAR(b.width(), c.width, 3);
  EXPECT_NEAR(b.height(), c.height, 3);
  // With nothing on screen there is no lit centre to measure.
  if (c.width == 0) return;
  // Facing the camera: a level face gets half the sky's 0.45 and half the
  // ground's 0.28 of ambient, and 0.62 x the light's share on -z.
  Rgb centre = rgb_at_screen(shot, 160, 120);
  // The light's direction has a length of about 1.006, so its share on -z is about 0.497. That
  // gives 0.365 + 0.62 x 0.497 = 0.673, or a channel value of about 172.
  float lit = (0.45f + 0.28f) / 2 + 0.62f * dot(Vec3{0, 0, -1}, Vec3{0.35f, 0.8f, -0.5f}.normalized());
  EXPECT_NEAR(centre.r, lit * 255, 6);
}

// Expected sizes are units x scale x 60. The upright plane is 10 x 0.1 x 60 = 60 pixels, turned by
// -90 degrees so that its upper side faces the camera. A negative scale reverses the winding, yet
// the mirrored box must still show a lit front. The quad from behind is culled and the box with
// zero height has no outline, so both expect 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(ShapeCase{"box", PrimitiveShape::Box, {}, {1, 1, 1}, {1, 1, 1}, 60, 60},
                      ShapeCase{"stretched_box", PrimitiveShape::Box, {}, {2, 0.5f, 1}, {1, 1, 1}, 120, 30},
                      ShapeCase{"mirrored_box", PrimitiveShape::Box, {}, {-1, 1, 1}, {1, 1, 1}, 60, 60},
                      ShapeCase{"box_in_scaled_parent", PrimitiveShape::Box, {}, {1, 1, 1}, {2, 2, 2}, 120, 120},
                      ShapeCase{"sphere", PrimitiveShape::Sphere, {}, {1, 1, 1}, {1, 1, 1}, 60, 60},
                      ShapeCase{"capsule", PrimitiveShape::Capsule, {}, {1, 1, 1}, {1, 1, 1}, 60, 120},
                      ShapeCase{"cylinder", PrimitiveShape::Cylinder, {}, {1, 1, 1}, {1, 1, 1}, 60, 120},
                      ShapeCase{"cylinder_lying", PrimitiveShape::Cylinder, {0, 0, 90}, {1, 1, 1}, {1, 1, 1}, 120, 60},
                      ShapeCase{"quad", PrimitiveShape::Quad, {}, {1, 1, 1}, {1, 1, 1}, 60, 60},
                      ShapeCase{"quad_from_behind", PrimitiveShape::Quad, {0, 180, 0}, {1, 1, 1}, {1, 1, 1}, 0, 0},
                      ShapeCase{
                          "plane_upright", PrimitiveShape::Plane, {-90, 0, 0}, {0.1f, 1, 0.1f}, {1, 1, 1}, 60, 60},
                      ShapeCase{"flattened", PrimitiveShape::Box, {}, {1, 0, 1}, {1, 1, 1}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, SkipsInactiveAndDisabledRenderers) {
  make_ortho_camera();
  MeshRenderer* off = make_shape(PrimitiveShape::Box, {-1, 0, 0}, {1, 0, 0, 1});
  // Two separate ways to hide a mesh: this one disables the component, the next deactivates its
  // whole object. Both boxes stand within the view and would show otherwise.
  off->set_enabled(false);
  MeshRenderer* hidden = make_shape(PrimitiveShape::Box, {1, 0, 0}, {1, 0, 0, 1});
  hidden->game_object().set_active(false);
  Texture shot = draw();
  EXPECT_EQ(box_of(shot, [](Rgb p) { return !blank(p); }).count, 0);
  // The count shows that they were skipped, not merely drawn without a visible result.
  EXPECT_EQ(renderer.last_frame().meshes, 0);
}

TEST_F(RendererTest, NearerObjectsHideFartherOnes) {
  make_ortho_camera();
  // Created far first, so drawing order alone would put it on top.
  make_shape(PrimitiveShape::Box, {0, 0, 3}, {0, 0, 1, 1});
  // At half scale this box reaches 15 pixels from the centre and the far one 30, since an
  // orthographic view does not shrink with distance. The probe at 25 pixels therefore meets only
  // the far box.
  make_shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0, 1})->transform().set_local_scale({0.5f, 0.5f, 0.5f});
  Texture shot = draw();
  EXPECT_TRUE(reddish(rgb_at_screen(shot, 160, 120)));
  Rgb edge = rgb_at_screen(shot, 160 + 25, 120);
  EXPECT_TRUE(edge.b > 2 * edge.r) << "the far box shows around the near one";
}

TEST_F(RendererTest, TranslucentMaterialBlendsWithWhatIsBehind) {
  make_ortho_camera();
  // The glass is nearer and also created first. Blending needs the wall's colour already in the
  // framebuffer, so drawing in creation order would not give the mix.
  MeshRenderer* glass = make_shape(PrimitiveShape::Quad, {0, 0, -1}, {0, 0, 1, 0.5f});
  glass->transform().set_local_scale({4, 4, 1});
  make_shape(PrimitiveShape::Quad, {0, 0, 1}, {1, 0, 0, 1})->transform().set_local_scale({4, 4, 1});
  Texture shot = draw();
  Rgb p = rgb_at_screen(shot, 160, 120);
  EXPECT_GT(p.r, 60);
  EXPECT_GT(p.b, 60);
}

// A four-quadrant texture on a quad that fills the view: which quadrant shows
// where, for texture offsets and scales ("_MainTex").
struct TextureCase {
  const char* name;
  Vec2 offset, scale;
  Vec2 probe;  // fractions of the quad from its bottom left
  Rgb expected;
};

void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

class MeshTextureTest : public GlTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(MeshTextureTest, OffsetAndScaleMoveTheTexture) {
  const TextureCase& c = GetParam();
  make_ortho_camera();
  MeshRenderer* q = make_shape(PrimitiveShape::Quad, {0, 0, 0}, Color::white());
  // The view is 320 / 60 by 240 / 60 units, so the quad fills it and fractions of the screen are
  // also fractions of the quad.
  q->transform().set_local_scale({kWidth / 60.0f, kHeight / 60.0f, 1});
  q->materials[0].texture = quadrant_texture();
  q->set_texture_offset(0, Material::kMainTexture, c.offset);
  q->materials[0].set_texture_scale(Material::kMainTexture, c.scale);
  Texture shot = draw();
  Rgb p = rgb_at_screen(shot, c.probe.x * kWidth, c.probe.y * kHeight);
  // Lit as a face toward the camera, so compare which channels are on.
  auto on = [](int v) { return v > 100; };
  // For white, a channel that is on comes out near 172 and one that is off near 0, so a threshold
  // of 100 separates them despite the shading.
  EXPECT_EQ(on(p.r), on(c.expected.r)) << p.r << "," << p.g << "," << p.b;
  EXPECT_EQ(on(p.g), on(c.expected.g)) << p.r << "," << p.g << "," << p.b;
  EXPECT_EQ(on(p.b), on(c.expected.b)) << p.r << "," << p.g << "," << p.b;
}

// The sampled point is the probe times the scale plus the offset, wrapped to 0 .. 1. Scrolled half
// up, 0.75 + 0.5 = 1.25 wraps to 0.25, the blue lower left. Tiled twice, (0.375, 0.875) becomes
// (0.75, 1.75) and wraps to (0.75, 0.75), the green upper right.
INSTANTIATE_TEST_SUITE_P(
    Offsets, MeshTextureTest,
    ::testing::Values(TextureCase{"top_left", {0, 0}, {1, 1}, {0.25f, 0.75f}, kRed},
                      TextureCase{"top_right", {0, 0}, {1, 1}, {0.75f, 0.75f}, kGreen},
                      TextureCase{"bottom_left", {0, 0}, {1, 1}, {0.25f, 0.25f}, kBlue},
                      TextureCase{"bottom_right", {0, 0}, {1, 1}, {0.75f, 0.25f}, kWhite},
                      TextureCase{"scrolled_half_across", {0.5f, 0}, {1, 1}, {0.25f, 0.75f}, kGreen},
                      TextureCase{"scrolled_half_up_wraps", {0, 0.5f}, {1, 1}, {0.25f, 0.75f}, kBlue},
                      TextureCase{"tiled_twice", {0, 0}, {2, 2}, {0.375f, 0.875f}, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, DropsFreedTexturesAndUploadsTheirReplacements) {
  make_ortho_camera();
  MeshRenderer* q = make_shape(PrimitiveShape::Quad, {0, 0, 0}, Color::white());
  q->transform().set_local_scale({2, 2, 1});
  q->materials[0].texture = Texture::solid("red", 2, 2, {1, 0, 0, 1});
  EXPECT_TRUE(reddish(rgb_at_screen(draw(), 160, 120)));
  EXPECT_EQ(renderer.cached_textures(), 1u);

  // The cache does not keep a texture alive. Its entry goes during the next draw, which is why one
  // comes before the count.
  q->materials[0].texture.reset();
  draw();
  EXPECT_EQ(renderer.cached_textures(), 0u);

  // A texture allocated apart from its shared_ptr's control block goes back
  // to the heap while the cache still holds a weak reference, so a texture
  // made right after it usually gets its address: its own pixels must show,
  // not the stale copy's.
  auto separate = [](Rgb c) {
    // make_shared would put the texture and the control block in one allocation, which the cache's
    // weak reference would keep from being reused.
    std::shared_ptr<Texture> t(new Texture);
    t->width = t->height = 1;
    t->rgba = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255};
    return t;
  };
  int reused = 0;
  for (int i = 0; i < 4; ++i) {
    q->materials[0].texture = separate(kRed);
    // Kept only to compare addresses; it dangles after the reset below and must not be
    // dereferenced.
    const Texture* old = q->materials[0].texture.get();
    draw();
    // No draw may come between this reset and the new texture, or the stale entry would be dropped
    // before its address could be reused.
    q->materials[0].texture.reset();
    q->materials[0].texture = separate(kBlue);
    reused += q->materials[0].texture.get() == old;
    Rgb p = rgb_at_screen(draw(), 160, 120);
    ASSERT_TRUE(p.b > 100 && p.r < 20) << "round " << i;
  }
  if (reused == 0) std::printf("note: the allocator never reused an address; the stale-copy path went untested\n");
  // Only the last blue texture is left; those of the earlier rounds were dropped along the way.
  EXPECT_EQ(renderer.cached_textures(), 1u);
}

TEST_F(RendererTest, TextureWithoutPixelsIsWarnedOnceAndDrawnPlain) {
  ScopedLogCapture log;
  make_ortho_camera();
  MeshRenderer* q = make_shape(PrimitiveShape::Quad, {0, 0, 0}, {0, 1, 0, 1});
  auto broken = std::make_shared<Texture>();
  broken->name = "broken";
  broken->width = 8;
  // An 8 x 8 texture needs 256 bytes, so the size and the empty buffer disagree.
  broken->height = 8;  // and no bytes
  q->materials[0].texture = broken;
  // Drawn twice so that the count of 1 below shows the warning is not repeated each frame.
  draw();
  Rgb p = rgb_at_screen(draw(), 160, 120);
  EXPECT_TRUE(p.g > 100 && p.r < 20 && p.b < 20);
  EXPECT_EQ(log.count("Renderer: texture \"broken\" (8x8, 0 bytes) has no usable pixels; drawn as plain colour"), 1);
}

TEST_F(RendererTest, WithoutCameraDrawsDefaultViewAndWarnsOnce) {
  ScopedLogCapture log;
  // In front of the origin, where the default view looks.
  make_shape(PrimitiveShape::Box, {0, 0, 5}, {1, 0, 0, 1});
  draw();
  Texture shot = draw();
  EXPECT_TRUE(reddish(rgb_at_screen(shot, 160, 120)));
  // A default-constructed camera supplies the expected background, and the corner pixel is well
  // away from the box.
  EXPECT_TRUE(close_to(rgb_at(shot, 2, 2), to_rgb(Camera().clear_color), 1));
  int warnings = 0;
  for (const auto& l : log.lines())
    warnings += l.text.find("no active camera tagged \"MainCamera\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(RendererTest, RenderBeforeInitDrawsNothingAndSaysSo) {
  ScopedLogCapture log;
  // The fixture's own renderer and context are ready, so the absent init() on this one is the only
  // thing that can stop it drawing.
  Renderer fresh;
  fresh.render(world, kWidth, kHeight);
  fresh.render(world, kWidth, kHeight);
  EXPECT_EQ(log.count("Renderer: render() before a successful init(); nothing drawn"), 1);
}

TEST_F(RendererTest, ReadPixelsKeepsTopRowFirst) {
  make_ortho_camera();
  // Red in the top half of the screen only.
  MeshRenderer* q = make_shape(PrimitiveShape::Quad, {0, 1, 0}, {1, 0, 0, 1});
  // Centred at y = 1 and 2 units high, the quad covers y from 0 to 2, which is rows 0 to 119. GL
  // hands rows over bottom first, so if read_pixels() did not turn them over, row 10 would be
  // blank and row 230 red.
  q->transform().set_local_scale({kWidth / 60.0f, 2, 1});
  Texture shot = draw();
  EXPECT_TRUE(reddish(rgb_at(shot, 160, 10)));
  EXPECT_TRUE(blank(rgb_at(shot, 160, kHeight - 10)));
}

}  // namespace
}  // namespace platform::testing
