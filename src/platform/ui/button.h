#pragma once
// A pressable element. It clicks when a press that began on it is released
// over it. A click runs the scene bindings first, then the listeners
// connected in code to `clicked`. While not interactable it still takes (and
// so blocks) presses, but never clicks; nor does it click while its graphic
// (`graphic`, or else the Image on its own object) is switched off or on an
// inactive object.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/pointer_handler.h"
#include "platform/core/scene_binding.h"

namespace platform {

class Image;

class Button : public Component, public PointerHandler {
  DM_COMPONENT(Button)
 public:
  bool interactable = true;
  Ref<Image> graphic;  // none: the Image on the button's object
  std::vector<SceneBinding> on_click;  // set in scenes
  // Listeners added in code (clicked.connect<&Menu::play>(this)); clearing
  // it leaves the scene bindings. A cloned button starts without them.
  Signal<> clicked;
  // Shorthands on `clicked`, in the toolkit's words.
  template <class F>
  Connection add_listener(F&& fn) {
    return clicked.connect(std::forward<F>(fn));
  }
  template <auto Method, class T>
  Connection add_listener(T* target) {
    return clicked.connect<Method>(target);
  }
  void remove_all_listeners() { clicked.clear(); }
  size_t listener_count() const { return clicked.size(); }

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
  bool pressed_ = false;
};

}  // namespace platform
