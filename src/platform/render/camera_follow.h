#pragma once
// Camera rig: keeps its object (the camera) at an offset from a target and
// looking at it, easing toward the goal position each frame after all frame
// updates, so it sees where the target ended up this frame.
#include "platform/core/object.h"

namespace platform {

class CameraFollow : public Component {
  DM_COMPONENT(CameraFollow)
 public:
  Ref<GameObject> target;
  Vec3 offset{0, 6, -8};     // world-space offset of the camera from the target
  Vec3 look_offset{0, 0, 0}; // the point looked at, relative to the target
  float follow_speed = 5;    // fraction of the remaining way per second
  bool snap_on_start = true;

  // Jumps to the goal position and rotation at once.
  void snap();
  void start() override;
  void late_update() override;

  void reflect(Fields& f) override;

  // One easing step of dt seconds toward the target (late_update's work).
  void follow(float dt);
};

}  // namespace platform
