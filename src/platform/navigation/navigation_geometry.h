#pragma once
// Gathers the walkable geometry under an object: every enabled, solid box
// collider on an active object, as a box in world space.
#include <vector>

#include "platform/navigation/navigation_box.h"

namespace platform {

class GameObject;

// Walks root and its children; children switched off (and what is under
// them) are skipped, whether or not the hierarchy has been woken yet.
void collect_navigation_boxes(const GameObject& root, std::vector<NavigationBox>& out);

}  // namespace platform
