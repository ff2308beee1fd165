/*
 * Checks that drawing a busy scene allocates no memory once a few frames have been drawn. The test
 * builds meshes, particles, a sky, text and two canvases, then draws them repeatedly through one
 * lambda that changes what a running level would change. The first frames may allocate; the
 * following ones run with the global allocation counter switched on. Final checks on the
 * renderer's statistics make sure that the scene was really drawn, as an empty frame would pass
 * too.
 */
#include "gl_fixture.h"
#include "platform/render/particles.h"
#include "platform/render/procedural_sprites.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_view.h"
#include "support/alloc_counter.h"

using test_support::CountAllocations;
using test_support::g_allocations;
using test_support::g_counting;

namespace platform::testing {
namespace {

using FrameAllocationTest = GlTest;

TEST_F(FrameAllocationTest, WarmFramesDoNotAllocate) {
  Camera* cam = make_camera({0, 2, -6}, {0, 0.5f, 0}, {0.1f, 0.1f, 0.4f, 1});
  make_shape(PrimitiveShape::Box, {0, 0.5f, 0}, {1, 0.1f, 0.1f, 1});
  MeshRenderer* ground = make_shape(PrimitiveShape::Plane, {0, 0, 0}, Color::white());
  ground->materials[0].texture = quadrant_texture();
  make_shape(PrimitiveShape::Sphere, {1.5f, 0.5f, 0}, {0, 0, 1, 0.5f});  // translucent
  // The level's look: a sky with haze, a running mesh with its shadow, a glowing bolt, a burst.
  cam->sky_top = {0.2f, 0.4f, 0.9f, 1};
  cam->sky_horizon = {0.8f, 0.9f, 1, 1};
  cam->fog_distance = 30;
  MeshRenderer* runner = make_shape(PrimitiveShape::Box, {-1.5f, 0, 0}, Color::white());
  runner->mesh = named_mesh("squad:3");
  runner->stride = 1.4f;
  runner->shadow_radius = 0.8f;
  MeshRenderer* bolt = make_shape(PrimitiveShape::Box, {0, 1, -1}, Color::white());
  bolt->mesh = named_mesh("tracer");
  bolt->additive = true;
  bolt->glow = 1;
  auto* burst = world.create_object("burst")->add_component<ParticleBurst>();
  burst->settings.lifetime = 60;
  burst->burst();
  burst->settings.additive = false;
  burst->burst();
  Canvas* overlay = make_canvas(1);
  Image* radial = make_image(overlay, {10, 190, 40, 40}, {1, 1, 0, 1});
  radial->type = ImageType::Filled;
  radial->fill_method = FillMethod::Radial;
  make_image(overlay, {60, 190, 40, 40}, Color::white())->sprite = Sprite::whole("q", quadrant_texture());
  make_element(overlay, {110, 190, 40, 40})->add_component<RawImage>()->texture = quadrant_texture();
  make_image(overlay, {160, 190, 60, 30}, Color::white())->game_object().add_component<Button>();
  // Nine-sliced keys and bars.
  make_image(overlay, {10, 140, 120, 40}, Color::white())->sprite = procedural_sprite("button:12");
  // Both nine-sliced and filled, so its shape is worked out again as the fill changes.
  Image* bar = make_image(overlay, {140, 140, 120, 30}, Color::white());
  bar->sprite = procedural_sprite("round:12");
  bar->type = ImageType::Filled;
  Text* score = make_text(overlay, {10, 10, 300, 60}, "Coins: 0 / Монеты / Jetons", {1, 0, 1, 1}, 20);
  Canvas* on_camera = make_canvas(0);
  // Takes the canvas through a camera, unlike the overlay.
  on_camera->render_mode = CanvasRenderMode::ScreenSpaceCamera;
  on_camera->camera = cam;
  make_image(on_camera, {200, 20, 100, 100}, {0, 1, 1, 0.5f});
  // A clipping view: its content is drawn under a scissor rectangle.
  GameObject* view = make_element(overlay, {230, 150, 80, 80});
  view->add_component<ScrollView>();
  GameObject* content = world.create_object("content", view);
  // Wider than the view, 200 against 80, so there is something to clip.
  content->add_component<RectElement>()->size_delta = {200, 40};
  content->add_component<Image>();

  // Kept outside the lambda so that the same object receives the pixels of each frame and can keep
  // storage gained while warming up.
  Texture shot;
  auto frame = [&](int i) {
    // What a running level changes every frame: scrolling, a fill, a label's
    // text of the same length.
    ground->set_texture_offset(0, Material::kMainTexture, {0.01f * i, 0});
    runner->game_object().transform().set_position({-1.5f, 0, 0.05f * i});
    radial->set_fill_amount(0.1f * (i % 10));
    bar->set_fill_amount(0.1f * (i % 10));
    // Index 7 is the digit in "Coins: 0". Writing one character in place keeps the length, and i %
    // 10 keeps it a single digit.
    score->text[7] = static_cast<char>('0' + i % 10);
    renderer.render(world, kWidth, kHeight);
    renderer.read_pixels(kWidth, kHeight, shot);
  };
  // Draws only the digits 0 to 2; the digits 3 to 9 first appear in the counted frames and must
  // not allocate either.
  for (int i = 0; i < 3; ++i) frame(i);  // warm up
  // Reset before counting starts, and counting stops before the checks, whose own allocations
  // would otherwise be included.
  g_allocations = 0;
  g_counting = true;
  for (int i = 3; i < 13; ++i) frame(i);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(renderer.last_frame().glyphs, 10);
  // Box, ground, sphere, runner and bolt, with the shadow belonging to the runner.
  EXPECT_EQ(renderer.last_frame().meshes, 6) << "five renderers and a shadow";
}

}  // namespace
}  // namespace platform::testing
