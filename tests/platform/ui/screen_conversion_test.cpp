// A drag is converted onto an element's plane through the canvas's place and
// the element's, both kept between frames while nothing they depend on
// changed. After any change the conversion must be that of a scene seen for
// the first time.
#include <functional>
#include <utility>

#include "platform/render/camera.h"
#include "platform/ui/screen_conversion.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

struct Scene {
  World world;
  GameObject* holder = world.create_object("holder");
  GameObject* canvas_object = world.create_object("canvas", holder);
  Canvas* canvas = canvas_object->add_component<Canvas>();
  GameObject* camera_object = world.create_object("camera");
  Camera* camera = camera_object->add_component<Camera>();
  GameObject* panel = world.create_object("panel", canvas_object);
  RectElement* panel_rect = panel->add_component<RectElement>();
  GameObject* stick = world.create_object("stick", panel);
  RectElement* stick_rect = stick->add_component<RectElement>();

  Scene() {
    PointerEvents::install(world);
    canvas_object->add_component<RectElement>();
    canvas->camera = camera;
    camera_object->transform().set_position({0, 0, -10});
    panel_rect->anchor_min = Vec2{0, 0};
    panel_rect->anchor_max = Vec2{1, 0.5f};
    panel_rect->size_delta = Vec2{0, 0};
    stick_rect->set_anchored_position({40, 30});
  }
  // The world point on the stick's plane and the same point in its own space.
  std::pair<Vec3, Vec2> convert() {
    Vec3 at{};
    Vec2 local{};
    EXPECT_TRUE(screen_point_to_world_point_in_rectangle(*stick_rect, {300, 200}, canvas->render_camera(), at));
    EXPECT_TRUE(screen_point_to_local_point_in_rectangle(*stick_rect, {300, 200}, canvas->render_camera(), local));
    return {at, local};
  }
};

TEST(ScreenConversion, KeptPlacesFollowEveryChangeOfScreenCanvasAndElement) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> before, change;
    bool put_back = false;  // the canvas places itself again (an overlay ignores what is above it)
  };
  const auto overlay = [](Scene&) {};
  const auto camera_mode = [](Scene& s) { s.canvas->render_mode = CanvasRenderMode::ScreenSpaceCamera; };
  const Case cases[] = {
      {"screen size", overlay, [](Scene&) { Screen::set_size(480, 800); }},
      {"canvas scale setting", overlay, [](Scene& s) { s.canvas->reference_resolution = Vec2{360, 640}; }},
      {"canvas's parent moved", overlay, [](Scene& s) { s.holder->transform().set_position({5, 7, 0}); }, true},
      {"canvas's parent scaled", overlay, [](Scene& s) { s.holder->transform().set_local_scale({2, 2, 2}); }, true},
      {"canvas moved by hand", overlay, [](Scene& s) { s.canvas_object->transform().set_position({1, 2, 3}); }, true},
      {"stick moved", overlay, [](Scene& s) { s.stick_rect->set_anchored_position({-20, 10}); }},
      {"panel anchors", overlay, [](Scene& s) { s.panel_rect->anchor_max = Vec2{0.5f, 1}; }},
      {"panel turned", overlay, [](Scene& s) { s.panel->transform().set_local_euler_angles({30, 0, 0}); }},
      {"canvas drawn by the camera", overlay, camera_mode},
      {"camera moved", camera_mode, [](Scene& s) { s.camera_object->transform().set_position({2, 1, -12}); }},
      {"camera turned", camera_mode, [](Scene& s) { s.camera_object->transform().set_local_euler_angles({0, 10, 0}); }},
      {"camera switched off: an overlay again", camera_mode, [](Scene& s) { s.camera->set_enabled(false); }},
      {"plane distance", camera_mode, [](Scene& s) { s.canvas->plane_distance = 50; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::pair<Vec3, Vec2> kept_before, kept, fresh;
    {
      Screen::set_size(720, 1280);
      Scene s;
      c.before(s);
      s.world.step(1.0f / 60);
      kept_before = s.convert();
      s.world.step(0.02f);
      EXPECT_EQ(s.convert(), kept_before) << "nothing changed";
      c.change(s);
      kept = s.convert();
    }
    {
      Screen::set_size(720, 1280);
      Scene s;
      c.before(s);
      c.change(s);
      fresh = s.convert();
    }
    // Re-anchored after a change, a place can differ from a first placement
    // in the last bit; a stale one is off by whole units.
    EXPECT_NEAR(kept.first.x, fresh.first.x, 1e-3f);
    EXPECT_NEAR(kept.first.y, fresh.first.y, 1e-3f);
    EXPECT_NEAR(kept.first.z, fresh.first.z, 1e-3f);
    EXPECT_NEAR(kept.second.x, fresh.second.x, 1e-3f);
    EXPECT_NEAR(kept.second.y, fresh.second.y, 1e-3f);
    if (c.put_back)
      EXPECT_EQ(kept, kept_before);
    else
      EXPECT_NE(kept, kept_before) << "the change should move the point";
  }
  Screen::reset();
}

}  // namespace
}  // namespace platform::testing
