/*
 * Checks which element receives a touch and what it is told until the finger lifts.
 * RecordingHandler components log events as their kind and screen position; at() turns an offset
 * from the canvas centre into such a position, so (100, 0) becomes 460,640. Tests stack or move
 * elements, press, drag and lift, and then read the logs, which keep growing across the gestures
 * of one test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/raw_image.h"
#include "platform/ui/screen_conversion.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Jumps under every new touch in its physics step, as a floating stick does.
class FloatingPad : public RecordingHandler {
  DM_COMPONENT(FloatingPad)
 public:
  void fixed_update() override {
    // On an overlay canvas world and screen coordinates are the same, so the touch position can be
    // written directly. Only new touches count, so the pad stays put while a finger drags.
    for (const Touch& t : Touches::of(world()).touches())
      if (t.phase == TouchPhase::Began) transform().set_position({t.position.x, t.position.y, 0});
  }
};

using PointerEventsTest = UiTest;

TEST_F(PointerEventsTest, DragStaysWithThePressedElement) {
  GameObject* under = make_element(canvas_object, "under", {0, 0}, {400, 400});
  auto* under_h = under->add_component<RecordingHandler>();
  GameObject* top = make_element(canvas_object, "top", {100, 0}, {100, 100});
  auto* top_h = top->add_component<RecordingHandler>();

  press(at({100, 0}));
  drag(at({0, 0}));        // off the top element, over the one underneath
  drag(at({0, 500}));      // off everything
  step();                  // resting: nothing sent
  lift();
  EXPECT_EQ(top_h->calls, (std::vector<std::string>{"down@460,640", "drag@360,640", "drag@360,1140", "up@360,1140"}));
  EXPECT_TRUE(under_h->calls.empty());
  // The last event is the release, yet it still carries the point where the press began.
  EXPECT_EQ(top_h->last.press_position, at({100, 0}));
  EXPECT_EQ(top_h->last.press_camera, nullptr);
  EXPECT_EQ(top_h->last.hovered, nullptr) << "released over nothing";

  // A press beside the top element goes to the one underneath.
  press(at({-100, 0}));
  lift();
  // Down and up of the second gesture only; the 4 calls on the top element are left from the
  // first.
  EXPECT_EQ(under_h->calls.size(), 2u);
  EXPECT_EQ(top_h->calls.size(), 4u);
}

TEST_F(PointerEventsTest, WhoTakesThePress) {
  struct Case {
    const char* name;
    std::function<void(GameObject* under, GameObject* top)> setup;
    const char* receiver;  // "top", "under" or "" for nobody
  };
  const Case cases[] = {
      {"the later sibling is on top", [](GameObject*, GameObject*) {}, "top"},
      {"an inactive element is skipped", [](GameObject*, GameObject* top) { top->set_active(false); }, "under"},
      {"a non-raycast element is skipped",
       [](GameObject*, GameObject* top) { top->get_component<RectElement>()->raycast_target = false; }, "under"},
      {"a disabled handler is passed over, and its image still blocks",
       [](GameObject*, GameObject* top) { top->get_component<RecordingHandler>()->set_enabled(false); }, ""},
      {"a bare layout rectangle does not block",
       [](GameObject*, GameObject* top) {
         // With the image gone as well, nothing on this element can be hit, unlike the case above,
         // where the image alone stops the press.
         top->get_component<RecordingHandler>()->set_enabled(false);
         top->get_component<Image>()->set_enabled(false);
       },
       "under"},
      {"a child's image passes the press to the parent's handler",
       [](GameObject* under, GameObject* top) {
         // The search for a handler goes from the hit element up through its parents, not across
         // to a sibling, so top hands the press to under only as its child.
         top->set_parent(under, true);
         top->get_component<RecordingHandler>()->set_enabled(false);
       },
       "under"},
      {"a raw image or a label blocks as an image does",
       [](GameObject*, GameObject* top) {
         top->get_component<RecordingHandler>()->set_enabled(false);
         top->get_component<Image>()->set_enabled(false);
         top->add_component<RawImage>();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* under = make_element(canvas_object, "under", {0, 0}, {400, 400});
    auto* under_h = under->add_component<RecordingHandler>();
    GameObject* top = make_element(canvas_object, "top", {0, 0}, {100, 100});
    auto* top_h = top->add_component<RecordingHandler>();
    c.setup(under, top);
    press(at({10, 10}));
    lift();
    std::string got = !top_h->calls.empty() ? "top" : !under_h->calls.empty() ? "under" : "";
    EXPECT_EQ(got, c.receiver);
    world.destroy(under);
    world.destroy(top);
    step();
  }
}

TEST_F(PointerEventsTest, HigherSortOrderWinsWhateverTheCreationOrder) {
  // This canvas is made before the back one, and the base element is made last of all, so creation
  // order would not pick front.
  GameObject* front_canvas = make_canvas("front canvas", 3);
  GameObject* back_canvas = make_canvas("back canvas", 1);
  auto* front = make_element(front_canvas, "front", {0, 0}, {100, 100})->add_component<RecordingHandler>();
  auto* back = make_element(back_canvas, "back", {0, 0}, {100, 100})->add_component<RecordingHandler>();
  auto* base = make_element(canvas_object, "base", {0, 0}, {100, 100})->add_component<RecordingHandler>();
  press(at({0, 0}));
  lift();
  EXPECT_EQ(front->calls.size(), 2u);
  EXPECT_TRUE(back->calls.empty());
  EXPECT_TRUE(base->calls.empty());

  // A disabled canvas drops out of the search together with its elements, which leaves the press
  // to the next highest order.
  front_canvas->get_component<Canvas>()->set_enabled(false);
  press(at({0, 0}));
  lift();
  EXPECT_EQ(back->calls.size(), 2u);
  EXPECT_EQ(front->calls.size(), 2u);
}

TEST_F(PointerEventsTest, FingersAreTrackedApart) {
  auto* left = make_element(canvas_object, "left", {-200, 0}, {100, 100})->add_component<RecordingHandler>();
  auto* right = make_element(canvas_object, "right", {200, 0}, {100, 100})->add_component<RecordingHandler>();
  touches().press(0, at({-200, 0}));
  touches().press(1, at({200, 0}));
  // Both presses arrive in the same frame, so each finger needs its own record of what it pressed.
  step();
  drag(at({-190, 0}), 1);  // finger 1 drags its own element, wherever it goes
  lift(0);
  lift(1);
  // Finger 1 ended at (-190, 0), over this element, which still hears nothing of it.
  EXPECT_EQ(left->calls, (std::vector<std::string>{"down@160,640", "up@160,640"}));
  EXPECT_EQ(right->calls, (std::vector<std::string>{"down@560,640", "drag@170,640", "up@170,640"}));
  EXPECT_EQ(right->last.pointer_id, 1);
}

TEST_F(PointerEventsTest, CameraCanvasPressCarriesItsCamera) {
  GameObject* cam_object = world.create_object("camera");
  Camera* cam = cam_object->add_component<Camera>();
  canvas()->render_mode = CanvasRenderMode::ScreenSpaceCamera;
  canvas()->camera = cam;
  canvas()->plane_distance = 20;
  GameObject* o = make_element(canvas_object, "target", {100, 100}, {80, 80});
  auto* h = o->add_component<RecordingHandler>();

  press(at({130, 70}));
  EXPECT_EQ(h->calls.size(), 1u);
  EXPECT_EQ(h->last.press_camera, cam);
  Vec2 local;
  // The handler can map the event back with only what it carries: 130 - 100 = 30 and 70 - 100 =
  // -30 from the element's centre. The way through the camera costs some precision, hence the
  // tolerance below.
  ASSERT_TRUE(screen_point_to_local_point_in_rectangle(*o->get_component<RectElement>(), h->last.position,
                                                       h->last.press_camera, local));
  EXPECT_NEAR(local.x, 30, 1e-2);
  EXPECT_NEAR(local.y, -30, 1e-2);
  lift();
  press(at({200, 200}));  // beside it
  // The element reaches to 140 on both axes, so this press adds nothing to the earlier down and
  // up.
  EXPECT_EQ(h->calls.size(), 2u);
}

TEST_F(PointerEventsTest, AnElementMovedUnderANewTouchInAPhysicsStepTakesIt) {
  // The pad covers x 310 .. 410 and y 190 .. 290 at first, far from the touch at 600,1100. It is
  // hit only because the physics step moves it before the frame looks for the pressed element; the
  // other order would lose the press.
  GameObject* o = make_element(canvas_object, "pad", {0, -400}, {100, 100});
  auto* pad = o->add_component<FloatingPad>();
  touches().press(0, {600, 1100});
  world.step(world.time().fixed_delta_time);  // one physics step in this frame
  EXPECT_EQ(pad->calls, (std::vector<std::string>{"down@600,1100"}));
  EXPECT_EQ(o->get_component<RectElement>()->anchored_position(), Vec2(240, 460));
}

TEST_F(PointerEventsTest, ReleaseGoesToAHandlerOnlyWhileItIsActive) {
  GameObject* o = make_element(canvas_object, "target", {0, 0}, {100, 100});
  auto* h = o->add_component<RecordingHandler>();
  press(at({0, 0}));
  o->set_active(false);
  drag(at({5, 5}));
  lift();
  // Neither the drag nor the release reaches the inactive object, and after the lift the finger
  // holds no handler.
  EXPECT_EQ(h->calls, (std::vector<std::string>{"down@360,640"}));
  EXPECT_EQ(events().pressed_handler(0), nullptr);
}

// On its first drag, adds a recording handler to its own object.
class AddsAHandler : public RecordingHandler {
  DM_COMPONENT(AddsAHandler)
 public:
  RecordingHandler* added = nullptr;
  void on_drag(const PointerEvent& e) override {
    RecordingHandler::on_drag(e);
    // This grows the object's handlers while the drag is still being delivered to them, so the
    // delivery has to cope with a set that changes under it. The null check makes it happen once.
    if (!added) added = game_object().add_component<RecordingHandler>();
  }
};

// The handlers of a dragged object are kept between drags: every drag still
// reaches exactly the live handlers on it, as the components come and go.
TEST_F(PointerEventsTest, EveryDragReachesTheHandlersThePressedObjectHasThen) {
  GameObject* pad = make_element(canvas_object, "pad", {0, 0}, {400, 400});
  auto* first = pad->add_component<AddsAHandler>();
  auto* second = pad->add_component<RecordingHandler>();
  press(at({0, 0}));
  drag(at({20, 0}));  // the first adds a handler, which hears this drag too
  ASSERT_NE(first->added, nullptr);
  EXPECT_EQ(first->added->calls, (std::vector<std::string>{"drag@380,640"}));
  second->set_enabled(false);
  drag(at({40, 0}));
  second->set_enabled(true);
  // The added pointer stays non-null afterwards, so no further handler is created, but it must not
  // be read from here on.
  world.destroy(first->added);
  drag(at({60, 0}));
  auto* late = pad->add_component<RecordingHandler>();
  drag(at({80, 0}));
  lift();
  EXPECT_EQ(first->calls, (std::vector<std::string>{"down@360,640", "drag@380,640", "drag@400,640", "drag@420,640",
                                                      "drag@440,640", "up@440,640"}));
  // Only the drag at 400 is missing, sent while this handler was disabled.
  EXPECT_EQ(second->calls, (std::vector<std::string>{"down@360,640", "drag@380,640", "drag@420,640", "drag@440,640",
                                                       "up@440,640"}));
  // It gets the release without having had a down, since the receivers are those on the object at
  // each event.
  EXPECT_EQ(late->calls, (std::vector<std::string>{"drag@440,640", "up@440,640"}));
}

}  // namespace
}  // namespace platform::testing
