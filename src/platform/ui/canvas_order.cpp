/*
 * Builds the sorted list of root canvases and answers the lookups that the element walk needs. One
 * collector searches the world on each call. The other filters a kept list, refilled when the
 * scene or the component serial changes, and tests enabled state and nesting afresh each time.
 */
#include "platform/ui/canvas_order.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_element.h"

namespace platform {

namespace {
bool draws_before(const Canvas& a, const Canvas& b) { return a.sort_order < b.sort_order; }
}  // namespace

namespace {
// Insertion sort: stable, allocation free, and there are only a few canvases.
void sort_canvases(std::vector<Canvas*>& out) {
  // The strict comparison stops at an equal order, so ties stay as found: orders 1, 0, 1 become 0,
  // 1, 1 with the first 1 still ahead of the second.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    for (; j > 0 && draws_before(*c, *out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}
}  // namespace

void collect_canvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  world.find_objects_of_type<Canvas>(out);
  std::erase_if(out, [](Canvas* c) { return !c->is_active_and_enabled() || !c->is_root(); });
  sort_canvases(out);
}

void collect_canvases(World& world, std::vector<Canvas*>& out, KeptCanvases& kept) {
  if (kept.scene != world.active_scene_id() || kept.serial != world.component_serial()) {
    kept.scene = world.active_scene_id();
    kept.serial = world.component_serial();
    kept.all.clear();
    world.scene_objects_of_type(kept.all);
  }
  out.clear();
  // What find_objects_of_type tests (a kept entry is in the scene), then the above.
  for (Canvas* c : kept.all)
    if (!c->destroyed() && !c->game_object().destroyed() && c->game_object().active_in_hierarchy() &&
        c->is_active_and_enabled() && c->is_root())
      out.push_back(c);
  sort_canvases(out);
}

namespace detail {
// Only the component's switch is tested here; for_each_element checks the object's own state
// before it asks.
bool hides_contents(const GameObject& o) {
  Canvas* c = o.get_component<Canvas>();
  return c && !c->enabled();
}
RectElement* element_of(const GameObject& o) { return o.get_component<RectElement>(); }
}  // namespace detail

}  // namespace platform
