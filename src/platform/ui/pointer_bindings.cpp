/*
 * Runs the bindings set up for pointer events: each handler passes its own list to call_all(),
 * which calls them in order with the owner's name.
 */
#include "platform/ui/pointer_bindings.h"

namespace platform {

namespace {
// The size is read again before each call, so a binding appended by an earlier call runs in the
// same walk.
void call_all(const std::vector<SceneBinding>& list, const GameObject& owner) {
  // By index: a call may change the list's owner.
  for (size_t i = 0; i < list.size(); ++i) list[i].call(owner.name());
}
}  // namespace

void PointerBindings::on_pointer_down(const PointerEvent&) { call_all(pointer_down, game_object()); }
void PointerBindings::on_begin_drag(const PointerEvent&) { call_all(begin_drag, game_object()); }
void PointerBindings::on_drag(const PointerEvent&) { call_all(drag, game_object()); }
void PointerBindings::on_pointer_up(const PointerEvent&) { call_all(pointer_up, game_object()); }

void PointerBindings::reflect(Fields& f) {
  f("on_pointer_down", pointer_down);
  f("on_begin_drag", begin_drag);
  f("on_drag", drag);
  f("on_pointer_up", pointer_up);
}

}  // namespace platform
