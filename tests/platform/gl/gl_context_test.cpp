/*
 * Checks the life of an OpenGL context: opening it offscreen or in a window, resizing it, closing
 * it while another lives, and reading back what was drawn. A failed open gives an empty result and
 * fills an error string; where the machine may be the cause, the test skips with that string. The
 * drawing tests that use a Renderer need a fixed order: open the context, start the renderer,
 * draw, read the pixels, then shut the renderer down while the context still exists.
 */
#include <epoxy/gl.h>

#include <cstdlib>

#include "gl_fixture.h"

namespace platform::testing {
namespace {

TEST(OffscreenContext, IsCoreThreeThreeOrNewerAndBoundToItsFramebuffer) {
  std::string error;
  auto context = GlContext::open_offscreen(64, 32, error);
  if (!context) GTEST_SKIP() << error;
  EXPECT_FALSE(context->is_window());
  EXPECT_EQ(context->window(), nullptr);
  EXPECT_EQ(context->width(), 64);
  EXPECT_EQ(context->height(), 32);
  EXPECT_NE(context->description().find("OpenGL"), std::string::npos) << context->description();
  // epoxy gives ten times the major version plus the minor, so 33 stands for 3.3.
  EXPECT_GE(epoxy_gl_version(), 33);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST(OffscreenContext, ResizedFramebufferRendersAtTheNewSize) {
  std::string error;
  auto context = GlContext::open_offscreen(64, 32, error);
  if (!context) GTEST_SKIP() << error;
  World world;
  GameObject* cam = world.create_object("camera");
  cam->set_tag("MainCamera");
  cam->add_component<Camera>()->clear_color = {0, 1, 0, 1};
  Renderer renderer;
  ASSERT_TRUE(renderer.init());

  context->resize(200, 100);
  EXPECT_EQ(context->width(), 200);
  EXPECT_EQ(context->height(), 100);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  renderer.render(world, 200, 100);
  Texture shot = renderer.read_pixels(200, 100);
  // rgb_at() indexes without a bounds check, so a short buffer has to stop the test here. The last
  // probe, column 199 of row 99, starts at byte 79996 of 80000.
  ASSERT_EQ(shot.rgba.size(), 200u * 100 * 4);
  // This pixel lies beyond the old 64 x 32 in both directions, so green here means the storage
  // really grew.
  EXPECT_TRUE(close_to(rgb_at(shot, 199, 99), kGreen, 1));
  EXPECT_TRUE(close_to(rgb_at(shot, 0, 0), kGreen, 1));
  renderer.shutdown();
}

// Contexts share one EGL display; closing one must leave the others working,
// and closing the last must not stop new ones.
TEST(OffscreenContext, ClosingOneContextLeavesAnotherWorking) {
  std::string error;
  auto first = GlContext::open_offscreen(16, 16, error);
  if (!first) GTEST_SKIP() << error;
  auto second = GlContext::open_offscreen(16, 16, error);
  // The first open worked, so a failure here is no longer the machine's and does not skip.
  ASSERT_TRUE(second) << error;
  first.reset();
  // GL calls go to the context current on the thread, so the survivor is made current and its
  // framebuffer bound before the clear.
  ASSERT_TRUE(second->make_current());
  second->bind_framebuffer();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t px[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  second.reset();
  auto third = GlContext::open_offscreen(16, 16, error);
  EXPECT_TRUE(third) << "a context after the last one closed: " << error;
}

// Runs only where there is a display (try: xvfb-run test_platform_gl).
TEST(WindowContext, OpensDrawsAndReadsBack) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((!display || !*display) && (!wayland || !*wayland)) GTEST_SKIP() << "no display to open a window on";
  std::string error;
  WindowOptions options;
  options.width = 160;
  options.height = 120;
  options.vsync = false;
  auto context = GlContext::open_window(options, error);
  if (!context) GTEST_SKIP() << error;
  EXPECT_TRUE(context->is_window());
  ASSERT_NE(context->window(), nullptr);
  // The real size is asked for, since a window need not come out at the requested 160 x 120.
  int w = context->width(), h = context->height();
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  World world;
  GameObject* cam = world.create_object("camera");
  cam->set_tag("MainCamera");
  cam->add_component<Camera>()->clear_color = {0, 0, 1, 1};
  Renderer renderer;
  ASSERT_TRUE(renderer.init());
  context->bind_framebuffer();
  renderer.render(world, w, h);
  // Read before present(), because a swap leaves a window's back buffer undefined.
  Texture shot = renderer.read_pixels(w, h);
  EXPECT_TRUE(close_to(rgb_at(shot, w / 2, h / 2), kBlue, 1));
  context->present();
  renderer.shutdown();
}

TEST(WindowContext, WithoutAnyDisplayFailsWithAReason) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland)) GTEST_SKIP() << "a display is there";
  std::string error;
  auto context = GlContext::open_window({}, error);
  if (context) GTEST_SKIP() << "SDL found a video driver that needs no display";
  EXPECT_NE(error.find("no OpenGL window"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::testing
