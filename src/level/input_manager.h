#pragma once
// The level's input dispatcher. Every steering direction comes from the
// on-screen joystick; the dispatcher normalizes it and raises the
// process-wide direction event, which the running character listens to.
#include <array>
#include <string_view>

#include "platform/core/signal.h"
#include "platform/core/world.h"

enum class INPUTTYPE : int { KEYBOARD = 0, JOYPAD = 5, TOUCHSCREEN = 10 };
enum class BUTTONSTATE : int { PRESS = 0, RELEASE = 5, HOLD = 10 };

// Unit vector of v, or (0, 0) when v is (nearly) zero.
platform::Vec2 normalize_direction(platform::Vec2 v);

class InputManager : public platform::Component {
  DM_COMPONENT(InputManager)

  using DirectionInputEventHandler = void(platform::Vec2 dir, bool doubleTapActive);
  using InputEventHandler = void(std::string_view action, BUTTONSTATE buttonState);

  INPUTTYPE inputType = INPUTTYPE::TOUCHSCREEN;

  // Subscribers connect and disconnect themselves (connect<&T::method>(this));
  // they are held by handle, so a destroyed one is dropped, never called.
  static inline platform::SignalFor<DirectionInputEventHandler> onDirectionInputEvent;
  // Nothing raises it in this game; the character subscribes and ignores it.
  static inline platform::SignalFor<InputEventHandler> onInputEvent;
  // Drops every subscriber (tests).
  static void reset_statics() {
    onDirectionInputEvent.clear();
    onInputEvent.clear();
  }

  // Keyboard and gamepad mappings play no part: whatever the scene says, touch it is.
  void start() override { inputType = INPUTTYPE::TOUCHSCREEN; }

  // From the joystick: raises the direction event with the unit direction.
  void OnTouchScreenJoystickEvent(platform::Vec2 joystickDir);

  void reflect(platform::Fields& f) override { f("inputType", inputType); }
};
