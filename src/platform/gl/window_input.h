#pragma once
// Turns a window's SDL events into presses, moves and releases in screen
// pixels (origin bottom left, y up, as Screen has it), a new drawable size
// and a quit request. The left mouse button is pointer 0; fingers get the
// ids 1..kMaxFingers, the lowest free one when they go down, so ids stay
// small as Touches wants them. The mouse events SDL makes up from touches
// are dropped (the fingers already came through), and pointers held when
// the window loses focus are released where they were last seen.
#include <SDL.h>

#include <array>
#include <functional>

#include "platform/core/math.h"

namespace platform {

struct WindowInputHandlers {
  std::function<void(int id, Vec2 position)> press;
  std::function<void(int id, Vec2 position)> move;
  std::function<void(int id, Vec2 position)> release;
  std::function<void(int width, int height)> resize;  // drawable pixels
  std::function<void()> quit;
};

class WindowInput {
 public:
  static constexpr int kMouseId = 0;
  static constexpr int kMaxFingers = 10;

  explicit WindowInput(WindowInputHandlers handlers) : on_(std::move(handlers)) {}

  // The window's size in points and in drawable pixels (they differ on
  // high-density screens). A window sets both from itself.
  void set_sizes(int window_width, int window_height, int drawable_width, int drawable_height);
  void set_window(SDL_Window* window);

  // True when the event was one of ours.
  bool handle(const SDL_Event& e);
  // Handles every queued event; returns how many there were.
  int poll();

  // Pointers down right now.
  int held() const;

 private:
  struct Pointer {
    bool down = false;
    SDL_FingerID finger = 0;
    Vec2 last;
  };
  Vec2 from_points(float x, float y) const;
  Vec2 from_fraction(float x, float y) const;
  void press(Pointer& p, int id, Vec2 at);
  void release_all();

  WindowInputHandlers on_;
  int window_w_ = 1, window_h_ = 1, drawable_w_ = 1, drawable_h_ = 1;
  Pointer mouse_;
  std::array<Pointer, kMaxFingers> fingers_{};  // fingers_[i] is id i + 1
};

}  // namespace platform
