/*
 * Filters SDL events and passes them on as pointer, resize and quit callbacks. handle() takes one
 * event, converts its position with the sizes last set, updates the pointer's state and then calls
 * the handler, if there is one. Mouse and fingers arrive in different units, so each has its own
 * conversion. Sizes should be set before the first pointer event, since they start at 1 x 1.
 */
#include "platform/gl/window_input.h"

namespace platform {

void WindowInput::set_sizes(int window_width, int window_height, int drawable_width, int drawable_height) {
  // Never below 1, because from_points() and the resize case divide by these. An unknown drawable
  // size falls back to one pixel per point.
  window_w_ = window_width > 0 ? window_width : 1;
  window_h_ = window_height > 0 ? window_height : 1;
  drawable_w_ = drawable_width > 0 ? drawable_width : window_w_;
  drawable_h_ = drawable_height > 0 ? drawable_height : window_h_;
}

void WindowInput::set_window(SDL_Window* window) {
  if (!window) return;
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  set_sizes(w, h, dw, dh);
}

// Mouse positions are whole points from the top left; take the middle of the
// point, in drawable pixels from the bottom left.
Vec2 WindowInput::from_points(float x, float y) const {
  // With an 800 x 600 window and a 1600 x 1200 drawable both scales are 2, so the top left point
  // (0, 0) becomes (1, 1199).
  float sx = static_cast<float>(drawable_w_) / window_w_, sy = static_cast<float>(drawable_h_) / window_h_;
  return {(x + 0.5f) * sx, drawable_h_ - (y + 0.5f) * sy};
}

// SDL gives fingers as fractions from the top left: y = 0.25 on a drawable 1200 high lands at 900.
Vec2 WindowInput::from_fraction(float x, float y) const { return {x * drawable_w_, (1 - y) * drawable_h_}; }

// The state changes before the handler runs, so held() called from inside it already counts this
// pointer.
void WindowInput::press(Pointer& p, int id, Vec2 at) {
  p.down = true;
  p.last = at;
  if (on_.press) on_.press(id, at);
}

void WindowInput::release_all() {
  if (mouse_.down) {
    mouse_.down = false;
    if (on_.release) on_.release(kMouseId, mouse_.last);
  }
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[i].down) {
      fingers_[i].down = false;
      if (on_.release) on_.release(i + 1, fingers_[i].last);
    }
}

bool WindowInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (on_.quit) on_.quit();
      return true;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // Keep the pixel density we knew unless the window can tell us.
          int dw = e.window.data1 * drawable_w_ / window_w_, dh = e.window.data2 * drawable_h_ / window_h_;
          // The estimate above scales by the old density: going from 800 to 1000 points with 1600
          // pixels gives 1000 * 1600 / 800 = 2000. It stands when SDL knows no window by this id.
          if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) SDL_GL_GetDrawableSize(w, &dw, &dh);
          set_sizes(e.window.data1, e.window.data2, dw, dh);
          if (on_.resize) on_.resize(drawable_w_, drawable_h_);
          return true;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_all();
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          if (on_.quit) on_.quit();
          return true;
        default:
          return false;
      }

    case SDL_MOUSEBUTTONDOWN:
      // A second press while the button is held is dropped, so presses and releases stay paired.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_.down) return false;
      press(mouse_, kMouseId, from_points(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      // Movement without the button down is not reported; there is no hover.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_.down) return false;
      mouse_.last = from_points(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (on_.move) on_.move(kMouseId, mouse_.last);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_.down) return false;
      mouse_.down = false;
      // The release carries its own position; no move is sent before it.
      mouse_.last = from_points(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (on_.release) on_.release(kMouseId, mouse_.last);
      return true;

    case SDL_FINGERDOWN: {
      // All slots are checked before one is taken, or a repeated down event could give the same
      // finger two ids.
      for (const Pointer& f : fingers_)
        if (f.down && f.finger == e.tfinger.fingerId) return false;  // already down
      // With ids 1 and 2 held, lifting 1 frees its slot and the next finger becomes 1 again.
      for (int i = 0; i < kMaxFingers; ++i)
        if (!fingers_[i].down) {
          fingers_[i].finger = e.tfinger.fingerId;
          press(fingers_[i], i + 1, from_fraction(e.tfinger.x, e.tfinger.y));
          return true;
        }
      return false;  // more fingers than we follow
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      for (int i = 0; i < kMaxFingers; ++i) {
        Pointer& f = fingers_[i];
        // A lifted finger leaves its SDL id in the slot, so `down` has to be checked as well.
        if (!f.down || f.finger != e.tfinger.fingerId) continue;
        f.last = from_fraction(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERMOTION) {
          if (on_.move) on_.move(i + 1, f.last);
        } else {
          f.down = false;
          if (on_.release) on_.release(i + 1, f.last);
        }
        return true;
      }
      return false;

    default:
      return false;
  }
}

// Empties SDL's event queue. Events that handle() declines are counted too, and are gone
// afterwards.
int WindowInput::poll() {
  int n = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    handle(e);
    ++n;
  }
  return n;
}

int WindowInput::held() const {
  int n = mouse_.down ? 1 : 0;
  for (const Pointer& f : fingers_) n += f.down ? 1 : 0;
  return n;
}

}  // namespace platform
