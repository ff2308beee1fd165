#pragma once
// One finger on the screen (the mouse is finger 0).
#include "platform/core/math.h"

namespace platform {

enum class TouchPhase : int {
  Began = 0,       // went down this frame
  Moved = 1,       // moved since last frame
  Stationary = 2,  // down, not moved
  Ended = 3,       // lifted this frame; gone next frame
  Cancelled = 4,   // taken away by the system this frame; gone next frame
};

const char* to_string(TouchPhase phase);

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // screen pixels, origin bottom left
  Vec2 delta;     // movement since last frame
};

}  // namespace platform
