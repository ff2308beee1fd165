#pragma once
// Screen points onto interface rectangles. `camera` is the camera of the
// rectangle's canvas: null for overlay canvases, whose world x, y are screen
// pixels, so the point lands where it is; for camera canvases the camera's
// ray through the point meets the rectangle's plane.
#include "platform/core/math.h"

namespace platform {

class Camera;
class RectElement;

// False when the ray runs along the plane or meets it behind the camera.
bool screen_point_to_world_point_in_rectangle(const RectElement& rect, Vec2 screen_point, const Camera* camera,
                                              Vec3& out);
// The same point in the rectangle's own space (pivot at the origin).
bool screen_point_to_local_point_in_rectangle(const RectElement& rect, Vec2 screen_point, const Camera* camera,
                                              Vec2& out);
bool rectangle_contains_screen_point(const RectElement& rect, Vec2 screen_point, const Camera* camera);

}  // namespace platform
