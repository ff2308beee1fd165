#pragma once
// Components that take pointer presses implement PointerHandler next to
// Component. The pointer event system sends a press to the topmost element
// under the pointer (or the nearest parent that handles pointers); that
// handler then gets every drag and the release of the same pointer, wherever
// the pointer goes. Every handler on the pressed object gets the events, in
// component order. Once the pointer has moved past the drag threshold the
// handlers get on_begin_drag; when none of them takes drags and a handler
// above does (a scroll view around a row of buttons), the press passes up:
// the first ones get a cancelled release, the ones above get the drag start,
// the drags and the release.
#include "platform/core/math.h"

namespace platform {

class Camera;
class GameObject;

struct PointerEvent {
  int pointer_id = 0;           // the touch id; the mouse is 0
  Vec2 position;                // screen pixels, origin bottom left
  Vec2 delta;                   // movement since the last frame
  Vec2 press_position;          // where the press began
  Camera* press_camera = nullptr;  // camera of the pressed canvas; null for overlay canvases
  GameObject* pressed = nullptr;   // the object whose handler took the press
  GameObject* hovered = nullptr;   // topmost element under the pointer (press and release only)
  bool cancelled = false;          // the release was a cancel: no click
  bool dragging = false;           // the pointer has moved past the drag threshold
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_begin_drag(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  // Takes a drag that begins on a handler below it that does not.
  virtual bool takes_drag() const { return false; }
};

}  // namespace platform
