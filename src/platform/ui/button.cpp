#include "platform/ui/button.h"

namespace platform {

namespace {
bool is_or_inside(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

void Button::click() {
  if (!interactable || !is_active_and_enabled()) return;
  for (const SceneBinding& b : on_click) b.call(game_object().name());
  clicked.emit();
}

void Button::on_pointer_down(const PointerEvent&) { pressed_ = true; }

void Button::on_pointer_up(const PointerEvent& e) {
  bool was_pressed = pressed_;
  pressed_ = false;
  if (was_pressed && !e.cancelled && is_or_inside(e.hovered, &game_object())) click();
}

void Button::reflect(Fields& f) {
  f("interactable", interactable);
  f("on_click", on_click);
}

}  // namespace platform
