#include "platform/ui/pointer_events.h"

#include <cstring>
#include <type_traits>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/screen_conversion.h"
#include "platform/ui/scroll_view.h"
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

Component* first_handler(const GameObject& o) {
  for (Component* c : o.components())
    if (live(c) && component_cast<PointerHandler>(c)) return c;
  return nullptr;
}

Component* handler_for(GameObject* o) {
  for (; o; o = o->parent())
    if (Component* c = first_handler(*o)) return c;
  return nullptr;
}

// Every live handler on the object, in component order; by index, as a
// handler may add components.
template <class F>
void each_handler(GameObject& o, F&& f) {
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i];
    if (live(c) && c->is_active_and_enabled())
      if (auto* h = component_cast<PointerHandler>(c)) f(*h);
  }
}

}  // namespace

// each_handler for the pressed object of a drag, every frame: the handlers
// are picked out once and kept while no component is added or freed. A
// handler that adds one sends the rest of the walk the long way, as
// each_handler would see the new component too.
template <class F>
void PointerEvents::each_kept_handler(GameObject& o, HandlerList& list, F&& f) {
  World& w = o.world();
  if (list.serial != w.component_serial() || list.object != o.handle()) {
    list = {};
    list.serial = w.component_serial();
    list.object = o.handle();
    list.count = o.components().size();
    for (size_t i = 0; i < o.components().size(); ++i)
      if (auto* h = component_cast<PointerHandler>(o.components()[i])) {
        if (list.n == HandlerList::kMax || i > 255) {
          list.serial = 0;  // too many to keep: looked for every time
          return each_handler(o, f);
        }
        list.index[list.n] = static_cast<uint8_t>(i);
        list.handler[list.n++] = h;
      }
  }
  for (size_t k = 0; k < list.n; ++k) {
    Component* c = o.components()[list.index[k]];
    if (live(c) && c->is_active_and_enabled()) f(*list.handler[k]);
    if (w.component_serial() != list.serial) {
      for (size_t i = list.index[k] + 1; i < o.components().size(); ++i) {
        Component* d = o.components()[i];
        if (live(d) && d->is_active_and_enabled())
          if (auto* h = component_cast<PointerHandler>(d)) f(*h);
      }
      return;
    }
  }
}

namespace {
bool takes_drag(const GameObject& o) {
  for (Component* c : o.components())
    if (live(c))
      if (auto* h = component_cast<PointerHandler>(c); h && h->takes_drag()) return true;
  return false;
}

GameObject* drag_taker_above(GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->active_in_hierarchy() && takes_drag(*p)) return p;
  return nullptr;
}

// Outside the viewport of a clipping scroll view above it.
bool clipped_out(const GameObject& o, Vec2 sp, const Camera* cam) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (const RectElement* viewport = clipping_viewport(*p))
      if (!rectangle_contains_screen_point(*viewport, sp, cam)) return true;
  return false;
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
    LayoutGroup* group = o.get_component<LayoutGroup>();
    if (group && !group->enabled()) group = nullptr;
    if (group) {
      group->fit_child_groups();
      group->fit(*e);
    }
    inner = e->layout_in(area);
    if (group) group->arrange(inner);
    next = &inner;
  } else if (Canvas* c = o.get_component<Canvas>(); c && c->is_root()) {
    inner = c->rect();
    next = &inner;
  }
  for (GameObject* child : o.children()) layout_below(*child, next);
}
}  // namespace

namespace {
constexpr uint32_t kDepthBits = 0xffffu;
constexpr uint32_t kSkipped = 1u << 16;         // inactive or destroyed: not entered
constexpr uint32_t kHidden = 1u << 17;          // an inner canvas switched off
constexpr uint32_t kElementEnabled = 1u << 18;
}  // namespace

namespace {
// Compares a mark by its bytes, not field by field: a float that reads the
// same but is written differently (0 and -0) only costs a pass. The types
// have no padding.
template <class T>
bool store(T& slot, const T& m) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (std::memcmp(&slot, &m, sizeof(T)) == 0) return false;
  slot = m;
  return true;
}
}  // namespace

bool PointerEvents::put_mark(const LayoutMark& m) {
  static_assert(sizeof(LayoutMark) == 3 * sizeof(Handle) + sizeof(uint32_t) + 4 * sizeof(Vec2) + sizeof(Vec3));
  const size_t at = marks_at_++;
  if (at == marks_.size()) {
    marks_.push_back(m);
    return true;
  }
  return store(marks_[at], m);
}

bool PointerEvents::put_group_mark(const LayoutGroup::Settings& s) {
  const size_t at = group_marks_at_++;
  if (at == group_marks_.size()) {
    group_marks_.push_back(s);
    return true;
  }
  return store(group_marks_[at], s);
}

const PointerEvents::Finds& PointerEvents::finds_of(const GameObject& o, size_t at) {
  if (at >= finds_.size()) finds_.resize(at + 1);
  Finds& f = finds_[at];
  // Kept while no component was added or freed, the slot holds the same
  // object and none of them was destroyed since.
  auto gone = [](const Component* c) { return c && c->destroyed(); };
  if (f.serial == o.world().component_serial() && f.object == o.handle() && !gone(f.canvas) && !gone(f.element) &&
      !gone(f.group))
    return f;
  f = {o.world().component_serial(), o.handle()};
  // The first live one of each, as get_component finds them, in one look.
  for (const Component* c : o.components()) {
    if (c->destroyed()) continue;
    if (!f.canvas && (f.canvas = component_cast<const Canvas>(c))) continue;
    if (!f.element && (f.element = component_cast<const RectElement>(c))) continue;
    if (!f.group) f.group = component_cast<const LayoutGroup>(c);
  }
  return f;
}

bool PointerEvents::mark_below(GameObject& o, uint32_t depth, bool in_group) {
  // From now on a change of what the mark holds bumps LayoutChanges.
  o.watch_layout();
  if (in_group) o.transform().watch_position();
  LayoutMark m{};
  m.object = o.handle();
  m.flags = depth & kDepthBits;
  if (!o.active_in_hierarchy() || o.destroyed()) {
    m.flags |= kSkipped;
    return put_mark(m);
  }
  const Finds& f = finds_of(o, marks_at_);
  const Canvas* canvas = f.canvas;
  const RectElement* e = f.element;
  const LayoutGroup* group = f.group;
  // Everything below an active object counts, hidden or not: a group lays
  // out the children of a switched-off inner canvas all the same.
  if (canvas && !canvas->enabled()) m.flags |= kHidden;
  if (e) {
    m.element = e->handle();
    if (e->enabled()) m.flags |= kElementEnabled;
    m.anchor_min = e->anchor_min;
    m.anchor_max = e->anchor_max;
    m.size_delta = e->size_delta;
    m.pivot = e->pivot;
    if (in_group) m.position = o.transform().local_position();
  }
  if (group && group->enabled()) {
    m.group = group->handle();
  } else {
    group = nullptr;
  }
  bool changed = put_mark(m);
  if (group) {
    LayoutGroup::Settings settings{};
    group->settings(settings);
    changed |= put_group_mark(settings);
  }
  for (GameObject* child : o.children()) changed |= mark_below(*child, depth + 1, group != nullptr);
  return changed;
}

bool PointerEvents::same_canvases() const {
  if (canvases_.size() != canvas_marks_.size()) return false;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    const CanvasMark& cm = canvas_marks_[i];
    if (cm.canvas != canvases_[i]->handle() || std::memcmp(&cm.rect, &canvas_rects_[i], sizeof(Rect)) != 0)
      return false;
  }
  return true;
}

bool PointerEvents::quiet_since_look(const World& world) const {
  // Every canvas of the scene and everything above it is watched (see
  // note_look), so the same count means none was switched, moved, enabled
  // or destroyed: the list would come out the same, unless an order moved.
  // The same components and scene: the same canvases to choose from.
  if (look_.world != &world || look_.layout != LayoutChanges::count() || look_.serial != world.component_serial() ||
      look_.scene != world.active_scene_id() || canvas_sorts_.size() != canvases_.size() ||
      canvas_chains_.size() != canvases_.size())
    return false;
  // An overlay whose transforms did not move since the look's refresh would
  // be refreshed to the same place and area (a new screen size or scale
  // setting moves the count).
  for (size_t i = 0; i < canvases_.size(); ++i) {
    const Canvas* c = canvases_[i];
    if (c->sort_order != canvas_sorts_[i] || c->render_camera() || c->transform().chain_changes() != canvas_chains_[i] ||
        canvas_chains_[i] == 0)
      return false;
  }
  return true;
}

void PointerEvents::note_look(const World& world, uint64_t looked_at) {
  for (Canvas* c : kept_canvases_.all)
    for (GameObject* o = &c->game_object(); o; o = o->parent()) o->watch_layout();
  look_ = {&world, looked_at, world.component_serial(), world.active_scene_id()};
  canvas_sorts_.resize(canvases_.size());
  for (size_t i = 0; i < canvases_.size(); ++i) canvas_sorts_[i] = canvases_[i]->sort_order;
}

void PointerEvents::layout(World& world) {
  // The canvases, their areas and the count are as at the last look, which
  // then found nothing to lay out or laid out what had changed before it:
  // a look now would find the same and do nothing.
  if (quiet_since_look(world)) return;
  collect_canvases(world, canvases_, kept_canvases_);
  canvas_rects_.resize(canvases_.size());
  canvas_chains_.resize(canvases_.size());
  for (size_t i = 0; i < canvases_.size(); ++i) {
    canvas_rects_[i] = canvases_[i]->refresh();
    canvas_chains_[i] = canvases_[i]->render_camera() ? 0 : canvases_[i]->transform().chain_changes();
  }
  // Nothing a mark holds changed since the last look (every object the
  // marks were taken of is watched), and the canvases are the same: the
  // marks would all compare equal, so there is nothing to lay out.
  const uint64_t changes = LayoutChanges::count();
  if (changes == looked_at_ && same_canvases()) {
    note_look(world, changes);
    return;
  }
  looked_at_ = changes;
  ++marked_looks_;
  marks_at_ = 0;
  group_marks_at_ = 0;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    // Above the canvas too, so that an element can tell that everything its
    // place depends on is watched.
    for (GameObject* p = c->game_object().parent(); p; p = p->parent()) p->watch_layout();
    CanvasMark cm{c->handle(), canvas_rects_[i], marks_at_, 0, group_marks_at_};
    bool changed = mark_below(c->game_object(), 0, false);
    cm.count = marks_at_ - cm.begin;
    if (i == canvas_marks_.size()) {
      canvas_marks_.push_back(cm);
      changed = true;
    } else if (!(canvas_marks_[i] == cm)) {
      canvas_marks_[i] = cm;
      changed = true;
    }
    // The marks were taken before this pass: if it moves anything, the next
    // look sees that and lays the canvas out once more, as an unchanged
    // canvas would be laid out again.
    if (changed) {
      layout_below(c->game_object(), nullptr);
      ++canvas_layouts_;
    }
  }
  canvas_marks_.resize(canvases_.size());
  marks_.resize(marks_at_);
  group_marks_.resize(group_marks_at_);
  note_look(world, changes);
}

void PointerEvents::layout_all(World& world) {
  look_ = {};  // the list below is not the one the last look kept
  collect_canvases(world, canvases_, kept_canvases_);
  for (Canvas* c : canvases_) {
    c->refresh();
    layout_below(c->game_object(), nullptr);
    ++canvas_layouts_;
  }
}

RectElement* PointerEvents::hit_test(World& world, Vec2 sp, Canvas** canvas_out) {
  // A list of its own: the layout's stays the one its last look found.
  collect_canvases(world, hit_canvases_, kept_canvases_);
  for (size_t i = hit_canvases_.size(); i-- > 0;) {
    Canvas* c = hit_canvases_[i];
    Camera* cam = c->render_camera();
    RectElement* top = nullptr;
    // The last hit in hierarchy order is drawn over the others.
    for_each_element(c->game_object(), [&](RectElement& e) {
      if (e.raycast_target && e.enabled() && takes_pointer(e.game_object()) &&
          rectangle_contains_screen_point(e, sp, cam) && !clipped_out(e.game_object(), sp, cam))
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
  // A World keeps its systems while it lives, as long as this one.
  if (!touches_) touches_ = world.find_system<Touches>();
  Touches* touches = touches_;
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
    *slot = {true, touch.id, Ref<Component>(handler), Ref<Camera>(cam), touch.position, false};
    e.press_position = touch.position;
    e.press_camera = cam;
    e.pressed = &handler->game_object();
    e.hovered = &hit->game_object();
    each_handler(handler->game_object(), [&](PointerHandler& h) { h.on_pointer_down(e); });
    return;
  }

  Press* press = find_press(touch.id);
  if (!press) return;
  Component* handler = press->handler.get();
  bool finished = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
  if (finished) press->active = false;
  if (!handler || !handler->is_active_and_enabled()) return;
  GameObject* holder = &handler->game_object();
  e.press_position = press->press_position;
  e.press_camera = press->camera.get();
  e.pressed = holder;
  e.dragging = press->dragging;

  if (touch.phase == TouchPhase::Moved) {
    if (!press->dragging && (touch.position - press->press_position).length() >= drag_threshold) {
      press->dragging = e.dragging = true;
      if (!takes_drag(*holder))
        if (GameObject* above = drag_taker_above(*holder)) {
          // The press was a drag of what lies around: no click below.
          PointerEvent cancel = e;
          cancel.cancelled = true;
          each_handler(*holder, [&](PointerHandler& h) { h.on_pointer_up(cancel); });
          handler = first_handler(*above);
          if (!handler) return;
          press->handler = Ref<Component>(handler);
          holder = above;
          e.pressed = holder;
        }
      each_handler(*holder, [&](PointerHandler& h) { h.on_begin_drag(e); });
    }
    each_kept_handler(*holder, press->drags, [&](PointerHandler& h) { h.on_drag(e); });
  } else if (finished) {
    RectElement* over = hit_test(world, touch.position);
    e.hovered = over ? &over->game_object() : nullptr;
    e.cancelled = touch.phase == TouchPhase::Cancelled;
    each_handler(*holder, [&](PointerHandler& h) { h.on_pointer_up(e); });
  }
}

}  // namespace platform
