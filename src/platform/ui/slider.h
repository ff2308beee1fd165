#pragma once
// A value between a minimum and a maximum, set in code or by pressing and
// dragging along the slider's rectangle. A change of value (and only a
// change) runs the scene bindings, then the listeners connected in code to
// `value_changed`. The
// fill and handle elements, when set, follow the value through their anchors.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/pointer_handler.h"
#include "platform/core/scene_binding.h"

namespace platform {

class RectElement;

enum class SliderDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component, public PointerHandler {
  DM_COMPONENT(Slider)
 public:
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectElement> fill_rect;    // stretched from the start to the value
  Ref<RectElement> handle_rect;  // kept at the value
  std::vector<SceneBinding> on_value_changed;  // set in scenes
  Signal<float> value_changed;                 // connected in code; a clone starts without them

  // Always within the bounds (and whole when asked), even after the bounds change.
  float value() const { return limit(value_); }
  // Clamped to the bounds, rounded for whole numbers; a value that is not a
  // number is refused with a warning. Notifies when the value changes.
  void set_value(float v);
  void set_value_without_notify(float v);
  // 0 at the minimum, 1 at the maximum.
  float normalized_value() const;
  void set_normalized_value(float t);

  // Shorthands on `value_changed`.
  template <class F>
  Connection add_listener(F&& fn) {
    return value_changed.connect(std::forward<F>(fn));
  }
  void remove_all_listeners() { value_changed.clear(); }
  size_t listener_count() const { return value_changed.size(); }

  void on_pointer_down(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  bool takes_drag() const override { return true; }  // a slider in a scroll view keeps its drag
  void on_enable() override { update_visuals(); }
  void reflect(Fields& f) override;

 private:
  float limit(float v) const;
  void set(float v, bool notify);
  void set_from_pointer(const PointerEvent& e);
  void update_visuals();

  float value_ = 0;
};

}  // namespace platform
