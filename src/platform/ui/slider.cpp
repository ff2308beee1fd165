/*
 * Keeps a number between two bounds and shows it through the anchors of a fill and a handle. A
 * press or drag is turned into a share of the slide area, then into a value, and ends in set(), as
 * do values set in code. set() limits the number, moves the visuals, and then notifies if asked
 * and if the value changed.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/screen_conversion.h"

namespace platform {

float Slider::limit(float v) const {
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) { set(v, true); }
void Slider::set_value_without_notify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
  // Refused here because std::clamp lets NaN through, and NaN differs even from itself, so it
  // would count as a change each time.
  if (std::isnan(v)) {
    log_warning("Slider on \"" + (attached() ? game_object().name() : std::string("(unattached)")) +
                "\": value is not a number; kept " + std::to_string(value()));
    return;
  }
  // Compares limited values: with 8 stored and the maximum lowered to 5, setting 5 stores it but
  // notifies nobody.
  float before = value();
  value_ = limit(v);
  update_visuals();
  if (!notify || value_ == before) return;
  // A copy, so a binding that sets the slider again does not alter what the remaining listeners of
  // this change receive.
  float now = value_;
  std::string_view who = attached() ? std::string_view(game_object().name()) : std::string_view("Slider");
  for (const SceneBinding& b : on_value_changed) {
    if (b.pass_value)
      b.call(Value(now), who);
    else
      b.call(who);
  }
  value_changed.emit(now);
}

float Slider::normalized_value() const {
  float span = max_value - min_value;
  return span == 0 ? 0 : (value() - min_value) / span;
}

// With bounds 10 and 20, t = 0.25 gives 12.5, or 13 for whole numbers.
void Slider::set_normalized_value(float t) { set_value(min_value + clamp01(t) * (max_value - min_value)); }

void Slider::set_from_pointer(const PointerEvent& e) {
  if (!interactable) return;
  // Along the slide area's rectangle: the handle's parent when there is a handle.
  const RectElement* area = nullptr;
  if (RectElement* h = handle_rect.get()) area = h->parent_element();
  if (!area && attached()) area = game_object().get_component<RectElement>();
  if (!area) return;
  Vec2 local;
  if (!screen_point_to_local_point_in_rectangle(*area, e.position, e.press_camera, local)) return;
  Rect r = area->rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float extent = horizontal ? r.width : r.height;
  if (extent <= 0) return;
  // A rectangle from x = -100, 200 wide, pressed at local x 50 gives 0.75; right to left makes it
  // 0.25. Drags past the ends are clamped in set_normalized_value().
  float t = horizontal ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  set_normalized_value(t);
}

void Slider::on_pointer_down(const PointerEvent& e) { set_from_pointer(e); }
void Slider::on_drag(const PointerEvent& e) { set_from_pointer(e); }

void Slider::update_visuals() {
  float t = normalized_value();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // One axis of an anchor set, the other kept.
  auto set_axis = [&](Watched<Vec2>& anchor, float value) {
    Vec2 v = anchor;
    (horizontal ? v.x : v.y) = value;
    anchor = v;
  };
  if (RectElement* fill = fill_rect.get()) {
    // At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    set_axis(fill->anchor_min, reversed ? 1 - t : 0);
    set_axis(fill->anchor_max, reversed ? 1 : t);
  }
  if (RectElement* handle = handle_rect.get()) {
    float at = reversed ? 1 - t : t;
    set_axis(handle->anchor_min, at);
    set_axis(handle->anchor_max, at);
  }
}

void Slider::reflect(Fields& f) {
  f("min_value", min_value);
  f("max_value", max_value);
  f("whole_numbers", whole_numbers);
  f("interactable", interactable);
  f("direction", direction);
  f("fill_rect", fill_rect);
  f("handle_rect", handle_rect);
  f("value", value_);
  f("on_value_changed", on_value_changed);
}

}  // namespace platform
