/*
 * Checks that PointerBindings turns touches on its panel into calls of the bound methods. The
 * fixture's notes component collects the argument of each call, so a test presses, drags and
 * lifts, then compares the order of the strings; clearing them separates two gestures in one test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/pointer_bindings.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using Calls = std::vector<std::string>;

class PointerBindingsTest : public UiTest {
 protected:
  PointerBindingsTest() {
    notes_object = world.create_object("notes");
    notes = notes_object->add_component<Notes>();
    panel = make_element(canvas_object, "panel", {0, 0}, {400, 400});
    bindings = panel->add_component<PointerBindings>();
  }
  // Not done by the constructor, because drag bindings change who keeps a press, and one test has
  // to start without them.
  void bind_all() {
    bindings->pointer_down.push_back(binding_to(notes_object, "note", "down"));
    bindings->begin_drag.push_back(binding_to(notes_object, "note", "begin"));
    bindings->drag.push_back(binding_to(notes_object, "note", "drag"));
    bindings->pointer_up.push_back(binding_to(notes_object, "note", "up"));
  }

  GameObject* notes_object = nullptr;
  Notes* notes = nullptr;
  GameObject* panel = nullptr;
  PointerBindings* bindings = nullptr;
};

TEST_F(PointerBindingsTest, EachEventCallsItsList) {
  bind_all();
  press(at({0, 0}));
  lift();
  EXPECT_EQ(notes->calls, (Calls{"down", "up"})) << "a tap is no drag";

  notes->calls.clear();
  press(at({0, 0}));
  drag(at({5, 0}));   // short of the threshold: a drag, not yet a drag start
  drag(at({40, 0}));
  drag(at({80, 0}));
  lift();
  EXPECT_EQ(notes->calls, (Calls{"down", "drag", "begin", "drag", "drag", "up"}));
}

TEST_F(PointerBindingsTest, DragBindingsTakeTheDragFromAButtonBelow) {
  GameObject* b = make_element(panel, "button", {0, 0}, {100, 100});
  auto* button = b->add_component<Button>();
  button->on_click.push_back(binding_to(notes_object, "note", "click"));
  bindings->pointer_down.push_back(binding_to(notes_object, "note", "down"));
  bindings->pointer_up.push_back(binding_to(notes_object, "note", "up"));

  // Without drag bindings the panel lets the button keep its press.
  press(at({0, 0}));
  // Both drag points lie within the button's 50 units to each side of the centre, so the release
  // is a click as long as the button still owns the press.
  drag(at({30, 0}));
  drag(at({0, 0}));
  lift();
  EXPECT_EQ(notes->calls, (Calls{"click"}));

  notes->calls.clear();
  // One drag binding is enough: at 30 the panel takes over the pointer, so the button gets no
  // click and the panel gets the up.
  bindings->begin_drag.push_back(binding_to(notes_object, "note", "begin"));
  press(at({0, 0}));
  drag(at({30, 0}));
  drag(at({0, 0}));
  lift();
  EXPECT_EQ(notes->calls, (Calls{"begin", "up"})) << "the panel never saw the press begin";
}

TEST_F(PointerBindingsTest, EveryHandlerOnThePressedObjectHearsTheEvents) {
  bind_all();
  auto* recorder = panel->add_component<RecordingHandler>();
  press(at({0, 0}));
  drag(at({50, 0}));
  lift();
  // A single move of 50 passes the threshold, so the start and the first drag come from the same
  // event.
  EXPECT_EQ(notes->calls, (Calls{"down", "begin", "drag", "up"}));
  EXPECT_EQ(recorder->calls, (Calls{"down@360,640", "drag@410,640", "up@410,640"}));
}

}  // namespace
}  // namespace platform::testing
