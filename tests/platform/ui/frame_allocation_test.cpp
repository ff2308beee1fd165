/*
 * Checks that interface frames stop allocating memory once their storage has grown to size. Each
 * test builds a scene, wraps a stretch of input, frames and drawing in a lambda named play, and
 * runs it twice, counting the second run. Checks on clicks, slider value and scroll position then
 * prove that the input really did something, as a scene that ignored it could pass with a count of
 * zero.
 */
#include <gtest/gtest.h>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_fixture.h"
#include "support/alloc_counter.h"


using test_support::CountAllocations;

namespace platform::testing {
namespace {

using FrameAllocationTest = UiTest;

// Allocations of a second run of `play` (the first warms up).
template <class F>
long allocations_when_warm(F& play) {
  // Buffers grow here, before counting starts. Whatever play uses must outlive both runs, which is
  // why the draw lists are declared outside the lambdas.
  play();
  CountAllocations counting;
  play();
  return counting.count();
}

TEST_F(FrameAllocationTest, WarmInterfaceFramesDoNotAllocate) {
  int clicks = 0;
  GameObject* b = make_element(canvas_object, "button", {0, 300}, {200, 100});
  b->add_component<Button>()->add_listener([&] { ++clicks; });
  GameObject* s = make_element(canvas_object, "slider", {0, -300}, {200, 20});
  auto* slider = s->add_component<Slider>();
  GameObject* panel = make_element(canvas_object, "panel", {0, 0}, {300, 300});
  for (int i = 0; i < 5; ++i) make_element(panel, "row", {0, -100.0f + 50 * i}, {280, 40});
  UiDrawList list;

  auto play = [&] {
    press(at({0, 300}));
    drag(at({10, 310}));
    lift();
    press(at({-50, -300}));
    drag(at({50, -300}));
    step();
    lift();
    Screen::set_size(1280, 720);
    step();
    // Each resize makes the frame lay out anew. Ending on 720 by 1280 lets a second run find the
    // screen as the first left it.
    Screen::set_size(720, 1280);
    step();
    list.build(world);
  };
  EXPECT_EQ(allocations_when_warm(play), 0);
  // One click for each run of play, the warm-up included.
  EXPECT_EQ(clicks, 2);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(FrameAllocationTest, WarmScrollingLayoutAndAnimationFramesDoNotAllocate) {
  // A scroll view onto a row of buttons, a grid beside it, and a pulsing animator.
  GameObject* view_object = make_element(canvas_object, "view", {0, 200}, {400, 150});
  auto* view = view_object->add_component<ScrollView>();
  GameObject* row = make_element(view_object, "row", {0, 0}, {100, 150}, false);
  auto* row_layout = row->add_component<HorizontalLayout>();
  row_layout->spacing = 10;
  // Twelve buttons of 100 and eleven gaps of 10 make the row 1310 wide against a view of 400,
  // which leaves room to scroll.
  row_layout->fit_content = true;
  int clicks = 0;
  for (int i = 0; i < 12; ++i) make_element(row, "level", {0, 0}, {100, 100})->add_component<Button>()->add_listener([&] { ++clicks; });
  view->content = row->get_component<RectElement>();
  GameObject* grid = make_element(canvas_object, "grid", {0, -300}, {400, 300}, false);
  grid->add_component<GridLayout>()->cell_size = {90, 90};
  for (int i = 0; i < 8; ++i) make_element(grid, "cell", {0, 0}, {10, 10});
  auto* anim = grid->add_component<Animator>();
  AnimationClip pulse;
  pulse.name = "pulse";
  pulse.loop = true;
  AnimationTrack scale;
  scale.property = AnimatedProperty::Scale;
  scale.keys = {{0, 1}, {0.5f, 1.2f}, {1, 1}};
  pulse.tracks.push_back(scale);
  anim->clips.push_back(pulse);
  anim->play("pulse");
  UiDrawList list;

  auto play = [&] {
    press(at({0, 200}));
    // Four moves of 20 to the left pull the row along and leave it with speed for the frames after
    // the lift.
    for (int i = 1; i <= 4; ++i) drag(at({-20.0f * i, 200}));
    lift();
    for (int i = 0; i < 10; ++i) step();  // gliding
    press(at({0, 200}));
    lift();
    list.build(world);
  };
  EXPECT_EQ(allocations_when_warm(play), 0);
  // Where the row has glided to decides what the last tap hits, so the exact number of clicks is
  // left open.
  EXPECT_GT(clicks, 0);
  EXPECT_GT(view->normalized_position().x, 0);
}

}  // namespace
}  // namespace platform::testing
