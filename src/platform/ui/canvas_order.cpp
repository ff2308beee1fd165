#include "platform/ui/canvas_order.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_element.h"

namespace platform {

namespace {
bool draws_before(const Canvas& a, const Canvas& b) { return a.sort_order < b.sort_order; }
}  // namespace

void collect_canvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  world.find_objects_of_type<Canvas>(out);
  std::erase_if(out, [](Canvas* c) { return !c->is_active_and_enabled() || !c->is_root(); });
  // Insertion sort: stable, allocation free, and there are only a few canvases.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    for (; j > 0 && draws_before(*c, *out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

namespace detail {
bool hides_contents(const GameObject& o) {
  Canvas* c = o.get_component<Canvas>();
  return c && !c->enabled();
}
RectElement* element_of(const GameObject& o) { return o.get_component<RectElement>(); }
}  // namespace detail

}  // namespace platform
