#pragma once
// The order interfaces are drawn in, which is also the reverse of the order
// they take the pointer: root canvases by sort order, ties by creation;
// inside a canvas, hierarchy order (parents before children, siblings in
// order).
#include <cstdint>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Canvas;
class RectElement;
class World;

// Active, enabled root canvases in drawing order. Reuses `out`'s storage.
void collect_canvases(World& world, std::vector<Canvas*>& out);

// The same from the scene's canvases kept while the scene and the World's
// component serial hold (a caller asking every frame keeps one of these).
struct KeptCanvases {
  std::vector<Canvas*> all;  // every canvas of the scene, any state, in creation order
  int scene = -1;
  uint64_t serial = 0;
  KeptCanvases() { all.reserve(16); }
};
void collect_canvases(World& world, std::vector<Canvas*>& out, KeptCanvases& kept);

// Visits the elements under `root` on active objects in hierarchy order,
// skipping the insides of inner canvases that are switched off.
template <class F>
void for_each_element(GameObject& root, F&& visit);

namespace detail {
bool hides_contents(const GameObject& o);
RectElement* element_of(const GameObject& o);
}  // namespace detail

template <class F>
void for_each_element(GameObject& o, F&& visit) {
  if (!o.active_in_hierarchy() || o.destroyed() || detail::hides_contents(o)) return;
  if (RectElement* e = detail::element_of(o)) visit(*e);
  for (GameObject* child : o.children()) for_each_element(*child, visit);
}

}  // namespace platform
