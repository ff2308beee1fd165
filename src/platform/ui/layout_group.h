#pragma once
// Base of the layout groups (HorizontalLayout, VerticalLayout, GridLayout):
// in every layout pass a group places its children — the elements on its
// active child objects — inside its own rectangle less the padding. A placed
// child is anchored at the group's top left corner and keeps its pivot; its
// size is its own (size_delta) unless the group controls it. With
// fit_content the group first sizes itself along the axis its children grow
// (the content of a scroll view that grows with its row). The frame's layout
// calls fit and arrange; layout() does both at once for code that reads
// positions before the next frame.
#include <array>

#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace platform {

class RectElement;

// Where the block of children sits in the group when it does not fill it.
enum class LayoutAlignment : int {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// The settings of a group are Watched: the frame's layout runs again only
// after one of them changes.
struct LayoutPadding {
  Watched<float> left = 0, right = 0, top = 0, bottom = 0;
  void reflect(Fields& f);
};

class LayoutGroup : public Component {
 public:
  LayoutPadding padding;
  Watched<LayoutAlignment> child_alignment = LayoutAlignment::UpperLeft;
  Watched<bool> fit_content = false;

  // Sizes the group's element for its children (fit_content only).
  void fit(RectElement& self);
  // The same for the groups among its children (and theirs), innermost first.
  void fit_child_groups();
  // Places the children in the group's rectangle (own local space).
  void arrange(const Rect& own);
  // Both, now, for the group's current rectangle.
  void layout();

  void reflect(Fields& f) override;

  // Every setting that changes where children go, as numbers: the frame's
  // layout compares them to find out whether the group needs a pass.
  using Settings = std::array<float, 12>;
  virtual void settings(Settings& out) const;

 protected:
  // Own size that holds the children, given the current own size; fit
  // takes from it only the axes fitted() names.
  virtual Vec2 content_size(Vec2 own) const = 0;
  virtual void fitted(bool& width, bool& height) const = 0;
  virtual void place(const Rect& own, const Rect& inner) = 0;

  // Alignment as fractions: x 0 left .. 1 right, y 0 bottom .. 1 top.
  Vec2 alignment_fraction() const;
  Rect inner_rect(const Rect& own) const;
  // Calls f(RectElement&) for every child that is laid out, first anchoring
  // it at the group's top left corner (keeping its size).
  template <class F>
  void each_child(F&& f) const;
  int child_count() const;
  static RectElement* laid_out(const GameObject& child);
  static void anchor_top_left(RectElement& child);
  // Puts a child's rectangle on `cell` (group local space).
  static void put(RectElement& child, const Rect& own, const Rect& cell);
};

template <class F>
void LayoutGroup::each_child(F&& f) const {
  for (GameObject* child : game_object().children())
    if (RectElement* e = laid_out(*child)) {
      anchor_top_left(*e);
      f(*e);
    }
}

}  // namespace platform
