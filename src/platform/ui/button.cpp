/*
 * Pointer down sets a flag, and pointer up clears it and may call click(), which tests the
 * button's state at that moment, so a button made non-interactable during a press does nothing.
 */
#include "platform/ui/button.h"

#include "platform/ui/image.h"

namespace platform {

namespace {
// The walk starts at `o` itself; a null `o` gives false.
bool is_or_inside(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

bool Button::graphic_shown() const {
  // A reference that is set but resolves to nothing counts as not shown; there is no fallback to
  // the button's own Image.
  if (!graphic.handle().empty()) {
    const Image* g = graphic.get();
    return g && g->is_active_and_enabled();
  }
  const Image* own = attached() ? game_object().get_component<Image>() : nullptr;
  return !own || own->enabled();
}

void Button::click() {
  if (!interactable || !is_active_and_enabled() || !graphic_shown()) return;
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
  f("graphic", graphic);
  f("on_click", on_click);
}

}  // namespace platform
