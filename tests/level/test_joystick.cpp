/*
 * Follows input from a finger to the running character. A touch moves the joystick, the joystick
 * turns the pointer's offset into a handle position and a direction, InputManager raises that as a
 * unit vector, and the movement steers by it. The first tests call the components directly, later
 * ones press through Touches and step frames, and the last one runs the whole chain. The direction
 * event is static, so SquadFixture resets it before and after each scene.
 */
#include <gtest/gtest.h>

#include "platform/input/touches.h"
#include "squad_fixture.h"

using namespace platform;
using test::DirectionRecorder;

namespace {

// Compares each axis on its own. A failure is reported at these lines, so callers in a loop need
// SCOPED_TRACE to show which case it was.
void expect_near(Vec2 got, Vec2 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

// The dispatcher and a recorder listening to it.
struct InputScene : test::SquadFixture {
  // The recorder subscribes as soon as it is added, so it comes before any listener a test adds
  // and hears first.
  InputManager* input = object("InputManager")->add_component<InputManager>();
  DirectionRecorder* heard = object("Listener")->add_component<DirectionRecorder>();
};

// The joystick wired to the dispatcher, with a recorder.
struct StickScene : InputScene {
  // Tests name the scene s as well, so s.s is the joystick and s.heard the recorder.
  test::Stick s = test::make_stick(*this);
  StickScene() {
    steps(1);  // the first frame finds the dispatcher and ends the activation's empty return
    heard->dirs.clear();
  }
};

TEST(InputManager, RaisesTheUnitDirectionToEverySubscriberInOrder) {
  InputScene s;
  std::vector<int> order;
  s.heard->order = &order;
  s.heard->id = 1;
  // Subscribes after the scene's recorder, which is why each raise is expected to log 1 and then
  // 2.
  auto* second = s.object("Second")->add_component<DirectionRecorder>();
  second->order = &order;
  second->id = 2;

  struct Case {
    Vec2 in, out;
  };
  // (3, 4) has length 5 and becomes (0.6, 0.8). Long and short inputs both end at length 1, so a
  // slight push counts as a full one.
  const Case cases[] = {
      {{3, 4}, {0.6f, 0.8f}}, {{200, 0}, {1, 0}},
      {{0, -0.5f}, {0, -1}},  {{0.000005f, 0}, {0, 0}},  // too short to have a direction
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) s.input->OnTouchScreenJoystickEvent(c.in);
  // No frame has been stepped: subscribers are called before OnTouchScreenJoystickEvent returns. A
  // zero direction is raised like the others.
  ASSERT_EQ(s.heard->dirs.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    expect_near(s.heard->dirs[i], cases[i].out);
    EXPECT_FALSE(s.heard->taps[i]);
    expect_near(second->dirs[i], cases[i].out);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST(InputManager, ADirectionWithNoSubscriberIsDropped) {
  test::SquadFixture f;
  auto* input = f.object("InputManager")->add_component<InputManager>();
  // Confirms that the fixture left no subscriber from an earlier test, without which this test
  // would show nothing.
  EXPECT_TRUE(InputManager::onDirectionInputEvent.empty());
  input->OnTouchScreenJoystickEvent({1, 0});
  f.steps(1);
  EXPECT_EQ(f.warnings_and_errors(), 0);
}

// A listener that switches another listener off when it hears a direction.
class Switcher : public Component {
  DM_COMPONENT(Switcher)
  Ref<GameObject> victim;
  void on_enable() override { InputManager::onDirectionInputEvent.connect<&Switcher::heard>(this); }
  void on_disable() override { InputManager::onDirectionInputEvent.disconnect<&Switcher::heard>(this); }
  void heard(Vec2, bool) {
    // Runs on each raise, so it may find the victim unset or already switched off.
    if (victim) victim->set_active(false);
  }
};

TEST(InputManager, SubscribersThatGoAwayAreNotCalled) {
  InputScene s;
  auto* switcher = s.object("Switcher")->add_component<Switcher>();
  // Added last, so it is still waiting for its turn when the switcher disables it in the middle of
  // the raise.
  auto* later = s.object("Later")->add_component<DirectionRecorder>();
  switcher->victim = &later->game_object();
  s.input->OnTouchScreenJoystickEvent({1, 0});
  EXPECT_EQ(s.heard->dirs.size(), 1u);
  EXPECT_TRUE(later->dirs.empty()) << "switched off by an earlier subscriber of the same raise";

  s.world.destroy(&s.heard->game_object());
  // Gives the destroyed listener a frame to go away. With the other recorder switched off too, one
  // subscriber remains.
  s.steps(1);
  s.input->OnTouchScreenJoystickEvent({1, 0});
  EXPECT_EQ(InputManager::onDirectionInputEvent.size(), 1u) << "only the switcher is left";
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(InputManager, EverySubscriberHearsAndADestroyedOneIsDropped) {
  test::SquadFixture f;
  std::vector<DirectionRecorder*> all;
  for (int i = 0; i < 40; ++i) all.push_back(f.object("Listener")->add_component<DirectionRecorder>());
  auto* input = f.object("InputManager")->add_component<InputManager>();
  input->OnTouchScreenJoystickEvent({1, 0});
  for (DirectionRecorder* r : all) EXPECT_EQ(r->dirs.size(), 1u);

  // Removes the first of the forty. The last must keep its subscription, so it ends with two
  // directions heard.
  f.world.destroy(&all.front()->game_object());
  f.steps(1);
  input->OnTouchScreenJoystickEvent({0, 1});
  EXPECT_EQ(InputManager::onDirectionInputEvent.size(), all.size() - 1);
  EXPECT_EQ(all.back()->dirs.size(), 2u);
  EXPECT_EQ(f.warnings_and_errors(), 0);
}

TEST(InputManager, AnySceneSettingEndsInTouchModeBeforeTheFirstFrame) {
  for (INPUTTYPE set : {INPUTTYPE::KEYBOARD, INPUTTYPE::JOYPAD, INPUTTYPE::TOUCHSCREEN}) {
    test::SquadFixture f;
    auto* input = f.object("InputManager")->add_component<InputManager>();
    // Set after the component was added but before any frame, so the first frame has to overrule
    // it.
    input->inputType = set;
    f.steps(1);
    EXPECT_EQ(input->inputType, INPUTTYPE::TOUCHSCREEN) << static_cast<int>(set);
  }
}

TEST(Joystick, PressAndDragPutTheHandleWithinTheRadiusAndPublishAUnitDirection) {
  struct Case {
    const char* name;
    Vec2 pointer, handle, dir;
  };
  // The radius is 70. (120, 160) is 200 long, so the handle is scaled by 70 / 200 to (42, 56),
  // while the direction is the offset divided by its length. A one-unit push moves the handle by
  // one unit yet sends full strength.
  const Case cases[] = {
      {"a long drag stops at the radius", {120, 160}, {42, 56}, {0.6f, 0.8f}},
      {"one unit right is full right", {1, 0}, {1, 0}, {1, 0}},
      {"so is the radius", {70, 0}, {70, 0}, {1, 0}},
      {"far left", {-200, 0}, {-70, 0}, {-1, 0}},
      {"the exact centre has no direction", {0, 0}, {0, 0}, {0, 0}},
  };
  for (bool drag : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(drag ? "drag: " : "press: ") + c.name);
      // A new scene per case keeps the handle's position and the directions of one case out of the
      // next.
      StickScene s;
      if (drag)
        s.s.stick->on_drag(s.s.at(c.pointer));
      else
        s.s.stick->on_pointer_down(s.s.at(c.pointer));
      expect_near(s.s.offset(), c.handle, 1e-3f);
      ASSERT_EQ(s.heard->dirs.size(), 1u);
      expect_near(s.heard->dirs[0], c.dir);
    }
  }
}

TEST(Joystick, OnReleaseTheHandleGlidesHomeSendingZeroEveryFrame) {
  struct Case {
    const char* name;
    void (*release)(UIJoystick&);
  };
  const Case cases[] = {
      {"pointer up", [](UIJoystick& j) { j.on_pointer_up(PointerEvent{}); }},
      {"OffJoyStick by name", [](UIJoystick& j) { j.world().call_method(&j, "OffJoyStick"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StickScene s;
    const float dt = 1.0f / 60;
    s.s.stick->on_drag(s.s.at({50, 0}));
    // Drops the direction sent by the drag, so the count that follows starts at the release.
    s.heard->dirs.clear();
    c.release(*s.s.stick);
    EXPECT_TRUE(s.s.stick->returnToStartPos);
    float want = 50;
    for (int frame = 1; frame <= 10; ++frame) {
      s.frames(1, dt);
      // Each frame takes 8 x dt of the offset that is left: at 1/60 s, 50 goes to 43.33 and then
      // 37.56.
      want *= 1 - 8 * dt;
      EXPECT_NEAR(s.s.offset().x, want, 1e-3f) << "frame " << frame;
      // One direction per frame and none from the release itself: the release starts the return,
      // and the frames send the zeros.
      ASSERT_EQ(s.heard->dirs.size(), static_cast<size_t>(frame));
      EXPECT_EQ(s.heard->dirs.back(), Vec2{}) << "frame " << frame;
    }
    // Home at last: nothing more is sent.
    s.seconds(15, dt);
    // Losing a fixed share each frame, 50 falls below 1e-6 after about 124 frames. Fifteen seconds
    // are 900, so the return must have ended by now.
    EXPECT_FALSE(s.s.stick->returnToStartPos);
    EXPECT_LT(s.s.offset().length(), 1e-6f);
    const size_t sent = s.heard->dirs.size();
    s.frames(5, dt);
    EXPECT_EQ(s.heard->dirs.size(), sent);
  }
}

TEST(Joystick, ALongFrameLandsTheReturningHandleOnTheCentre) {
  StickScene s;
  s.s.stick->on_drag(s.s.at({50, 0}));
  s.s.stick->on_pointer_up(PointerEvent{});
  s.frames(1, 0.5f);  // 8 x 0.5 would take the handle four times its offset back, past the centre
  EXPECT_EQ(s.s.offset(), Vec2{});
  // The flag is asked for one frame after the landing, not on the landing frame.
  s.frames(1);
  EXPECT_FALSE(s.s.stick->returnToStartPos);
}

TEST(Joystick, APressWhileReturningSendsItsDirectionOnceThenTheReturnGoesOn) {
  StickScene s;
  s.s.stick->on_drag(s.s.at({50, 0}));
  s.s.stick->on_pointer_up(PointerEvent{});
  // Two frames put the return well under way before the press interrupts it.
  s.steps(2);
  s.heard->dirs.clear();
  s.s.stick->on_pointer_down(s.s.at({30, 40}));
  ASSERT_EQ(s.heard->dirs.size(), 1u);
  expect_near(s.heard->dirs[0], {0.6f, 0.8f});
  EXPECT_TRUE(s.s.stick->returnToStartPos) << "only a drag ends the return";
  s.steps(1);
  ASSERT_EQ(s.heard->dirs.size(), 2u);
  EXPECT_EQ(s.heard->dirs[1], Vec2{});
  // The press put the handle at (30, 40), 50 from the centre. One 0.02 s step takes 16 percent
  // off, leaving 42.
  EXPECT_LT(s.s.offset().length(), 50.0f);

  // A drag takes the stick over again: the direction stays in effect.
  s.s.stick->on_drag(s.s.at({0, 10}));
  // Three frames pass without a pointer event, and the list grows from two to three by the drag's
  // own direction alone. No zeros follow, so the return is over.
  s.steps(3);
  EXPECT_FALSE(s.s.stick->returnToStartPos);
  ASSERT_EQ(s.heard->dirs.size(), 3u);
  expect_near(s.heard->dirs[2], {0, 1});
}

TEST(Joystick, FindsTheDispatcherItselfAndWithoutOneSendsNothing) {
  test::SquadFixture f;
  // No InputManager exists yet, so all pointer calls below run without a dispatcher.
  test::Stick s = test::make_stick(f);
  f.steps(1);
  s.stick->on_pointer_down(s.at({10, 0}));
  s.stick->on_drag(s.at({20, 0}));
  s.stick->on_pointer_up(PointerEvent{});
  f.steps(2);
  // A 0.02 s frame keeps 1 - 8 x 0.02 = 0.84 of the offset, so two frames bring 20 down to about
  // 14.11.
  EXPECT_NEAR(s.offset().x, 20 * 0.84f * 0.84f, 1e-4f) << "the return goes on without anyone to tell";
  EXPECT_EQ(f.warnings_and_errors(), 0);

  auto* input = f.object("InputManager")->add_component<InputManager>();
  // The joystick goes on looking: a dispatcher added late is picked up on the next frame.
  f.steps(1);
  EXPECT_EQ(s.stick->inputmanager.get(), input);
}

// The frame times a player has: one physics step a frame, and 60 frames a
// second, where one frame in six has no physics step.
const float kFrameTimes[] = {test::SquadFixture::kStep, 1.0f / 60};

TEST(Joystick, FollowsEachNewFinger) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    StickScene s;
    Touches& t = Touches::of(s.world);
    t.press(0, {500, 900});
    s.frames(1, dt);
    expect_near(s.s.centre(), {500, 900});
    t.move(0, {520, 900});
    s.frames(1, dt);
    expect_near(s.s.centre(), {500, 900});  // a moving finger does not drag the stick along
    // Lifts the finger and lets a frame see it, so both presses below begin with no finger down.
    t.release(0);
    s.frames(1, dt);

    // Two fingers down in one frame: the one listed last wins.
    t.press(3, {100, 100});
    t.press(4, {600, 1000});
    s.frames(1, dt);
    expect_near(s.s.centre(), {600, 1000});
  }
}

// Each press lands on the stick's centre, on frames with a physics step and
// on those without: the handle stays centred and the direction sent is none.
TEST(Joystick, EveryPressMovesTheStickUnderTheFingerBeforeItIsPressed) {
  for (float dt : kFrameTimes) {
    StickScene s;
    Touches& t = Touches::of(s.world);
    for (int i = 0; i < 12; ++i) {  // two rounds of the six-frame cycle of 1/60 s frames
      SCOPED_TRACE(testing::Message() << "dt " << dt << ", press " << i);
      // Each press lies (25, 10) away from the one before. A stick still at its old place when
      // pressed would show that offset on the handle and send a direction other than zero. The
      // last point, (575, 610), is still on the 720 x 1280 screen.
      const Vec2 at{300.0f + 25 * i, 500.0f + 10 * i};
      s.heard->dirs.clear();
      t.press(0, at);
      s.frames(1, dt);
      expect_near(s.s.centre(), at);
      expect_near(s.s.offset(), {});
      ASSERT_FALSE(s.heard->dirs.empty()) << "the press reached the stick";
      EXPECT_EQ(s.heard->dirs.back(), Vec2{});
      // The finger has to be seen lifted before the next round, or its press would not be a new
      // one.
      t.release(0);
      s.frames(1, dt);
    }
  }
}

TEST(Joystick, WhileGrabbingIsStoppedFingersMoveTheStickButNotTheHandle) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    StickScene s;
    // Set before the first touch, so press, move and release all fall under it.
    s.s.stick->Stop_JoyStick_During_Grab = true;
    Touches& t = Touches::of(s.world);
    t.press(0, {500, 900});
    s.frames(1, dt);
    t.move(0, {560, 940});
    s.frames(1, dt);
    EXPECT_FALSE(s.s.stick->returnToStartPos);
    t.release(0);
    s.frames(1, dt);
    expect_near(s.s.centre(), {500, 900});
    EXPECT_EQ(s.s.offset(), Vec2{});
    // Not even zeros may arrive. A return started by the release would send them, so this also
    // shows that none ran.
    EXPECT_TRUE(s.heard->dirs.empty());
    EXPECT_FALSE(s.s.stick->returnToStartPos) << "the release is ignored too";
  }
}

TEST(JoystickEndToEnd, AFingerOnTheScreenSteersTheRunningCharacter) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    test::SquadFixture f;
    test::Squad squad = test::make_squad(f);
    test::Stick stick = test::make_stick(f);
    game_starter::CanStartGame = true;
    Touches& t = Touches::of(f.world);
    // With no finger down the character must not drift sideways, which makes the later change in x
    // the stick's doing.
    f.frames(5, dt);
    EXPECT_NEAR(squad.character->transform().position().x, 0, 1e-5f);

    t.press(0, {400, 700});  // anywhere: the stick comes to the finger
    f.frames(1, dt);
    expect_near(stick.centre(), {400, 700});
    t.move(0, {340, 700});  // 60 px left
    f.frames(1, dt);
    // 60 pixels are inside the radius of 70, so the handle follows the finger exactly, while the
    // direction is already full left.
    expect_near(stick.offset(), {-60, 0});
    expect_near(squad.movement->inputDirection, {-1, 0});

    // One second, finger held still: full left for every physics step in it.
    const float x0 = squad.character->transform().position().x;
    // The character moves in physics steps, so its travel is measured against fixed time. That may
    // differ from the second of frame time by one step of 0.02, hence the tolerance of 0.021. Were
    // 0.98 seconds stepped, the expected shift would be -4.2 x 0.98 = -4.116.
    const double t0 = f.world.time().fixed_time;
    f.seconds(1, dt);
    const double stepped = f.world.time().fixed_time - t0;
    EXPECT_NEAR(stepped, 1.0, 0.021);
    EXPECT_NEAR(squad.character->transform().position().x - x0, -4.2f * stepped, 1e-3f);

    t.release(0);
    f.frames(1, dt);
    EXPECT_TRUE(stick.stick->returnToStartPos);
    // The zero direction comes from the returning handle's frames, so it is read one frame after
    // the return began.
    f.frames(1, dt);
    EXPECT_EQ(squad.movement->inputDirection, Vec2{});
    // Taken once the direction is zero, so the next half second may add no sideways movement.
    const float x1 = squad.character->transform().position().x;
    f.seconds(0.5f, dt);
    EXPECT_NEAR(squad.character->transform().position().x, x1, 1e-4f) << "released: straight ahead again";
    EXPECT_EQ(f.warnings_and_errors(), 0);
  }
}

}  // namespace
