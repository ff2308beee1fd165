#pragma once
// The projection of one camera for one screen size, as plain values, so the
// math can be used (and tested) without a running World. The camera looks
// along its forward axis (+z), x right, y up.
#include "platform/core/math.h"

namespace platform {

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point_at(float t) const { return origin + direction * t; }
};

struct CameraView {
  Vec3 position;
  Quat rotation;
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  bool orthographic = false;
  float orthographic_size = 5;  // half the view height in world units
  Vec2 screen{720, 1280};       // pixels

  float aspect() const { return screen.y > 0 ? screen.x / screen.y : 1.0f; }
  // Screen pixels (origin bottom left) and, in z, the distance in front of
  // the camera along its forward axis; z < 0 means behind it.
  Vec3 world_to_screen_point(Vec3 world) const;
  // The inverse: a screen point at z world units in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen_and_depth) const;
  // Starts on the near plane and runs into the scene.
  CameraRay screen_point_to_ray(Vec2 screen_point) const;
  // World units covered by one screen pixel at a distance in front of the camera.
  float world_units_per_pixel(float distance) const;
  // World to clip space, column major (ready for a GL uniform); depth maps
  // near..far to -1..1.
  void view_projection(float out[16]) const;
};

}  // namespace platform
