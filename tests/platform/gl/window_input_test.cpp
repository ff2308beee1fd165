/*
 * Feeds handmade SDL events to a WindowInput and compares the callbacks it makes, written down as
 * strings, with the expected list. Mouse events arrive in window points and finger events as
 * fractions of the window, both from the top left, while the callbacks get pixels from the bottom
 * left. The mouse is pointer 0 and fingers are numbered from 1.
 */
#include "platform/gl/window_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Records every call as "press 0 10.5,89.5", "resize 800x600", "quit".
class WindowInputTest : public ::testing::Test {
 protected:
  // The callbacks are matched by position. Press, move and release share one signature, so
  // swapping them would still compile.
  WindowInputTest()
      : input({[this](int id, Vec2 p) { note("press", id, p); }, [this](int id, Vec2 p) { note("move", id, p); },
               [this](int id, Vec2 p) { note("release", id, p); },
               [this](int w, int h) { calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); },
               [this] { calls.push_back("quit"); }}) {
    // A window of 200 x 100 points drawn at twice the density.
    input.set_sizes(200, 100, 400, 200);
  }

  void note(const char* what, int id, Vec2 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %g,%g", what, id, p.x, p.y);
    calls.emplace_back(buf);
  }

  // SDL_Event is a union, so the fields must go into the member that fits the type: motion for
  // movement, button for the rest.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }
  static SDL_Event window(Uint8 event, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = a, e.window.data2 = b;
    return e;
  }
  void feed(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) input.handle(e);
  }

  // Declared before input, whose callbacks write here, so it is built first and destroyed last.
  std::vector<std::string> calls;
  WindowInput input;
};

using Calls = std::vector<std::string>;

TEST_F(WindowInputTest, LeftMouseButtonIsPointerZeroInPixelsFromTheBottomLeft) {
  feed({mouse(SDL_MOUSEMOTION, 5, 5),  // hovering: not a touch
        mouse(SDL_MOUSEBUTTONDOWN, 0, 0), mouse(SDL_MOUSEMOTION, 100, 50), mouse(SDL_MOUSEBUTTONUP, 199, 99),
        mouse(SDL_MOUSEMOTION, 10, 10)});
  // A mouse position stands for the center of its point: 0, 0 becomes 0.5 * 2 = 1 across and 200 -
  // 1 = 199 up. Likewise 199, 99 gives 399 and 1.
  EXPECT_EQ(calls, (Calls{"press 0 1,199", "move 0 201,99", "release 0 399,1"}));
  EXPECT_EQ(input.held(), 0);
}

// SDL can make mouse events out of touches, and accepting those as well would report one touch as
// two pointers.
TEST_F(WindowInputTest, IgnoresOtherButtonsAndMouseEventsMadeUpFromTouches) {
  feed({mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
        mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(calls.empty());
}

TEST_F(WindowInputTest, FingersGetTheLowestFreeIdAndKeepIt) {
  feed({finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f),
        finger(SDL_FINGERMOTION, 7001, 0.5f, 0.75f), finger(SDL_FINGERUP, 7001, 0.5f, 0.75f),
        finger(SDL_FINGERDOWN, 99, 1, 1),     // takes the freed id 1
        finger(SDL_FINGERMOTION, 555, 0, 0),  // never went down
        finger(SDL_FINGERUP, 42, 0, 0)});
  // Fractions scale without the half point: 0.25 gives 0.25 * 400 = 100 and 200 - 0.25 * 200 =
  // 150. The unknown finger 555 leaves no entry.
  EXPECT_EQ(calls, (Calls{"press 1 100,150", "press 2 200,100", "move 1 200,50", "release 1 200,50", "press 1 400,0",
                          "release 2 0,200"}));
  EXPECT_EQ(input.held(), 1);
}

TEST_F(WindowInputTest, FollowsAtMostTenFingers) {
  for (int i = 0; i < WindowInput::kMaxFingers + 2; ++i) input.handle(finger(SDL_FINGERDOWN, 100 + i, 0, 0));
  EXPECT_EQ(input.held(), WindowInput::kMaxFingers);
  EXPECT_EQ(calls.back(), "press 10 0,200");
}

TEST_F(WindowInputTest, LosingFocusReleasesWhatIsHeldWhereItWasLastSeen) {
  feed({mouse(SDL_MOUSEBUTTONDOWN, 0, 0), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
        finger(SDL_FINGERMOTION, 5, 0.25f, 0.5f), window(SDL_WINDOWEVENT_FOCUS_LOST)});
  // The focus event carries no position, so the releases repeat the last one reported for each
  // pointer.
  EXPECT_EQ(calls,
            (Calls{"press 0 1,199", "press 1 200,100", "move 1 100,100", "release 0 1,199", "release 1 100,100"}));
  EXPECT_EQ(input.held(), 0);
}

TEST_F(WindowInputTest, ResizeReportsDrawablePixelsAndRescalesLaterEvents) {
  feed({window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 150), mouse(SDL_MOUSEBUTTONDOWN, 0, 0)});
  // The event gives points, and the density of 2 set earlier turns 300 x 150 into 600 x 300
  // pixels.
  EXPECT_EQ(calls, (Calls{"resize 600x300", "press 0 1,299"}));
}

TEST_F(WindowInputTest, QuitAndWindowCloseBothAskToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  feed({quit, window(SDL_WINDOWEVENT_CLOSE)});
  EXPECT_EQ(calls, (Calls{"quit", "quit"}));
}

}  // namespace
}  // namespace platform
