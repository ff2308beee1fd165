#include "level/ui_joystick.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "level/input_manager.h"
#include "platform/input/touches.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/screen_conversion.h"

using platform::Vec2;

void UIJoystick::on_enable() {
  returnToStartPos = true;
  if (platform::RectElement* h = handle.get()) h->game_object().set_parent(&game_object(), true);
  parentRect = game_object().get_component<platform::RectElement>();
}

void UIJoystick::place_under_new_fingers() {
  // The stick's canvas is an overlay, so world x, y are screen pixels.
  // A World keeps its systems while it lives.
  if (!touches_ || touches_world_ != &world()) {
    touches_ = world().find_system<platform::Touches>();
    touches_world_ = &world();
  }
  const platform::Touches* touches = touches_;
  if (!touches) return;
  for (const platform::Touch& t : touches->touches())
    if (t.phase == platform::TouchPhase::Began) transform().set_position({t.position.x, t.position.y, 0});
}

void UIJoystick::update() {
  // Floating placement, every frame: the pointer events after the updates
  // then test the press against the stick already under the finger. In the
  // physics step it missed the presses of frames that have none (one in six
  // at 60 frames a second), which then steered from the old centre.
  place_under_new_fingers();
  if (!kept_input_.get(inputmanager, world())) inputmanager = world().find_object_of_type<InputManager>();
  if (!returnToStartPos) return;
  platform::RectElement* h = handle.get();
  if (!h) return;
  const Vec2 offset = h->anchored_position();
  if (offset.length() > std::numeric_limits<float>::denorm_min()) {
    // Capped at the whole offset: a long frame lands the handle on the
    // centre instead of flinging it past.
    const float k = std::min(autoReturnSpeed * world().time().delta_time, 1.0f);
    h->set_anchored_position(offset - offset * k);
    if (InputManager* im = kept_input_.get(inputmanager, world())) im->OnTouchScreenJoystickEvent({0, 0});
  } else {
    returnToStartPos = false;
  }
}

void UIJoystick::on_pointer_down(const platform::PointerEvent& e) {
  if (Stop_JoyStick_During_Grab) return;
  send(clamped_offset(e));
}

void UIJoystick::on_drag(const platform::PointerEvent& e) {
  if (Stop_JoyStick_During_Grab) return;
  returnToStartPos = false;
  send(clamped_offset(e));
}

void UIJoystick::on_pointer_up(const platform::PointerEvent&) {
  if (Stop_JoyStick_During_Grab) return;
  returnToStartPos = true;
}

Vec2 UIJoystick::clamped_offset(const platform::PointerEvent& e) {
  platform::RectElement* h = kept_handle_.get(handle, world());
  if (!h) return {};
  platform::Vec3 at;
  if (const platform::RectElement* plane = kept_plane_.get(parentRect, world());
      plane && platform::screen_point_to_world_point_in_rectangle(*plane, e.position, e.press_camera, at)) {
    // The same place again, with nothing moved since the last write, would
    // write the same local position: only the change mark would differ.
    platform::Transform& t = h->game_object().transform();
    if (std::memcmp(&at, &placed_at_, sizeof at) != 0 || placed_handle_ != &t || t.chain_changes() != placed_mark_) {
      t.set_position(at);
      placed_at_ = at;
      placed_handle_ = &t;
      placed_mark_ = t.chain_changes();
    }
  }
  Vec2 offset = h->anchored_position();
  if (offset.length() > radius) {
    offset = normalize_direction(offset) * radius;
    h->set_anchored_position(offset);
  }
  return offset;
}

void UIJoystick::send(Vec2 offset) {
  if (InputManager* im = kept_input_.get(inputmanager, world())) im->OnTouchScreenJoystickEvent(normalize_direction(offset));
}

void UIJoystick::reflect(platform::Fields& f) {
  f("handle", handle);
  f("radius", radius, platform::FieldRange{0, 1e4});
  f("autoReturnSpeed", autoReturnSpeed, platform::FieldRange{0, 1e4});
  f("returnToStartPos", returnToStartPos);
  f("parentRect", parentRect);
  f("inputmanager", inputmanager);
  f("Stop_JoyStick_During_Grab", Stop_JoyStick_During_Grab);
}

void UIJoystick::bind(platform::Methods& m) { m("OffJoyStick", &UIJoystick::OffJoyStick); }
