// Draws the mesh kit's characters in a row, seen from the front and a
// little above, as docs/screenshots/squad-and-enemy.png (scripts/make-screenshots):
// the seven squad characters by weapon, each with a turret pod, and the enemy.
#include <cstdio>
#include <string>

#include "platform/core/world.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/renderer.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/services/image_decode.h"

using namespace platform;

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "squad-and-enemy.png";
  const int w = 1200, h = 360;
  std::string error;
  auto context = GlContext::open_offscreen(w, h, error);
  if (!context) {
    std::fprintf(stderr, "make_mesh_gallery: %s\n", error.c_str());
    return 1;
  }
  Renderer renderer;
  if (!renderer.init()) return 1;
  Screen::set_size(w, h);
  World world;
  GameObject* cam = world.create_object("camera");
  cam->set_tag("MainCamera");
  cam->transform().set_position({0, 2.6f, 7.5f});
  cam->transform().look_at({0, 0.85f, 0});
  Camera* c = cam->add_component<Camera>();
  c->field_of_view = 32;
  c->sky_top = {0.22f, 0.45f, 0.85f, 1};
  c->sky_horizon = {0.78f, 0.86f, 0.95f, 1};
  auto place = [&](const std::string& mesh, Vec3 at, float shadow) {
    GameObject* o = world.create_object(mesh);
    o->transform().set_position(at);
    o->transform().set_rotation(Quat::euler(0, 25, 0));  // facing the camera, a little turned
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = named_mesh(mesh);
    r->shadow_radius = shadow;
    return o;
  };
  GameObject* floor = world.create_object("floor");
  floor->transform().set_position({0, -0.5f, 0});
  floor->transform().set_local_scale({20, 1, 10});
  floor->add_component<MeshRenderer>()->mesh = named_mesh("floor");
  for (int n = 1; n <= 7; ++n) {
    float x = (4.5f - n) * 1.05f;  // the camera looks along -z: +x is on the left
    place("squad:" + std::to_string(n), {x, 0, 0}, 0.7f);
    place("turret", {x - 0.45f, 0.8f, 0.45f}, 0.25f)->transform().set_local_scale({0.8f, 0.8f, 0.8f});
  }
  place("enemy", {-3.9f, 0, 0}, 0.7f);
  renderer.render(world, w, h);
  Texture shot = renderer.read_pixels(w, h);
  renderer.shutdown();
  if (!write_png(out, shot)) return 1;
  std::printf("%s\n", out.c_str());
  return 0;
}
