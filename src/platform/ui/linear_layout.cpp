/*
 * Lays out children in a row or a column with the same code, where axis_ picks x or y and 1 -
 * axis_ is the direction across. content_size() finds the length the group needs from its
 * children, and place() gives each child its cell. Both count one gap fewer than there are
 * children.
 */
#include "platform/ui/linear_layout.h"

#include "platform/ui/rect_element.h"

namespace platform {

namespace {
float& along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void LinearLayout::reflect(Fields& f) {
  LayoutGroup::reflect(f);
  f("spacing", spacing, FieldRange{-1e4, 1e4});
  f("control_child_width", control_child_width);
  f("control_child_height", control_child_height);
}

// The layout pass compares these values with those of its last look, so a setting that place()
// reads must be here for its change to be noticed.
void LinearLayout::settings(Settings& out) const {
  LayoutGroup::settings(out);
  out[6] = spacing;
  out[7] = control_child_width ? 1.0f : 0.0f;
  out[8] = control_child_height ? 1.0f : 0.0f;
}

void LinearLayout::fitted(bool& width, bool& height) const {
  width = axis_ == 0;
  height = axis_ == 1;
}

Vec2 LinearLayout::content_size(Vec2 own) const {
  // Only the length along the axis is fitted; a controlled length has
  // nothing to fit to.
  float length = 0;
  int n = 0;
  each_child([&](RectElement& c) {
    length += along(c.size_delta, axis_);
    ++n;
  });
  if (n > 1) length += spacing * static_cast<float>(n - 1);
  const float pad = axis_ == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  if (!controls(axis_)) along(own, axis_) = length + pad;
  return own;
}

void LinearLayout::place(const Rect& own, const Rect& inner) {
  const int n = child_count();
  if (n == 0) return;
  const int across = 1 - axis_;
  const Vec2 inner_size = inner.size();
  const float gaps = spacing * static_cast<float>(n - 1);
  // With an inner length of 320, spacing 10 and 3 children, each share is (320 - 20) / 3 = 100.
  const float shared = (along(inner_size, axis_) - gaps) / static_cast<float>(n);

  float total = gaps;
  if (controls(axis_))
    total += shared * static_cast<float>(n);
  else
    each_child([&](RectElement& c) { total += along(c.size_delta, axis_); });

  const Vec2 a = alignment_fraction();
  // Along x the block starts at the left; along y at the top and goes down.
  const float slack = along(inner_size, axis_) - total;
  // For a column, a.y = 1 starts at the top edge and a.y = 0 starts the whole slack lower, so the
  // block ends at the bottom.
  float cursor = axis_ == 0 ? inner.x + slack * a.x : inner.y + inner.height - slack * (1 - a.y);
  each_child([&](RectElement& c) {
    Vec2 size = c.size_delta;
    if (controls(axis_)) along(size, axis_) = shared;
    if (controls(across)) along(size, across) = along(inner_size, across);
    Rect cell{0, 0, size.x, size.y};
    if (axis_ == 0) {
      cell.x = cursor;
      cell.y = inner.y + (inner.height - size.y) * a.y;
      cursor += size.x + spacing;
    } else {
      cell.x = inner.x + (inner.width - size.x) * a.x;
      cell.y = cursor - size.y;
      cursor -= size.y + spacing;
    }
    put(c, own, cell);
  });
}

}  // namespace platform
