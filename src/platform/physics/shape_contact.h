#pragma once
// Narrow phase: whether two world shapes touch, and the shortest way apart.
#include "platform/physics/collider_shape.h"

namespace platform {

// Shapes closer than this count as touching, so a body resting exactly on a
// floor keeps its contact instead of flickering between steps.
constexpr float kContactSkin = 1e-3f;

struct ShapeContact {
  Vec3 normal{0, 1, 0};  // unit; moving the first shape by normal * depth separates it from the second
  float depth = 0;       // penetration; between -kContactSkin and 0 when only touching
};

// True when a and b overlap or lie within kContactSkin of each other. Boxes
// separate along the axis of least overlap (faces before edges), curved shapes
// along the line between their closest points.
bool find_contact(const ColliderShape& a, const ColliderShape& b, ShapeContact& out);

namespace detail {
// The separating-axis test for any two boxes; find_contact takes a shorter
// way for two unrotated boxes with the same result. Open for tests.
bool oriented_box_box(const OrientedBox& a, const OrientedBox& b, ShapeContact& out);
// The search along the capsule that any capsule and box take; a capsule along
// a world axis over an unrotated box is found in closed form instead, with
// the same result up to the search's tolerance. Open for tests.
bool capsule_box_general(const CapsuleShape& cap, const OrientedBox& box, ShapeContact& out);
}  // namespace detail

// Closest point to p on the segment a-b, as a parameter in [0, 1].
float closest_on_segment(Vec3 p, Vec3 a, Vec3 b);

}  // namespace platform
