/*
 * Checks that Touches queues press, move, release and cancel, and applies them when advance() is
 * called with a new frame number. A finger changes phase at most once per frame, so later events
 * wait their turn while other fingers go on. Most tests play frames through TouchScript, and the
 * last one lets World drive the frames.
 */
#include "platform/input/touches.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

bool logged(const CaptureSink& log, std::string_view part) {
  for (const auto& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

// Steps a Touches through frames and describes each frame as
// "id:phase@x,y" entries, so sequences read like the screen would report them.
class TouchScript {
 public:
  std::string frame() {
    // Raised before use, so each call passes a new number. A repeated number would leave the
    // touches as they were.
    t.advance(++frame_);
    std::string s;
    for (const Touch& touch : t.touches()) {
      if (!s.empty()) s += " ";
      s += std::to_string(touch.id) + ":" + to_string(touch.phase) + "@" + std::to_string(int(touch.position.x)) +
           "," + std::to_string(int(touch.position.y));
    }
    return s;
  }
  Touches t;

 private:
  uint64_t frame_ = 0;
};

TEST(Touches, PhasesAdvanceFrameByFrame) {
  TouchScript s;
  EXPECT_EQ(s.frame(), "");
  s.t.press(0, {10, 20});
  EXPECT_EQ(s.t.count(), 0) << "queued until the next frame";
  EXPECT_EQ(s.frame(), "0:began@10,20");
  EXPECT_EQ(s.frame(), "0:stationary@10,20");
  s.t.move(0, {30, 25});
  EXPECT_EQ(s.frame(), "0:moved@30,25");
  // The delta is measured from the previous frame: 30 - 10 and 25 - 20.
  EXPECT_EQ(s.t.find(0)->delta, Vec2(20, 5));
  EXPECT_EQ(s.frame(), "0:stationary@30,25");
  EXPECT_EQ(s.t.find(0)->delta, Vec2(0, 0));
  s.t.release(0);
  EXPECT_EQ(s.frame(), "0:ended@30,25");
  EXPECT_EQ(s.frame(), "");
}

TEST(Touches, OnePhaseChangePerFrame) {
  TouchScript s;
  // A whole tap with a drag queued in one frame still shows every phase.
  s.t.press(0, {0, 0});
  s.t.move(0, {5, 0});
  s.t.move(0, {9, 0});  // moves in one frame fold into one
  s.t.release(0);
  EXPECT_EQ(s.frame(), "0:began@0,0");
  EXPECT_EQ(s.frame(), "0:moved@9,0");
  EXPECT_EQ(s.t.find(0)->delta, Vec2(9, 0));
  EXPECT_EQ(s.frame(), "0:ended@9,0");
  EXPECT_EQ(s.frame(), "");

  // release(id, position) moves there first; a new press of a lifted finger waits a frame.
  s.t.press(1, {1, 1});
  EXPECT_EQ(s.frame(), "1:began@1,1");
  s.t.release(1, {4, 4});
  s.t.press(1, {50, 50});
  // Three queued steps take three frames: the move to 4, 4, then the end there, then the new
  // press. Without the wait the end of the first touch would be lost.
  EXPECT_EQ(s.frame(), "1:moved@4,4");
  EXPECT_EQ(s.frame(), "1:ended@4,4");
  EXPECT_EQ(s.frame(), "1:began@50,50");
  s.t.cancel(1);
  EXPECT_EQ(s.frame(), "1:cancelled@50,50");
  EXPECT_EQ(s.frame(), "");
  EXPECT_EQ(s.t.queued(), 0u);
}

TEST(Touches, FingersAreIndependentAndKeepTheirOrder) {
  TouchScript s;
  s.t.press(3, {1, 1});
  EXPECT_EQ(s.frame(), "3:began@1,1");
  s.t.press(0, {2, 2});
  s.t.move(3, {7, 7});
  // Finger 3 comes first because it was pressed first, not because of its id.
  EXPECT_EQ(s.frame(), "3:moved@7,7 0:began@2,2");
  s.t.release(3);
  s.t.move(0, {4, 4});  // finger 0 is not held back by finger 3
  EXPECT_EQ(s.frame(), "3:ended@7,7 0:moved@4,4");
  EXPECT_EQ(s.frame(), "0:stationary@4,4");
}

TEST(Touches, BadEventsAreLoggedAndTheRestApplies) {
  TouchScript s;
  ScopedLogCapture log;
  s.t.move(4, {1, 1});
  s.t.release(5);
  s.t.press(0, {0, 0});
  EXPECT_EQ(s.frame(), "0:began@0,0");
  EXPECT_TRUE(logged(log, "move of touch 4 that is not down"));
  EXPECT_TRUE(logged(log, "release of touch 5 that is not down"));

  s.t.press(0, {9, 9});
  // No release was queued before this second press, so it is dropped and the touch keeps its old
  // position.
  EXPECT_EQ(s.frame(), "0:stationary@0,0");
  EXPECT_TRUE(logged(log, "touch 0 pressed while already down"));

  // Finger 0 is still down, so this asks for one touch too many, and the last id, 10, is turned
  // away.
  for (int id = 1; id <= static_cast<int>(Touches::kMaxTouches); ++id) s.t.press(id, {float(id), 0});
  s.frame();
  EXPECT_EQ(s.t.count(), static_cast<int>(Touches::kMaxTouches));
  EXPECT_TRUE(logged(log, "touch 10 ignored"));
}

TEST(Touches, AdvancesOncePerFrameHowEverOftenAsked) {
  Touches t;
  t.press(0, {1, 1});
  t.advance(7);
  // Advancing again within frame 7 must change nothing, or the touch would already be Stationary
  // and a reader would miss Began.
  t.advance(7);
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.touches()[0].phase, TouchPhase::Began);
  t.advance(8);
  EXPECT_EQ(t.touches()[0].phase, TouchPhase::Stationary);
}

TEST(Touches, AppliedAtTheStartOfTheWorldsFrame) {
  World world;
  Touches& t = Touches::of(world);
  EXPECT_EQ(&t, &Touches::of(world));
  t.press(0, {100, 200});
  world.step(1.0f / 60);
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.touches()[0].phase, TouchPhase::Began);
  t.release(0);
  world.step(1.0f / 60);
  // The ended touch stays listed for this one step, so code running in the frame can still see it.
  EXPECT_EQ(t.touches()[0].phase, TouchPhase::Ended);
  world.step(1.0f / 60);
  EXPECT_EQ(t.count(), 0);
}

}  // namespace
}  // namespace platform
