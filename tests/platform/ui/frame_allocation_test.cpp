#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_fixture.h"
#include "support/alloc_counter.h"


using test_support::CountAllocations;
using test_support::g_allocations;
using test_support::g_counting;

namespace platform::testing {
namespace {

using FrameAllocationTest = UiTest;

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
    Screen::set_size(720, 1280);
    step();
    list.build(world);
  };
  play();  // warm up
  g_allocations = 0;
  g_counting = true;
  play();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

}  // namespace
}  // namespace platform::testing
