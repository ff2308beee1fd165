#pragma once
// A camera on a scene object: how it projects, what it clears to and in
// which order it draws. Its position and direction are its object's.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/camera_view.h"

namespace platform {

class Camera : public Component {
  DM_COMPONENT(Camera)
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  Color clear_color{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographic_size = 5;  // half the view height, world units
  float depth = 0;              // cameras draw from low to high depth
  // A sky behind the scene, from the horizon colour up to the top colour;
  // with the top's alpha at 0 the clear colour shows instead.
  Color sky_top{0, 0, 0, 0};
  Color sky_horizon{0, 0, 0, 0};
  // Haze toward the sky's horizon colour, complete at this distance; 0 for none.
  float fog_distance = 0;

  // The camera on the active object tagged "MainCamera" (the first one that
  // has an enabled camera), or null.
  static Camera* main(World& world);

  // This camera for the current screen size.
  CameraView view() const;
  Vec3 world_to_screen_point(Vec3 world) const { return view().world_to_screen_point(world); }
  Vec3 screen_to_world_point(Vec3 screen_and_depth) const { return view().screen_to_world_point(screen_and_depth); }
  CameraRay screen_point_to_ray(Vec2 screen_point) const { return view().screen_point_to_ray(screen_point); }

  void reflect(Fields& f) override;
};

}  // namespace platform
