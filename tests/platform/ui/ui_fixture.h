#pragma once
// A World with an overlay canvas of one pixel per unit on a 720 x 1280
// screen, helpers to build elements, and a finger that presses, drags and
// lifts one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/touches.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/scene_binding.h"

namespace platform::testing {

// Remembers every pointer call it gets, as "down@x,y", "drag@x,y", "up@x,y".
class RecordingHandler : public Component, public PointerHandler {
  DM_COMPONENT(RecordingHandler)
 public:
  std::vector<std::string> calls;
  PointerEvent last;
  void on_pointer_down(const PointerEvent& e) override { note("down", e); }
  void on_drag(const PointerEvent& e) override { note("drag", e); }
  void on_pointer_up(const PointerEvent& e) override { note("up", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    last = e;
    calls.push_back(std::string(what) + "@" + std::to_string(int(e.position.x)) + "," +
                    std::to_string(int(e.position.y)));
  }
};

// What scene bindings call: note(string) keeps the argument.
class Notes : public Component {
  DM_COMPONENT(Notes)
 public:
  std::vector<std::string> calls;
  void note(const std::string& s) { calls.push_back(s); }
  static void bind(Methods& m) { m("note", &Notes::note); }
};

// A binding of `method` on `target` with a fixed argument.
inline SceneBinding binding_to(GameObject* target, const char* method, Value argument = {}) {
  SceneBinding b;
  b.target = target;
  b.method = method;
  b.argument = std::move(argument);
  return b;
}

inline bool logged(const CaptureSink& log, std::string_view part) {
  for (const auto& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

class UiTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  UiTest() {
    Screen::set_size(720, 1280);
    canvas_object = make_canvas("canvas", 0);
  }
  ~UiTest() override { Screen::reset(); }

  GameObject* make_canvas(const char* name, int sort_order) {
    GameObject* o = world.create_object(name);
    Canvas* c = o->add_component<Canvas>();
    c->scale_mode = CanvasScaleMode::ConstantPixelSize;
    c->sort_order = sort_order;
    o->add_component<RectElement>();
    return o;
  }
  Canvas* canvas() { return canvas_object->get_component<Canvas>(); }

  // A centred element at `centre` (canvas units from the canvas centre), with an image.
  GameObject* make_element(GameObject* parent, const char* name, Vec2 centre, Vec2 size, bool image = true) {
    GameObject* o = world.create_object(name, parent);
    auto* r = o->add_component<RectElement>();
    r->size_delta = size;
    r->set_anchored_position(centre);
    if (image) o->add_component<Image>();
    return o;
  }

  // Screen point of a canvas position (the canvas centre is the screen centre).
  static Vec2 at(Vec2 canvas_point) { return {360 + canvas_point.x, 640 + canvas_point.y}; }

  void step() { world.step(kFrame); }
  void press(Vec2 screen, int id = 0) {
    touches().press(id, screen);
    step();
  }
  void drag(Vec2 screen, int id = 0) {
    touches().move(id, screen);
    step();
  }
  void lift(int id = 0) {
    touches().release(id);
    step();
  }
  Touches& touches() { return Touches::of(world); }
  PointerEvents& events() { return world.system<PointerEvents>(); }

  World world;
  GameObject* canvas_object = nullptr;
};

}  // namespace platform::testing
