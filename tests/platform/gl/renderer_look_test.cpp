// The level's look: named meshes, the sky, haze, blob shadows, glowing and
// additive meshes, particles and the run animation.
#include "gl_fixture.h"
#include "platform/render/particles.h"

namespace platform::testing {
namespace {


// Runs from 0 for black to 765 for white.
int brightness(Rgb p) { return p.r + p.g + p.b; }

class LookTest : public GlTest {
 protected:
  // Needs a camera made beforehand, as the main camera is used without a null check. The result
  // counts from the bottom left, which is what rgb_at_screen() takes.
  Vec2 screen_of(Vec3 p) {
    Vec3 s = Camera::main(world)->world_to_screen_point(p);
    return {s.x, s.y};
  }
};

TEST_F(LookTest, SkyRunsFromTheHorizonUpToTheTopColour) {
  Camera* cam = make_camera({0, 2, -6}, {0, 2, 0});  // level: the horizon mid-screen
  cam->sky_top = {0, 0, 1, 1};
  cam->sky_horizon = {1, 1, 1, 1};
  Texture shot = draw();
  // The two sky colours differ in red, 0 at the top and 255 at the horizon, so the red channel
  // tells how much horizon colour is mixed in. The middle probe sits 10 pixels above the horizon
  // at y = 120.
  Rgb top = rgb_at(shot, 160, 0), mid = rgb_at_screen(shot, 160, kHeight / 2 + 10);
  Rgb below = rgb_at_screen(shot, 160, 20);
  EXPECT_LT(top.r, 60) << "the top is the top colour";
  EXPECT_GT(top.b, 200);
  EXPECT_GT(mid.r, top.r + 60) << "paler toward the horizon";
  EXPECT_TRUE(close_to(below, kWhite, 3)) << "under the horizon: the horizon colour";

  // A zero alpha in the top colour alone switches the sky off; the clear colour is make_camera()'s
  // default black, hence blank.
  cam->sky_top.a = 0;  // off: the clear colour again
  EXPECT_TRUE(blank(rgb_at(draw(), 160, 0)));
}

TEST_F(LookTest, HazeFadesFarObjectsTowardTheHorizonColour) {
  Camera* cam = make_camera({0, 0, -5}, {0, 0, 0});
  cam->sky_top = {0, 0, 0.5f, 1};
  cam->sky_horizon = {1, 1, 1, 1};
  MeshRenderer* box = make_shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0, 1});
  // Full glow shows the material's own colour whatever the light, so the first shot is pure red
  // and green in the second can only come from the haze.
  box->glow = 1;
  Rgb near = rgb_at_screen(draw(), 160, 120);
  cam->fog_distance = 5;
  Rgb hazy = rgb_at_screen(draw(), 160, 120);
  EXPECT_TRUE(close_to(near, kRed, 3));
  EXPECT_GT(hazy.g, near.g + 20) << "mixed toward white";
  EXPECT_GT(hazy.r, 200) << "still the box's colour mostly";
}

TEST_F(LookTest, AShadowDarkensTheGroundUnderABodyAndFadesAsItRises) {
  make_camera({0, 6, -6}, {0, 0, 0});
  MeshRenderer* ground = make_shape(PrimitiveShape::Plane, {0, 0, 0}, Color::white());
  ground->glow = 1;
  MeshRenderer* body = make_shape(PrimitiveShape::Sphere, {0, 3, 0}, {0, 1, 0, 1});
  // Shrunk to a radius of 0.1 so that the body never covers the probed ground. At height 0.5 its
  // centre is about 0.35 from the line between the camera and the origin; at full size, radius
  // 0.5, it would hide the shadow.
  body->transform().set_local_scale({0.2f, 0.2f, 0.2f});
  Vec2 under = screen_of({0, 0, 0});
  // Taken before the shadow is given a radius, as the unshadowed reference: white ground at full
  // glow.
  int lit = brightness(rgb_at_screen(draw(), under.x, under.y));
  body->shadow_radius = 1;
  int high = brightness(rgb_at_screen(draw(), under.x, under.y));
  body->transform().set_position({0, 0.5f, 0});
  Texture low_shot = draw();
  int low = brightness(rgb_at_screen(low_shot, under.x, under.y));
  EXPECT_EQ(lit, 3 * 255);
  EXPECT_LT(high, lit) << "a shadow 3 units up";
  EXPECT_LT(low, high) << "darker nearer the ground";
  EXPECT_GT(low, 0) << "soft, never black";
  // Three units aside is well outside the shadow's radius of 1 but still on the plane, which
  // reaches 5.
  Vec2 aside = screen_of({3, 0, 0});
  EXPECT_EQ(brightness(rgb_at_screen(low_shot, aside.x, aside.y)), 3 * 255) << "only under the body";
}

TEST_F(LookTest, NamedMeshesDrawAndAdditiveOnesBrighten) {
  make_camera({0, 0.3f, -3}, {0, 0, 0});
  MeshRenderer* barrier = make_shape(PrimitiveShape::Box, {0, 0, 0}, Color::white());
  barrier->mesh = named_mesh("barrier");
  barrier->glow = 1;
  Texture shot = draw();
  // The material is white, so yellow and dark pixels can only come from the mesh's own colours.
  // The dark filter asks for red above 10 to leave out the black background.
  PixelBox yellow = box_of(shot, [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 80; });
  PixelBox dark = box_of(shot, [](Rgb p) { return p.r > 10 && p.r < 40 && p.g < 40 && p.b < 40; });
  EXPECT_GT(yellow.count, 200) << "hazard stripes";
  EXPECT_GT(dark.count, 200);
}

TEST_F(LookTest, AdditiveMeshesAddTheirLightToWhatIsBehind) {
  make_ortho_camera();
  MeshRenderer* wall = make_shape(PrimitiveShape::Quad, {0, 0, 1}, {0.4f, 0.4f, 0.4f, 1});
  wall->transform().set_local_scale({10, 10, 1});
  wall->glow = 1;
  MeshRenderer* flash = make_shape(PrimitiveShape::Quad, {0, 0, 0}, {0.5f, 0, 0, 1});
  flash->glow = 1;
  flash->additive = true;
  Rgb p = rgb_at_screen(draw(), 160, 120);
  // The wall gives 0.4 x 255 = 102 in each channel, and the flash adds 0.5 x 255 = 127.5 to red
  // only, about 230 in all. Ordinary drawing would have replaced the wall and left green and blue
  // at 0.
  EXPECT_TRUE(close_to(p, {230, 102, 102}, 3)) << p.r << "," << p.g << "," << p.b;
}

TEST_F(LookTest, ParticlesShowWhileTheirBurstLives) {
  make_camera({0, 0, -6}, {0, 0, 0});
  GameObject* at = world.create_object("burst");
  auto* burst = at->add_component<ParticleBurst>();
  // Without this the first shot, which expects no particles, could already show a burst.
  burst->on_enable_burst = false;
  burst->settings.color_start = burst->settings.color_end = {0, 1, 0, 1};
  burst->settings.lifetime = 0.5f;
  burst->settings.speed = 2;
  burst->settings.gravity = 0;
  EXPECT_EQ(box_of(draw(), [](Rgb p) { return p.g > 100; }).count, 0);
  burst->burst();
  world.step(0.1f);
  PixelBox green = box_of(draw(), [](Rgb p) { return p.g > 100; });
  EXPECT_GT(green.count, 50);
  EXPECT_LT(std::abs((green.x0 + green.x1) / 2 - kWidth / 2), 40) << "around the burst";
  // Six more steps bring the burst's age to 0.7 seconds, past its lifetime of 0.5.
  for (int i = 0; i < 6; ++i) world.step(0.1f);
  EXPECT_EQ(box_of(draw(), [](Rgb p) { return p.g > 100; }).count, 0) << "gone after its lifetime";
}

// Limbs swing as a body runs (at the pace its steps make), and come to rest
// when it stands; a body sent far in one frame (a pooled one reused) does
// not count that as steps.
TEST_F(LookTest, RunnersStrideWithTheirSpeed) {
  make_camera({0, 1, -6}, {0, 1, 0});
  MeshRenderer* runner = make_shape(PrimitiveShape::Box, {0, 0, 0}, Color::white());
  runner->mesh = named_mesh("enemy");
  runner->stride = 1.3f;
  // One frame of play: the runner is moved first, then the world steps and is drawn, so the run
  // animation has a change of position to measure.
  auto frame = [&](float z) {
    runner->transform().set_position({0, 0, z});
    world.step(1.0f / 60);
    draw();
  };
  frame(0);
  float z = 0;
  // Steps of 0.05 units at 60 frames a second make a pace of 3 units a second, kept up for half a
  // second.
  for (int i = 0; i < 30; ++i) frame(z += 3.0f / 60);
  EXPECT_GT(runner->run.pace, 0.9f);
  float phase = runner->run.phase;
  frame(z += 3.0f / 60);
  EXPECT_NE(runner->run.phase, phase);
  // A full second without movement lets the pace die away instead of stopping at once.
  for (int i = 0; i < 60; ++i) frame(z);
  EXPECT_LT(runner->run.pace, 0.01f);
  phase = runner->run.phase;
  // A jump of 50 units in one frame would be 3000 units a second; the phase must stay exactly as
  // it was.
  frame(z + 50);
  EXPECT_EQ(runner->run.phase, phase);
}

}  // namespace
}  // namespace platform::testing
