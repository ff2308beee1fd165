#pragma once
// A viewport onto a larger content element. The scroll view's own element is
// the viewport; `content` is an element on a child object, moved inside it.
// With clip_content nothing of the content is drawn outside the viewport
// (the drawer clips by a scissor rectangle) and no press outside it reaches
// the content. A drag moves the content along the enabled axes, also a drag
// begun on a button in the content: the button's press is then cancelled.
// When the drag lets go the content glides on and slows down (inertia);
// a new drag, a press on the view or stop_movement() stops it. Clamped
// movement keeps the content covering the viewport; code may still place
// the content anywhere.
//
// The normalized position reads and sets where the content stands: x is 0
// with the content's left edge at the viewport's left edge and 1 with its
// right edge at the viewport's right edge; y is 0 with the content's top at
// the viewport's top and 1 with its bottom at the viewport's bottom. Content
// no larger than the viewport reads 0 and is set to its start.
#include "platform/core/object.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect.h"

namespace platform {

class RectElement;

enum class ScrollMovement : int { Unrestricted = 0, Clamped = 1 };

class ScrollView : public Component, public PointerHandler {
  DM_COMPONENT(ScrollView)
 public:
  Ref<RectElement> content;
  bool horizontal = true;
  bool vertical = true;
  bool clip_content = true;
  ScrollMovement movement = ScrollMovement::Clamped;
  bool inertia = true;
  float deceleration_rate = 0.135f;  // share of the glide speed left after a second
  bool unscaled_time = true;         // glides on while the game is paused

  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 position);
  float horizontal_normalized_position() const { return normalized_position().x; }
  void set_horizontal_normalized_position(float x);
  float vertical_normalized_position() const { return normalized_position().y; }
  void set_vertical_normalized_position(float y);

  // Content units per second.
  Vec2 velocity() const { return velocity_; }
  void stop_movement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // Moves the content by `delta` viewport units along the enabled axes,
  // clamped when asked.
  // Returns how far it moved.
  Vec2 scroll_by(Vec2 delta);

  void on_pointer_down(const PointerEvent& e) override;
  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  bool takes_drag() const override { return true; }

  void update() override;
  void on_disable() override;
  void reflect(Fields& f) override;
  static void bind(Methods& m);

 private:
  float seconds() const;
  Vec2 move_content(Vec2 delta, bool& ended_x, bool& ended_y);

  Vec2 velocity_;
  bool dragging_ = false;
  bool moved_ = false;  // dragged since the last update
};

// The viewport element of a clipping scroll view on `o`, or null.
const RectElement* clipping_viewport(const GameObject& o);

}  // namespace platform
