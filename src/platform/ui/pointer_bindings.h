#pragma once
// Pointer events of its element, handed to methods set up in a scene: each
// list is called, with each binding's own argument, when a press begins on
// the element (or on a child that takes no pointer itself), when its drag
// begins, on every drag, and when it ends. With drag bindings it takes drags
// begun on buttons below it, as a scroll view does. Code that wants the
// events implements PointerHandler instead.
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/scene_binding.h"

namespace platform {

class PointerBindings : public Component, public PointerHandler {
  DM_COMPONENT(PointerBindings)
 public:
  // Scene fields "on_pointer_down", "on_begin_drag", "on_drag", "on_pointer_up"
  // (the handler methods have those names).
  std::vector<SceneBinding> pointer_down;
  std::vector<SceneBinding> begin_drag;
  std::vector<SceneBinding> drag;
  std::vector<SceneBinding> pointer_up;

  void on_pointer_down(const PointerEvent& e) override;
  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  bool takes_drag() const override { return !begin_drag.empty() || !drag.empty(); }

  void reflect(Fields& f) override;
};

}  // namespace platform
