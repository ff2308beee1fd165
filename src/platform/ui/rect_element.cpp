#include "platform/ui/rect_element.h"

#include <algorithm>
#include <cstring>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"

namespace platform {

const RectElement::Around& RectElement::around() const {
  const GameObject& o = game_object();
  const GameObject* p = o.parent();
  const uint64_t serial = o.world().component_serial();
  auto gone = [](const Component* c) { return c && c->destroyed(); };  // destroyed, not yet freed
  if (around_.serial == serial && around_.parent == p && !gone(around_.own_canvas) &&
      !gone(around_.parent_canvas) && !gone(around_.parent_element))
    return around_;
  around_.serial = serial;
  around_.parent = p;
  around_.own_canvas = o.get_component<Canvas>();
  around_.parent_canvas = p ? p->get_component<Canvas>() : nullptr;
  around_.parent_element = p ? p->get_component<RectElement>() : nullptr;
  return around_;
}

bool RectElement::parent_area(Rect& out) const {
  if (!attached()) return false;
  if (!game_object().parent()) return false;
  const Around& a = around();
  if (a.parent_canvas && a.parent_canvas->is_root()) {
    out = a.parent_canvas->rect();
    return true;
  }
  if (RectElement* r = a.parent_element) {
    out = r->rect();
    return true;
  }
  return false;
}

Vec2 RectElement::size() const {
  if (attached())
    if (Canvas* c = around().own_canvas; c && c->is_root()) return c->size();
  Rect pa;
  if (!parent_area(pa)) return size_delta;
  return layout_size(pa.size(), anchor_min, anchor_max, size_delta);
}

void RectElement::set_size(Vec2 s) {
  Rect pa;
  const Vec2 lo = anchor_min, hi = anchor_max;
  Vec2 span = parent_area(pa) ? Vec2{(hi.x - lo.x) * pa.width, (hi.y - lo.y) * pa.height} : Vec2{};
  size_delta = s - span;
}

Rect RectElement::rect_in(const Rect* pa) const {
  if (attached())
    if (Canvas* c = around().own_canvas; c && c->is_root()) return c->rect();
  return layout_local_rect(pa ? layout_size(pa->size(), anchor_min, anchor_max, size_delta) : size_delta.get(), pivot);
}

Rect RectElement::rect() const {
  if (attached())
    if (Canvas* c = around().own_canvas; c && c->is_root()) return c->rect();
  Rect pa;
  const bool has = attached() && parent_area(pa);
  return rect_in(has ? &pa : nullptr);
}

bool RectElement::chain_watched() const {
  for (const GameObject* o = &game_object(); o; o = o->parent())
    if (!o->layout_watched()) return false;
  return true;
}

void RectElement::apply_layout() const {
  if (!attached()) return;
  // A kept count was taken with the whole chain watched: had any of it
  // moved to another parent since, the count would have moved.
  if (placed_at_ == LayoutChanges::count()) return;
  Canvas* own = around().own_canvas;
  Rect pa;
  place_in(!(own && own->is_root()) && parent_area(pa) ? &pa : nullptr);
  placed_at_ = chain_watched() ? LayoutChanges::count() : 0;
}

Rect RectElement::layout_in(const Rect* parent_area) const {
  if (!attached()) return rect_in(parent_area);
  place_in(parent_area);
  return rect_in(parent_area);
}

void RectElement::place_in(const Rect* pa) const {
  // A canvas places its own object; an element with nothing above it has
  // nothing to follow.
  if (Canvas* c = around().own_canvas; (c && c->is_root()) || !pa) {
    placed_ = true;
    applied_parent_ = game_object().parent() ? game_object().parent()->handle() : Handle{};
    applied_reference_ = {};
    return;
  }
  GameObject* p = game_object().parent();
  Handle parent = p->handle();
  Vec2 ref = layout_anchor_reference(*pa, anchor_min, anchor_max, pivot);
  Transform& t = game_object().transform();
  if (!placed_) {
    // A new element sits at its anchors until it is placed.
    Vec3 lp = t.local_position();
    t.set_local_position({ref.x, ref.y, lp.z});
  } else if (parent == applied_parent_ && ref != applied_reference_) {
    Vec3 lp = t.local_position();
    t.set_local_position({lp.x + ref.x - applied_reference_.x, lp.y + ref.y - applied_reference_.y, lp.z});
  }
  // A new parent: the transform already kept (or chose) its place; adopt it.
  placed_ = true;
  applied_parent_ = parent;
  applied_reference_ = ref;
}

void RectElement::sync() const {
  if (!attached()) return;
  // Top down, each element placed in the rectangle of the one above it,
  // found once: asking every element for its parent's rectangle walked the
  // chain again at each step.
  // Nothing a placement reads changed since the last sync, which also found
  // the chain's canvas (a change of parents or components moves the count).
  if (synced_at_ == LayoutChanges::count()) {
    if (synced_canvas_) synced_canvas_->refresh();
    return;
  }
  constexpr int kChain = 32;
  const RectElement* chain[kChain];
  int n = 0;
  for (const RectElement* e = this; e; e = e->parent_element()) {
    if (n == kChain) {
      // Deeper than any interface here: one step at a time.
      parent_element()->sync();
      apply_layout();
      return;
    }
    chain[n++] = e;
  }
  const RectElement* top = chain[n - 1];
  synced_canvas_ = top->canvas();
  if (synced_canvas_) synced_canvas_->refresh();
  Rect area;
  bool has_area = top->parent_area(area);
  for (int i = n - 1; i >= 0; --i) {
    const RectElement* e = chain[i];
    const Rect* pa = has_area ? &area : nullptr;
    Canvas* own = e->around().own_canvas;
    e->place_in(own && own->is_root() ? nullptr : pa);
    area = e->rect_in(pa);
    has_area = true;
  }
  synced_at_ = chain_watched() ? LayoutChanges::count() : 0;
}

void RectElement::world_plane(Vec3& position, Vec3& normal) const {
  const Transform& t = game_object().transform();
  const uint64_t mark = t.chain_changes();
  if (plane_.object != &game_object() || plane_.mark != mark || mark == 0)
    plane_ = {mark, &game_object(), t.position(), t.rotation() * Vec3::forward()};
  position = plane_.position;
  normal = plane_.normal;
}

bool RectElement::kept_overlay_point(Vec2 sp, bool& ok, Vec3& out) const {
  // The same count as at the last sync and at the kept conversion: a sync
  // now only refreshes the chain's canvas, which, still an overlay, with the
  // same screen and its transforms unmoved (the canvas is in the element's
  // chain, so its marks are in the element's chain mark), would write
  // nothing; the plane is the one kept with the same chain mark.
  const OverlayPoint& k = overlay_point_;
  if (!k.valid || !attached() || std::memcmp(&k.screen_point, &sp, sizeof sp) != 0) return false;
  const uint64_t count = LayoutChanges::count();
  if (k.layout != count || synced_at_ != count || k.canvas != synced_canvas_ ||
      (synced_canvas_ && synced_canvas_->render_camera()))
    return false;
  // (A new screen size moves the count.)
  if (k.mark != game_object().transform().chain_changes() || k.mark == 0) return false;
  ok = k.ok;
  if (ok) out = k.out;
  return true;
}

void RectElement::keep_overlay_point(Vec2 sp, bool ok, Vec3 out) const {
  if (!attached()) return;
  overlay_point_ = {true, ok, sp, LayoutChanges::count(), game_object().transform().chain_changes(), synced_canvas_, out};
}

Vec2 RectElement::anchored_position() const {
  apply_layout();
  if (!attached()) return {};
  Vec3 lp = game_object().transform().local_position();
  return {lp.x - applied_reference_.x, lp.y - applied_reference_.y};
}

void RectElement::set_anchored_position(Vec2 v) {
  apply_layout();
  if (!attached()) return;
  Transform& t = game_object().transform();
  Vec3 lp = t.local_position();
  t.set_local_position({applied_reference_.x + v.x, applied_reference_.y + v.y, lp.z});
}

Canvas* RectElement::canvas() const {
  if (!attached()) return nullptr;
  Canvas* found = nullptr;
  for (const GameObject* o = &game_object(); o; o = o->parent())
    if (Canvas* c = o->get_component<Canvas>()) found = c;
  return found;
}

RectElement* RectElement::parent_element() const {
  if (!attached()) return nullptr;
  GameObject* p = game_object().parent();
  return p ? p->get_component<RectElement>() : nullptr;
}

void RectElement::world_corners(Vec3 out[4]) const {
  sync();
  Rect r = rect();
  const Transform& t = game_object().transform();
  out[0] = t.transform_point({r.x, r.y, 0});
  out[1] = t.transform_point({r.x, r.y + r.height, 0});
  out[2] = t.transform_point({r.x + r.width, r.y + r.height, 0});
  out[3] = t.transform_point({r.x + r.width, r.y, 0});
}

void RectElement::screen_corners(Vec2 out[4]) const {
  Vec3 w[4];
  world_corners(w);
  Canvas* c = canvas();
  Camera* cam = c ? c->render_camera() : nullptr;
  for (int i = 0; i < 4; ++i) {
    Vec3 s = cam ? cam->world_to_screen_point(w[i]) : w[i];
    out[i] = {s.x, s.y};
  }
}

Rect RectElement::screen_rect() const {
  Vec2 c[4];
  screen_corners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    y0 = std::min(y0, c[i].y);
    x1 = std::max(x1, c[i].x);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectElement::local_to_screen(Vec2 local) const {
  sync();
  Vec3 w = game_object().transform().transform_point({local.x, local.y, 0});
  Canvas* c = canvas();
  if (Camera* cam = c ? c->render_camera() : nullptr) w = cam->world_to_screen_point(w);
  return {w.x, w.y};
}

void RectElement::awake() { sync(); }

void RectElement::reflect(Fields& f) {
  f("anchor_min", anchor_min, FieldRange{-10, 10});
  f("anchor_max", anchor_max, FieldRange{-10, 10});
  f("size_delta", size_delta, FieldRange{-1e5, 1e5});
  f("pivot", pivot, FieldRange{-10, 10});
  f("raycast_target", raycast_target);
  if (f.scene_data()) {
    // Set after the anchors above, so it is measured from them.
    Vec2 offset = attached() ? anchored_position() : Vec2{};
    const Vec2 before = offset;
    f("offset", offset, FieldRange{-1e6, 1e6});
    if (attached() && (offset.x != before.x || offset.y != before.y)) set_anchored_position(offset);
  }
}

}  // namespace platform
