#pragma once
// The shared part of HorizontalLayout and VerticalLayout: children one after
// another along an axis (left to right, or top to bottom), `spacing` apart.
// A controlled size is shared out: along the axis the children split the
// inner length equally, across it each takes the whole inner breadth.
// Children keep their own size otherwise, and line up across the axis by the
// alignment.
#include "platform/ui/layout_group.h"

namespace platform {

class LinearLayout : public LayoutGroup {
 public:
  Watched<float> spacing = 0;
  Watched<bool> control_child_width = false;
  Watched<bool> control_child_height = false;

  void reflect(Fields& f) override;
  void settings(Settings& out) const override;

 protected:
  explicit LinearLayout(int axis) : axis_(axis) {}
  Vec2 content_size(Vec2 own) const override;
  void fitted(bool& width, bool& height) const override;
  void place(const Rect& own, const Rect& inner) override;

 private:
  bool controls(int axis) const { return axis == 0 ? control_child_width : control_child_height; }
  int axis_;  // 0: x, 1: y
};

}  // namespace platform
