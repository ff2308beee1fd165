/*
 * Scrolls by writing the local position of the content's transform; normalized positions are
 * worked out from the edges on each call. Drags come in through scroll_by and glides through
 * update, and both end in move_content, which applies the axis switches and the clamp. on_drag
 * does nothing before on_begin_drag, and the velocity it leaves is what update glides on with
 * after the release.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/rect_element.h"

namespace platform {

namespace {
constexpr float kStillSpeed = 1;  // viewport units per second: below it a glide ends

// The content's edges in the viewport's space (the content is the
// viewport's child, as its transform's local position places it).
struct Edges {
  Rect viewport;
  float left = 0, top = 0, width = 0, height = 0;
};

// Local scale counts, rotation does not: a content 300 wide at scale 0.5, with pivot x 0 and local
// x -20, gives left -20 and width 150.
bool edges_of(const RectElement& viewport, const RectElement& content, Edges& out) {
  out.viewport = viewport.rect();
  const Rect r = content.rect();
  const Transform& t = content.game_object().transform();
  const Vec3 p = t.local_position(), s = t.local_scale();
  out.left = p.x + r.x * s.x;
  out.top = p.y + (r.y + r.height) * s.y;
  out.width = r.width * s.x;
  out.height = r.height * s.y;
  return true;
}

float hidden_width(const Edges& e) { return std::max(0.0f, e.width - e.viewport.width); }
float hidden_height(const Edges& e) { return std::max(0.0f, e.height - e.viewport.height); }
float viewport_top(const Edges& e) { return e.viewport.y + e.viewport.height; }
}  // namespace

const RectElement* clipping_viewport(const GameObject& o) {
  const ScrollView* s = o.get_component<ScrollView>();
  if (!s || !s->enabled() || !s->clip_content) return nullptr;
  return o.get_component<RectElement>();
}

// x is 0 with the left edges level, y is 0 with the top edges level. A content 300 wide in a
// viewport 100 wide hides 200, so a left edge 50 units left of the viewport's gives 0.25. An axis
// with nothing hidden reads 0.
Vec2 ScrollView::normalized_position() const {
  RectElement* c = content.get();
  RectElement* v = attached() ? game_object().get_component<RectElement>() : nullptr;
  if (!c || !v) return {};
  Edges e;
  edges_of(*v, *c, e);
  const float hw = hidden_width(e), hh = hidden_height(e);
  return {hw > 0 ? (e.viewport.x - e.left) / hw : 0, hh > 0 ? (e.top - viewport_top(e)) / hh : 0};
}

// Shifts the content from its current edges. This does not go through move_content, so neither the
// clamp nor the axis switches apply: 1.5 lands half the hidden length past the end.
void ScrollView::set_normalized_position(Vec2 n) {
  RectElement* c = content.get();
  RectElement* v = attached() ? game_object().get_component<RectElement>() : nullptr;
  if (!c || !v || std::isnan(n.x) || std::isnan(n.y)) return;
  Edges e;
  edges_of(*v, *c, e);
  const float dx = e.viewport.x - n.x * hidden_width(e) - e.left;
  const float dy = viewport_top(e) + n.y * hidden_height(e) - e.top;
  Transform& t = c->game_object().transform();
  const Vec3 p = t.local_position();
  if (dx != 0 || dy != 0) t.set_local_position({p.x + dx, p.y + dy, p.z});
}

void ScrollView::set_horizontal_normalized_position(float x) {
  set_normalized_position({x, normalized_position().y});
}

void ScrollView::set_vertical_normalized_position(float y) {
  set_normalized_position({normalized_position().x, y});
}

Vec2 ScrollView::scroll_by(Vec2 d) {
  bool ended_x = false, ended_y = false;
  return move_content(d, ended_x, ended_y);
}

Vec2 ScrollView::move_content(Vec2 d, bool& ended_x, bool& ended_y) {
  RectElement* c = content.get();
  RectElement* v = attached() ? game_object().get_component<RectElement>() : nullptr;
  if (!c || !v) return {};
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  if (movement == ScrollMovement::Clamped) {
    Edges e;
    edges_of(*v, *c, e);
    // Left edge within [viewport left - hidden, viewport left]; top edge
    // within [viewport top, viewport top + hidden]. Content already past an
    // end may come back but not go further.
    auto limit = [](float at, float delta, float lo, float hi, bool& ended) {
      float to = at + delta;
      if (delta > 0 && to > hi) {
        to = std::max(at, hi);
        ended = true;
      }
      if (delta < 0 && to < lo) {
        // With lo at -200, a content at -190 moved by -30 stops at -200, a step of -10; one
        // already at -210 stays there, where a plain clamp would pull it back by 10.
        to = std::min(at, lo);
        ended = true;
      }
      return to - at;
    };
    d.x = limit(e.left, d.x, e.viewport.x - hidden_width(e), e.viewport.x, ended_x);
    d.y = limit(e.top, d.y, viewport_top(e), viewport_top(e) + hidden_height(e), ended_y);
  }
  if (d.x != 0 || d.y != 0) {
    Transform& t = c->game_object().transform();
    const Vec3 p = t.local_position();
    t.set_local_position({p.x + d.x, p.y + d.y, p.z});
  }
  return d;
}

float ScrollView::seconds() const {
  const Time& t = world().time();
  return unscaled_time ? t.unscaled_delta_time : t.delta_time;
}

void ScrollView::on_pointer_down(const PointerEvent&) { stop_movement(); }

void ScrollView::on_begin_drag(const PointerEvent&) {
  stop_movement();
  dragging_ = true;
  moved_ = false;
}

void ScrollView::on_drag(const PointerEvent& e) {
  if (!dragging_) return;
  const RectElement* v = game_object().get_component<RectElement>();
  if (!v) return;
  // Screen pixels to viewport units.
  const Rect screen = v->screen_rect();
  const Rect own = v->rect();
  // A viewport 200 units wide that covers 400 pixels gives 0.5, so a 10 pixel drag moves 5 units.
  const float ux = screen.width > 0 ? own.width / screen.width : 1;
  const float uy = screen.height > 0 ? own.height / screen.height : 1;
  const Vec2 moved = scroll_by({e.delta.x * ux, e.delta.y * uy});
  const float dt = seconds();
  // Taken from the movement applied, so pushing against a clamped end leaves no speed on that
  // axis.
  if (dt > 0) velocity_ = moved / dt;
  moved_ = true;
}

void ScrollView::on_pointer_up(const PointerEvent&) {
  dragging_ = false;
  if (!inertia) stop_movement();
}

void ScrollView::update() {
  const float dt = seconds();
  if (dragging_) {
    // A finger held still lets go without a glide.
    if (!moved_) velocity_ = {};
    // Lowered on each update during a drag, so the next one can tell whether on_drag ran in
    // between.
    moved_ = false;
    return;
  }
  if (!inertia || (velocity_.x == 0 && velocity_.y == 0) || dt <= 0) return;
  bool ended_x = false, ended_y = false;
  move_content(velocity_ * dt, ended_x, ended_y);
  // An end was reached: that axis stops.
  if (ended_x || !horizontal) velocity_.x = 0;
  if (ended_y || !vertical) velocity_.y = 0;
  // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over half
  // a second leaves 0.5.
  velocity_ = velocity_ * std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
  if (velocity_.length() < kStillSpeed) velocity_ = {};
}

void ScrollView::on_disable() {
  // Further on_drag calls from the same press are then ignored until a new on_begin_drag.
  dragging_ = false;
  moved_ = false;
  stop_movement();
}

void ScrollView::reflect(Fields& f) {
  f("content", content);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("clip_content", clip_content);
  f("movement", movement);
  f("inertia", inertia);
  f("deceleration_rate", deceleration_rate);
  f("unscaled_time", unscaled_time);
}

void ScrollView::bind(Methods& m) {
  m("set_horizontal_normalized_position", &ScrollView::set_horizontal_normalized_position);
  m("set_vertical_normalized_position", &ScrollView::set_vertical_normalized_position);
  m("stop_movement", &ScrollView::stop_movement);
}

}  // namespace platform
