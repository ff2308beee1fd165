/*
 * Casts a screen point onto an element's plane, turns the hit into the element's local space and
 * tests it against its rectangle, each public function building on the one before. Without a
 * camera the ray starts at the pixel itself and points forward, and the last such answer is kept
 * on the element.
 */
#include "platform/ui/screen_conversion.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/rect_element.h"

namespace platform {

namespace {
bool onto_plane(const RectElement& rect, Vec2 sp, const Camera* camera, Vec3& out) {
  Vec3 on_plane, normal;
  rect.world_plane(on_plane, normal);
  CameraRay ray = camera ? camera->screen_point_to_ray(sp) : CameraRay{{sp.x, sp.y, 0}, Vec3::forward()};
  float denom = dot(normal, ray.direction);
  if (std::fabs(denom) < 1e-6f) return false;
  float along = dot(normal, on_plane - ray.origin) / denom;
  // An overlay ray is a line through the screen; a camera only sees ahead.
  if (camera && along < 0) return false;
  out = ray.point_at(along);
  return true;
}
}  // namespace

bool screen_point_to_world_point_in_rectangle(const RectElement& rect, Vec2 sp, const Camera* camera, Vec3& out) {
  // A finger held still on an unmoved overlay element: the last answer.
  bool ok = false;
  if (!camera && rect.kept_overlay_point(sp, ok, out)) return ok;
  // The plane is read from the transform, which a sync may move, so this comes first.
  rect.sync();
  ok = onto_plane(rect, sp, camera, out);
  // Misses are kept too, so a repeated miss is also answered without another sync.
  if (!camera) rect.keep_overlay_point(sp, ok, ok ? out : Vec3{});
  return ok;
}

bool screen_point_to_local_point_in_rectangle(const RectElement& rect, Vec2 sp, const Camera* camera, Vec2& out) {
  Vec3 w;
  if (!screen_point_to_world_point_in_rectangle(rect, sp, camera, w)) return false;
  Vec3 local = rect.game_object().transform().inverse_transform_point(w);
  out = {local.x, local.y};
  return true;
}

bool rectangle_contains_screen_point(const RectElement& rect, Vec2 sp, const Camera* camera) {
  Vec2 local;
  return screen_point_to_local_point_in_rectangle(rect, sp, camera, local) && rect.rect().contains(local);
}

}  // namespace platform
