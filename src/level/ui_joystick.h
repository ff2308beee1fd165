#pragma once
// The floating on-screen stick. It jumps under every new finger (in the frame
// update, before the frame's pointer events, so on every frame); dragging
// moves its handle off the centre and the direction of that offset goes to
// the InputManager; on release the handle glides back, sending a zero
// direction every frame until it is home.
#include "platform/core/kept_ref.h"
#include "platform/core/world.h"
#include "platform/ui/pointer_handler.h"

class InputManager;
namespace platform {
class RectElement;
class Touches;
}

class UIJoystick : public platform::Component, public platform::PointerHandler {
  DM_COMPONENT(UIJoystick)

  platform::Ref<platform::RectElement> handle;
  float radius = 70;          // largest handle offset, in the joystick's units
  float autoReturnSpeed = 8;  // per second
  bool returnToStartPos = false;
  platform::Ref<platform::RectElement> parentRect;
  platform::Ref<InputManager> inputmanager;
  bool Stop_JoyStick_During_Grab = false;  // presses, drags and releases are ignored while set

  void on_enable() override;
  void update() override;

  void on_pointer_down(const platform::PointerEvent& e) override;
  void on_drag(const platform::PointerEvent& e) override;
  void on_pointer_up(const platform::PointerEvent& e) override;

  void OffJoyStick() { returnToStartPos = true; }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  // Puts the handle under the pointer, no further than radius; the offset.
  platform::Vec2 clamped_offset(const platform::PointerEvent& e);
  void send(platform::Vec2 offset);
  void place_under_new_fingers();
  // Every drag reads three refs.
  platform::KeptRef<platform::RectElement> kept_handle_, kept_plane_;
  platform::KeptRef<InputManager> kept_input_;
  const platform::Touches* touches_ = nullptr;  // the World's, once found
  const platform::World* touches_world_ = nullptr;
  // The handle's last placement from a drag, and its chain mark after it.
  platform::Vec3 placed_at_{};
  const platform::Transform* placed_handle_ = nullptr;
  uint64_t placed_mark_ = 0;
};
