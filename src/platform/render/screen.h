#pragma once
// The size of the screen in pixels, as the window reports it (or a test sets
// it). Screen coordinates everywhere in the engine have their origin at the
// bottom-left corner with y up; the window flips its own events to match.
#include "platform/core/math.h"

namespace platform {

class Screen {
 public:
  // A portrait phone until a window says otherwise.
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int width();
  static int height();
  static Vec2 size();
  // Sizes below one pixel are refused with a warning and the old size stays.
  static void set_size(int width, int height);
  static void reset();
};

}  // namespace platform
