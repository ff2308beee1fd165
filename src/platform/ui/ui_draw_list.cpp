/*
 * Flattens the canvases into one list of drawable items for the frame. build() refreshes a canvas,
 * then add() walks its objects parent first, handing down two things to the children: the clip
 * rectangle and the shift from pressed buttons. An object's own items use what came from above;
 * what the object itself adds affects its children.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace platform {

const Image* UiDrawItem::image() const { return kind == Kind::Image ? static_cast<const Image*>(component) : nullptr; }
const RawImage* UiDrawItem::raw_image() const {
  return kind == Kind::RawImage ? static_cast<const RawImage*>(component) : nullptr;
}
const Text* UiDrawItem::text() const { return kind == Kind::Text ? static_cast<const Text*>(component) : nullptr; }

UiDrawList::UiDrawList() {
  items_.reserve(256);
  canvases_.reserve(16);
}

namespace {
Rect overlap(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give zero size, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void UiDrawList::build(World& world) {
  // clear() keeps the vector's storage for the next frame.
  items_.clear();
  collect_canvases(world, canvases_);
  for (Canvas* canvas : canvases_) {
    canvas->refresh();
    add(canvas->game_object(), *canvas, nullptr, Vec2{});
  }
}

// The walk of for_each_element, carrying the clip of the scroll views passed.
void UiDrawList::add(GameObject& o, Canvas& canvas, const Rect* clip, Vec2 shift) {
  if (!o.active_in_hierarchy() || o.destroyed() || detail::hides_contents(o)) return;
  RectElement* found = detail::element_of(o);
  if (found) {
    RectElement& e = *found;
    UiDrawItem item;
    item.element = &e;
    item.canvas = &canvas;
    if (clip) {
      item.clipped = true;
      item.clip = *clip;
    }
    bool placed = false;
    for (Component* c : o.components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (component_cast<Image>(c))
        item.kind = UiDrawItem::Kind::Image;
      else if (component_cast<RawImage>(c))
        item.kind = UiDrawItem::Kind::RawImage;
      else if (component_cast<Text>(c))
        item.kind = UiDrawItem::Kind::Text;
      else
        continue;
      // Corners are worked out once per element, at its first drawable component, and shared by
      // the others on it.
      if (!placed) {
        e.screen_corners(item.corners);
        for (Vec2& c : item.corners) c = c + shift;
        float h = e.rect().height;
        float screen_h = (item.corners[1] - item.corners[0]).length();
        // An element 50 units high covering 100 pixels gives 2; one without height falls back to
        // the canvas scale.
        item.pixels_per_unit = h > 0 ? screen_h / h : canvas.pixel_scale();
        placed = true;
      }
      item.component = c;
      items_.push_back(item);
    }
  }
  Rect inner;
  const Rect* next = clip;
  if (found && clipping_viewport(o)) {
    inner = clip ? overlap(found->screen_rect(), *clip) : found->screen_rect();
    next = &inner;
  }
  if (found) {
    const Button* b = o.get_component<Button>();
    if (b && b->pressed() && b->interactable && b->enabled()) {
      Vec2 c[4];
      found->screen_corners(c);
      Vec2 up = c[1] - c[0];
      float h = found->rect().height, len = up.length();
      // Moves against the button's own up edge, so it also holds for a rotated button. At 100
      // units high and 200 pixels tall, 5 units become 10 pixels. Nested shifts add up.
      if (h > 0 && len > 0) shift = shift - up * (kPressDepth / h);
    }
  }
  for (GameObject* child : o.children()) add(*child, canvas, next, shift);
}

}  // namespace platform
