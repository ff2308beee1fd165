#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/pointer_bindings.h"
#include "platform/ui/scroll_view.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// A 300 x 200 viewport in the middle of the screen (x 210 .. 510, y 540 ..
// 740) onto 900 x 600 of content whose top left corner starts at the
// viewport's.
class ScrollViewTest : public UiTest {
 protected:
  ScrollViewTest() {
    view_object = make_element(canvas_object, "view", {0, 0}, {300, 200});
    view = view_object->add_component<ScrollView>();
    GameObject* c = world.create_object("content", view_object);
    content = c->add_component<RectElement>();
    content->anchor_min = content->anchor_max = content->pivot = {0, 1};
    content->size_delta = {900, 600};
    content->set_anchored_position({0, 0});
    view->content = content;
  }
  // The content's top left corner in the viewport's space.
  Vec2 corner() const {
    Vec3 p = content->game_object().transform().local_position();
    return {p.x, p.y};
  }
  void drag_by(Vec2 from, Vec2 by, int frames) {
    press(from);
    for (int i = 1; i <= frames; ++i) drag(from + by * (static_cast<float>(i) / frames));
  }

  GameObject* view_object = nullptr;
  ScrollView* view = nullptr;
  RectElement* content = nullptr;
};

TEST_F(ScrollViewTest, NormalizedPositionPlacesTheContentBetweenItsEnds) {
  struct Case {
    Vec2 position;
    Vec2 corner;  // 600 of the width and 400 of the height do not fit
  };
  const Case cases[] = {
      {{0, 0}, {-150, 100}},
      {{1, 1}, {-750, 500}},
      {{0.5f, 0.25f}, {-450, 200}},
  };
  for (const Case& c : cases) {
    view->set_normalized_position(c.position);
    EXPECT_EQ(corner(), c.corner);
    EXPECT_EQ(view->normalized_position(), c.position);
  }
  view->set_horizontal_normalized_position(0);
  EXPECT_EQ(view->normalized_position(), Vec2(0, 0.25f));

  // Content that fits reads 0 and goes to its start.
  content->size_delta = {100, 100};
  view->set_normalized_position({1, 1});
  EXPECT_EQ(view->normalized_position(), Vec2(0, 0));
  EXPECT_EQ(corner(), Vec2(-150, 100));
}

TEST_F(ScrollViewTest, DragMovesTheContentAndTheGlideStopsAtTheEnd) {
  view->vertical = false;
  drag_by({360, 640}, {-60, 30}, 3);
  EXPECT_TRUE(view->dragging());
  EXPECT_EQ(corner(), Vec2(-210, 100)) << "only across, by the finger's movement";
  lift();
  EXPECT_LT(view->velocity().x, 0);
  const float after_lift = corner().x;
  step();
  EXPECT_LT(corner().x, after_lift) << "glides on";
  for (int i = 0; i < 120; ++i) step();
  EXPECT_FLOAT_EQ(view->normalized_position().x, 1) << "clamped at the right end";
  EXPECT_EQ(view->velocity(), Vec2(0, 0));

  // Dragging on past the end moves nothing.
  drag_by({360, 640}, {-60, 0}, 3);
  lift();
  EXPECT_FLOAT_EQ(view->normalized_position().x, 1);
}

TEST_F(ScrollViewTest, TheGlideGoesAsFarAtEitherFrameTime) {
  float glides[2];
  int k = 0;
  for (float frame : {1.0f / 60, 0.02f}) {
    view->set_normalized_position({0, 0});
    drag_by({360, 640}, {-20, 0}, 2);
    lift();
    const float released = corner().x;
    for (int i = 0; i < 600 && view->velocity() != Vec2(0, 0); ++i) world.step(frame);
    glides[k++] = released - corner().x;
  }
  EXPECT_GT(glides[0], 100);
  EXPECT_NEAR(glides[1], glides[0], glides[0] * 0.03f);
}

TEST_F(ScrollViewTest, APressOrAStillFingerStopsTheGlide) {
  drag_by({360, 640}, {-30, 0}, 2);
  lift();
  step();
  ASSERT_NE(view->velocity(), Vec2(0, 0));
  press({360, 640});
  const Vec2 held = corner();
  EXPECT_EQ(view->velocity(), Vec2(0, 0));
  step();
  lift();
  step();
  EXPECT_EQ(corner(), held);

  // Dragged, then held still before the release: no glide.
  drag_by({360, 640}, {-30, 0}, 2);
  step();
  step();
  lift();
  const Vec2 released = corner();
  step();
  EXPECT_EQ(corner(), released);

  drag_by({360, 640}, {-30, 0}, 2);
  lift();
  view->stop_movement();
  const Vec2 stopped = corner();
  step();
  EXPECT_EQ(corner(), stopped);
}

TEST_F(ScrollViewTest, GlidesInRealTimeWhileTheGameIsPaused) {
  for (bool unscaled : {true, false}) {
    SCOPED_TRACE(unscaled);
    view->unscaled_time = unscaled;
    view->set_normalized_position({0, 0});
    world.set_time_scale(0);
    drag_by({360, 640}, {-30, 0}, 2);
    lift();
    const Vec2 released = corner();
    step();
    EXPECT_EQ(corner() != released, unscaled);
    view->stop_movement();
    world.set_time_scale(1);
  }
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportCannotBePressed) {
  auto* under = make_element(canvas_object, "under", {0, 0}, {720, 1280}, false)->add_component<RecordingHandler>();
  under->game_object().add_component<Image>();
  // The view last among the canvas's children: drawn over `under`.
  view_object->set_parent(nullptr, true);
  view_object->set_parent(canvas_object, true);
  // A button 100 units right of the viewport, on the content.
  GameObject* b = make_element(&content->game_object(), "far", {0, 0}, {80, 80});
  auto* r = b->get_component<RectElement>();
  r->anchor_min = r->anchor_max = {0, 1};
  r->set_anchored_position({400 + 40, -100});
  int clicks = 0;
  b->add_component<Button>()->add_listener([&] { ++clicks; });
  step();
  press({360 + 250, 640});  // over the button, outside the viewport
  lift();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(under->calls.size(), 2u);

  view->clip_content = false;
  press({360 + 250, 640});
  lift();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ADragBegunOnAButtonScrollsTheViewInsteadOfClicking) {
  GameObject* b = make_element(&content->game_object(), "level", {0, 0}, {100, 100});
  auto* r = b->get_component<RectElement>();
  r->anchor_min = r->anchor_max = {0, 1};
  r->set_anchored_position({150, -100});  // at the viewport's centre
  auto* button = b->add_component<Button>();
  int clicks = 0;
  button->add_listener([&] { ++clicks; });
  // The scene hears of the drag start too (a scroll routine stops on it).
  GameObject* notes_object = world.create_object("notes");
  auto* notes = notes_object->add_component<Notes>();
  auto* bindings = view_object->add_component<PointerBindings>();
  bindings->begin_drag.push_back(binding_to(notes_object, "note", "drag start"));

  press({360, 640});
  lift();
  EXPECT_EQ(clicks, 1) << "a tap clicks";

  press({360, 640});
  EXPECT_TRUE(button->pressed());
  drag({364, 640});  // within the threshold: still the button's
  EXPECT_TRUE(button->pressed());
  drag({330, 640});
  EXPECT_FALSE(button->pressed()) << "the press went to the view";
  EXPECT_TRUE(view->dragging());
  EXPECT_EQ(notes->calls, std::vector<std::string>{"drag start"});
  drag({360, 640});  // back over the button
  lift();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(view->dragging());
  EXPECT_EQ(corner().x, -150 - 34 + 30);
}

}  // namespace
}  // namespace platform::testing
