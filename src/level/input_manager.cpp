/*
 * Reduces joystick input to a pure direction, so how far the stick is pushed does not reach
 * listeners.
 */
#include "level/input_manager.h"
#include "platform/core/statics.h"

platform::Vec2 normalize_direction(platform::Vec2 v) {
  const float len = v.length();
  // (3, 4) becomes (0.6, 0.8); the threshold avoids dividing by a length near zero.
  return len > 0.00001f ? v / len : platform::Vec2{};
}

void InputManager::OnTouchScreenJoystickEvent(platform::Vec2 joystickDir) {
  onDirectionInputEvent.emit(normalize_direction(joystickDir), false);
}

DM_STATICS(InputManager)
