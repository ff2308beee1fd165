#include "platform/ui/pointer_events.h"

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/screen_conversion.h"
#include "platform/ui/text.h"

namespace platform {

namespace {
bool live(const Component* c) { return c && !c->destroyed() && c->enabled(); }

// Shows something or answers pointers itself: only those can be hit, so
// empty layout rectangles do not swallow presses meant for what lies below.
bool takes_pointer(const GameObject& o) {
  for (Component* c : o.components()) {
    if (!live(c)) continue;
    if (component_cast<Image>(c) || component_cast<RawImage>(c) || component_cast<Text>(c) ||
        component_cast<PointerHandler>(c))
      return true;
  }
  return false;
}

Component* handler_for(GameObject* o) {
  for (; o; o = o->parent())
    for (Component* c : o->components())
      if (live(c) && component_cast<PointerHandler>(c)) return c;
  return nullptr;
}
}  // namespace

PointerEvents& PointerEvents::install(World& world) {
  world.system<Touches>();
  return world.system<PointerEvents>();
}

namespace {
// The elements below o in hierarchy order (what for_each_element visits),
// each laid out in the area its parent's layout found.
void layout_below(GameObject& o, const Rect* area) {
  if (!o.active_in_hierarchy() || o.destroyed() || detail::hides_contents(o)) return;
  Rect inner;
  const Rect* next = nullptr;
  if (RectElement* e = detail::element_of(o)) {
    inner = e->layout_in(area);
    next = &inner;
  } else if (Canvas* c = o.get_component<Canvas>(); c && c->is_root()) {
    inner = c->rect();
    next = &inner;
  }
  for (GameObject* child : o.children()) layout_below(*child, next);
}
}  // namespace

void PointerEvents::layout(World& world) {
  collect_canvases(world, canvases_);
  for (Canvas* c : canvases_) {
    c->refresh();
    layout_below(c->game_object(), nullptr);
  }
}

RectElement* PointerEvents::hit_test(World& world, Vec2 sp, Canvas** canvas_out) {
  collect_canvases(world, canvases_);
  for (size_t i = canvases_.size(); i-- > 0;) {
    Canvas* c = canvases_[i];
    Camera* cam = c->render_camera();
    RectElement* top = nullptr;
    // The last hit in hierarchy order is drawn over the others.
    for_each_element(c->game_object(), [&](RectElement& e) {
      if (e.raycast_target && e.enabled() && takes_pointer(e.game_object()) &&
          rectangle_contains_screen_point(e, sp, cam))
        top = &e;
    });
    if (top) {
      if (canvas_out) *canvas_out = c;
      return top;
    }
  }
  if (canvas_out) *canvas_out = nullptr;
  return nullptr;
}

Component* PointerEvents::pressed_handler(int pointer_id) const {
  for (const Press& p : presses_)
    if (p.active && p.pointer_id == pointer_id) return p.handler.get();
  return nullptr;
}

PointerEvents::Press* PointerEvents::find_press(int pointer_id) {
  for (Press& p : presses_)
    if (p.active && p.pointer_id == pointer_id) return &p;
  return nullptr;
}

void PointerEvents::after_update(World& world) {
  layout(world);
  Touches* touches = world.find_system<Touches>();
  if (!touches) return;
  // By index and by copy: a handler may clear the touches.
  for (size_t i = 0; i < touches->touches().size(); ++i) dispatch(world, Touch(touches->touches()[i]));
}

void PointerEvents::dispatch(World& world, const Touch& touch) {
  PointerEvent e;
  e.pointer_id = touch.id;
  e.position = touch.position;
  e.delta = touch.delta;

  if (touch.phase == TouchPhase::Began) {
    if (Press* stale = find_press(touch.id)) stale->active = false;
    Canvas* canvas = nullptr;
    RectElement* hit = hit_test(world, touch.position, &canvas);
    if (!hit) return;
    Component* handler = handler_for(&hit->game_object());
    if (!handler) return;  // hit, and blocked, but nobody listens
    Press* slot = nullptr;
    for (Press& p : presses_)
      if (!p.active) {
        slot = &p;
        break;
      }
    if (!slot) return;
    Camera* cam = canvas ? canvas->render_camera() : nullptr;
    *slot = {true, touch.id, Ref<Component>(handler), Ref<Camera>(cam), touch.position};
    e.press_position = touch.position;
    e.press_camera = cam;
    e.pressed = &handler->game_object();
    e.hovered = &hit->game_object();
    component_cast<PointerHandler>(handler)->on_pointer_down(e);
    return;
  }

  Press* press = find_press(touch.id);
  if (!press) return;
  Component* handler = press->handler.get();
  bool finished = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
  if (finished) press->active = false;
  if (!handler || !handler->is_active_and_enabled()) return;
  auto* h = component_cast<PointerHandler>(handler);
  e.press_position = press->press_position;
  e.press_camera = press->camera.get();
  e.pressed = &handler->game_object();

  if (touch.phase == TouchPhase::Moved) {
    h->on_drag(e);
  } else if (finished) {
    RectElement* over = hit_test(world, touch.position);
    e.hovered = over ? &over->game_object() : nullptr;
    e.cancelled = touch.phase == TouchPhase::Cancelled;
    h->on_pointer_up(e);
  }
}

}  // namespace platform
