#pragma once
// A pressable element. It clicks when a press that began on it is released
// over it. A click runs the scene bindings first, then the listeners added in
// code. While not interactable it still takes (and so blocks) presses, but
// never clicks; nor does it click while its graphic (`graphic`, or else the
// Image on its own object) is switched off or on an inactive object.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/listeners.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/scene_binding.h"

namespace platform {

class Image;

class Button : public Component, public PointerHandler {
  DM_COMPONENT(Button)
 public:
  bool interactable = true;
  Ref<Image> graphic;  // none: the Image on the button's object
  std::vector<SceneBinding> on_click;  // set in scenes

  void add_listener(std::function<void()> fn) { listeners_.add(std::move(fn)); }
  // Removes the listeners added in code; the scene bindings stay.
  void remove_all_listeners() { listeners_.remove_all(); }
  size_t listener_count() const { return listeners_.size(); }

  // A click, as if pressed and released over the button; nothing when the
  // button is not interactable or not active.
  void click();
  // Held down by a pointer right now (for the drawer's pressed look).
  bool pressed() const { return pressed_; }
  // The graphic is shown (true for a button without one).
  bool graphic_shown() const;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_disable() override { pressed_ = false; }
  void reflect(Fields& f) override;

 private:
  Listeners<> listeners_;
  bool pressed_ = false;
};

}  // namespace platform
