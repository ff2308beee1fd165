#pragma once
// Turns this frame's touches into pointer events on interface elements,
// after the physics steps and frame updates: a component that moves an
// element under a new touch in its frame update (a floating stick) has it
// under the finger when the press is tested, and a handler's reply to a press
// is not overwritten by its own frame update until the next frame. A touch that begins goes to the
// topmost element under it that is a raycast target on an active object and
// shows something or handles pointers; the press goes to the first pointer
// handler on that element or its parents. Nothing underneath gets it. The
// handler keeps every drag and the release of that touch, even when the
// touch leaves it (unless it passes a drag up to a scroll view around it; see
// pointer_handler.h). Elements inside a clipping scroll view are hit only
// within its viewport. Layout groups place their children in the layout pass. Also keeps the layout current: before the events and
// again at the end of the frame, for the drawer; a canvas is laid out again
// only when something the layout reads has changed since the last look (see
// LayoutMark). The touches themselves
// advance at the start of the frame, so physics steps and updates see them.
#include <array>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/touches.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;
class RectElement;

class PointerEvents : public System {
 public:
  static constexpr size_t kMaxPointers = Touches::kMaxTouches;

  // Screen pixels a pointer moves from its press before a drag begins.
  float drag_threshold = 10;

  PointerEvents() {
    canvases_.reserve(16);
    hit_canvases_.reserve(16);
    canvas_rects_.reserve(16);
    canvas_marks_.reserve(16);
    canvas_sorts_.reserve(16);
    canvas_chains_.reserve(16);
    marks_.reserve(256);
    finds_.reserve(256);
    group_marks_.reserve(32);
  }

  // Makes the World's touches and pointer events (touches first).
  static PointerEvents& install(World& world);

  // The topmost element under a screen point, or null; its canvas in `canvas`.
  RectElement* hit_test(World& world, Vec2 screen_point, Canvas** canvas = nullptr);
  // The handler holding a pointer, or null.
  Component* pressed_handler(int pointer_id) const;
  // Places every canvas and element for the current screen: canvases whose
  // layout inputs are as they were at the last call are left as they are.
  void layout(World& world);
  // Lays out every canvas, changed or not.
  void layout_all(World& world);
  // Canvases laid out by the calls so far (for benchmarks and tests).
  uint64_t canvas_layouts() const { return canvas_layouts_; }
  // Looks that took the marks of every object, because something changed.
  uint64_t marked_looks() const { return marked_looks_; }

  void after_update(World& world) override;
  void end_frame(World& world) override { layout(world); }

 private:
  // The components of one object that are pointer handlers, by index, as
  // found while the World's component serial was `serial`.
  struct HandlerList {
    static constexpr size_t kMax = 8;
    uint64_t serial = 0;
    Handle object;
    size_t count = 0;  // components on the object then
    size_t n = 0;
    std::array<uint8_t, kMax> index{};
    std::array<PointerHandler*, kMax> handler{};
  };
  struct Press {
    bool active = false;
    int pointer_id = 0;
    Ref<Component> handler;  // the first handler on the pressed object
    Ref<Camera> camera;
    Vec2 press_position;
    bool dragging = false;
    HandlerList drags;  // the holder's handlers, for the drags that follow
  };
  // What one object under a canvas gives the layout, as the pass reads it:
  // its place in the tree, its element's rectangle settings, its group's
  // settings (kept apart in group_marks_, as few objects have a group), and
  // for a group's children their position (the group moves them back). The pass is a function of these alone, so when every mark
  // of a canvas is as it was, a new pass would change nothing.
  struct LayoutMark {
    Handle object, element, group;
    uint32_t flags = 0;  // depth in the canvas, and the bits below
    Vec2 anchor_min, anchor_max, size_delta, pivot;
    Vec3 position;
    bool operator==(const LayoutMark&) const = default;
  };
  struct CanvasMark {
    Handle canvas;
    Rect rect;
    size_t begin = 0, count = 0, group_begin = 0;
    bool operator==(const CanvasMark&) const = default;
  };
  // The components of an object the marks read, found once and kept by
  // mark slot.
  struct Finds {
    uint64_t serial = 0;
    Handle object;
    const Canvas* canvas = nullptr;
    const RectElement* element = nullptr;
    const LayoutGroup* group = nullptr;
  };
  const Finds& finds_of(const GameObject& o, size_t at);
  // Marks the objects from `o` down into marks_ from marks_at_; true when
  // any differs from what was there.
  bool mark_below(GameObject& o, uint32_t depth, bool in_group);
  // The canvases and their areas are those of the last marks.
  bool same_canvases() const;
  bool put_mark(const LayoutMark& m);
  bool put_group_mark(const LayoutGroup::Settings& s);
  // Nothing the last look read has changed since (see layout()).
  bool quiet_since_look(const World& world) const;
  void note_look(const World& world, uint64_t looked_at);
  void dispatch(World& world, const Touch& touch);
  template <class F>
  static void each_kept_handler(GameObject& o, HandlerList& list, F&& f);
  Press* find_press(int pointer_id);

  std::array<Press, kMaxPointers> presses_{};
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> hit_canvases_;
  KeptCanvases kept_canvases_;
  std::vector<Rect> canvas_rects_;  // by canvas, as this look's refresh found them
  std::vector<LayoutMark> marks_;
  std::vector<Finds> finds_;  // by mark slot
  std::vector<LayoutGroup::Settings> group_marks_;
  size_t group_marks_at_ = 0;
  std::vector<CanvasMark> canvas_marks_;
  size_t marks_at_ = 0;
  uint64_t looked_at_ = 0;  // LayoutChanges::count() when the marks were taken
  // What the canvas list of the last look followed from: the count before
  // its pass, the World's components and scene, and each canvas's order.
  struct Look {
    const World* world = nullptr;
    uint64_t layout = 0, serial = 0;
    int scene = -1;
  };
  Look look_;
  std::vector<int> canvas_sorts_;        // by canvas
  std::vector<uint64_t> canvas_chains_;  // by canvas: its chain mark after the refresh; 0 for a camera's
  Touches* touches_ = nullptr;           // the World's, once found
  uint64_t canvas_layouts_ = 0;
  uint64_t marked_looks_ = 0;
};

}  // namespace platform
