#pragma once
// Camera rig: keeps its object (the camera) at an offset from a target and
// looking at it, easing toward the goal position each frame after all frame
// updates, so it sees where the target ended up this frame. A shake jolts
// it about its eased place and dies away.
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
  float shake_size = 0.35f;  // world units of jolt at strength 1
  float shake_decay = 4;     // strength lost per second

  // Adds to the shake (strengths add up, to at most 1.5).
  void shake(float strength);
  // Shakes the main camera's rig, if it has one.
  static void shake_main(World& world, float strength);
  float shake_strength() const { return trauma_; }

  // Jumps to the goal position and rotation at once.
  void snap();
  void start() override;
  void late_update() override;

  void reflect(Fields& f) override;

  // One easing step of dt seconds toward the target (late_update's work).
  void follow(float dt);

 private:
  float trauma_ = 0;
  Vec3 jolt_{0, 0, 0};  // the part of the position that is shake
};

}  // namespace platform
