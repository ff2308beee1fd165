/*
 * Flattens an object tree into world-space boxes by depth-first recursion, appending to the
 * caller's list without clearing it, an object's own boxes ahead of its children's.
 */
#include "platform/navigation/navigation_geometry.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/box_collider.h"

namespace platform {

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void walk(const GameObject& o, std::vector<NavigationBox>& out) {
  for (Component* c : o.components()) {
    auto* collider = component_cast<BoxCollider>(c);
    if (!collider || collider->destroyed() || !collider->enabled() || collider->is_trigger) continue;
    OrientedBox w = collider->world_box();
    // Drops this one box only: the object's other colliders and its children are still gathered.
    if (!finite(w.center) || !finite(w.half_extents)) {
      log_warning("BoxCollider on \"" + o.path() + "\" has a non-finite position or size; left out of the navigation mesh");
      continue;
    }
    out.push_back({w.center, w.rotation, w.half_extents});
  }
  // The object's own flag is enough, as a switched-off parent already ends the descent; root
  // itself is not tested.
  for (const GameObject* child : o.children())
    if (child->active_self() && !child->destroyed()) walk(*child, out);
}

}  // namespace

void collect_navigation_boxes(const GameObject& root, std::vector<NavigationBox>& out) { walk(root, out); }

}  // namespace platform
