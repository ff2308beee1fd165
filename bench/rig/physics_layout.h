#pragma once
// The physics benchmark's scene as plain data, so that our physics and a peer
// library build the same thing: cells 3 units apart on a 7-wide strip along
// z, mostly static colliders apart from each other, some triggers, dynamic
// boxes resting on their own tiles, kinematic spheres that sweep back and
// forth into the trigger next to them.
#include <vector>

#include "platform/core/math.h"

namespace bench {

enum class LayoutShape { Box, Sphere, Capsule };
enum class LayoutMotion { Static, Dynamic, Kinematic };

struct LayoutItem {
  LayoutShape shape = LayoutShape::Box;
  LayoutMotion motion = LayoutMotion::Static;
  bool trigger = false;
  platform::Vec3 position{};
  platform::Vec3 box_size{1, 1, 1};  // Box
  float radius = 0.5f;               // Sphere, Capsule
  float height = 2;                  // Capsule, along y, caps included
};

// count colliders, in creation order.
std::vector<LayoutItem> physics_layout(int count);

// How far the kinematic movers go in step s (x only; 0.1 units a step, turning every 20 steps).
// Scenes are warmed with steps 0 to 19 and then measured from step 0 again, so
// the movers swing between 2 and 4 units out, through the trigger beside them.
inline float mover_dx(int s) { return s % 40 < 20 ? 0.1f : -0.1f; }

}  // namespace bench

// The layout in our physics, warmed by 20 steps.
#include <memory>

namespace platform {
class World;
class PhysicsSystem;
class Rigidbody;
}  // namespace platform

namespace bench {

class OurPhysicsScene {
 public:
  explicit OurPhysicsScene(const std::vector<LayoutItem>& layout);
  ~OurPhysicsScene();
  void step(int s);
  platform::PhysicsSystem& physics() { return *physics_; }

 private:
  std::unique_ptr<platform::World> world_;
  platform::PhysicsSystem* physics_;
  std::vector<platform::Rigidbody*> movers_;
};

}  // namespace bench
