/*
 * Picks the camera to render from by tag and packs a camera's pose, lens settings and the current
 * screen size into a CameraView.
 */
#include "platform/render/camera.h"

#include "platform/core/world.h"
#include "platform/render/screen.h"

namespace platform {

Camera* Camera::main(World& world) {
  // Fast path: the first tagged object carries the camera.
  GameObject* first = world.find_with_tag("MainCamera");
  if (!first) return nullptr;
  // A tagged object may lack a camera or have it disabled; then every tagged object is tried in
  // turn, and null is returned if none has an enabled one.
  if (Camera* c = first->get_component<Camera>(); c && c->enabled()) return c;
  // Kept between calls so that its capacity is reused; one per thread, so callers on different
  // threads don't share it.
  thread_local std::vector<GameObject*> tagged;
  tagged.clear();
  world.find_all_with_tag("MainCamera", tagged);
  for (GameObject* o : tagged)
    if (Camera* c = o->get_component<Camera>(); c && c->enabled()) return c;
  return nullptr;
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.field_of_view = field_of_view;
  v.near_clip = near_clip;
  v.far_clip = far_clip;
  v.orthographic = orthographic;
  v.orthographic_size = orthographic_size;
  v.screen = Screen::size();
  return v;
}

void Camera::reflect(Fields& f) {
  f("field_of_view", field_of_view, FieldRange{1, 179});
  f("near_clip", near_clip, FieldRange{1e-4, 1e6});
  f("far_clip", far_clip, FieldRange{1e-3, 1e7});
  f("clear_color", clear_color);
  f("orthographic", orthographic);
  f("orthographic_size", orthographic_size, FieldRange{1e-4, 1e6});
  f("depth", depth);
  f("sky_top", sky_top);
  f("sky_horizon", sky_horizon);
  f("fog_distance", fog_distance, FieldRange{0, 1e7});
}

}  // namespace platform
