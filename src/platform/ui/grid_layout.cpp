/*
 * Turns a child count and a rectangle into a grid of equal cells. Measuring and placing both go
 * through grid_shape, which takes the line length from cells_per_line, so the size reported to fit
 * and the cells handed to put agree on columns and rows.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_element.h"

namespace platform {

int GridLayout::cells_per_line(Vec2 inner) const {
  if (constraint_count > 0) return constraint_count;
  const bool rows = start_axis == GridStartAxis::Horizontal;
  const float room = rows ? inner.x : inner.y;
  const float step = (rows ? cell_size.get().x + spacing.get().x : cell_size.get().y + spacing.get().y);
  // Spacing may be negative and cancel the cell size; this avoids dividing by zero or getting a
  // negative count.
  if (step <= 0) return 1;
  // The last cell needs no spacing after it.
  float fits = std::floor((room + (rows ? spacing.get().x : spacing.get().y)) / step + 1e-4f);
  // Room 320 with cells of 100 and spacing 10 gives (320 + 10) / 110 = 3 cells. The small addition
  // keeps an exact fit from rounding down to one cell fewer.
  return std::max(1, static_cast<int>(fits));
}

void GridLayout::grid_shape(int n, Vec2 inner, int& columns, int& rows) const {
  const int per_line = cells_per_line(inner);
  // Division rounded up: 7 children at 3 per line make (7 + 2) / 3 = 3 lines.
  const int lines = n == 0 ? 0 : (n + per_line - 1) / per_line;
  // A single short line counts only the cells it uses, so alignment works on the real block.
  const int along = std::min(n, per_line);
  if (start_axis == GridStartAxis::Horizontal) {
    columns = along;
    rows = lines;
  } else {
    columns = lines;
    rows = along;
  }
}

// Without a fixed count, the size along the start axis decides how many cells fit, so it must stay
// an input and is not fitted.
void GridLayout::fitted(bool& width, bool& height) const {
  const bool fixed = constraint_count > 0;
  width = start_axis == GridStartAxis::Vertical || fixed;
  height = start_axis == GridStartAxis::Horizontal || fixed;
}

Vec2 GridLayout::content_size(Vec2 own) const {
  Vec2 inner{own.x - padding.left - padding.right, own.y - padding.top - padding.bottom};
  int columns = 0, rows = 0;
  grid_shape(child_count(), inner, columns, rows);
  auto span = [](int cells, float cell, float gap) {
    return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f;
  };
  return {span(columns, cell_size.get().x, spacing.get().x) + padding.left + padding.right,
          span(rows, cell_size.get().y, spacing.get().y) + padding.top + padding.bottom};
}

void GridLayout::place(const Rect& own, const Rect& inner) {
  const int n = child_count();
  if (n == 0) return;
  int columns = 0, rows = 0;
  grid_shape(n, inner.size(), columns, rows);
  const float block_w = columns * cell_size.get().x + (columns - 1) * spacing.get().x;
  const float block_h = rows * cell_size.get().y + (rows - 1) * spacing.get().y;
  const Vec2 a = alignment_fraction();
  const float left = inner.x + (inner.width - block_w) * a.x;
  // The free height above the block is the share 1 - a.y: with 300 inside, a block of 200 and a.y
  // 0.5, the block starts 50 below the top.
  const float top = inner.y + inner.height - (inner.height - block_h) * (1 - a.y);
  // Not zero, since an empty group has already returned.
  const int per_line = start_axis == GridStartAxis::Horizontal ? columns : rows;
  int i = 0;
  each_child([&](RectElement& c) {
    const int line = i / per_line, slot = i % per_line;
    const int column = start_axis == GridStartAxis::Horizontal ? slot : line;
    const int row = start_axis == GridStartAxis::Horizontal ? line : slot;
    // y grows upwards while rows go down, so a cell's lower edge lies one cell height below its
    // row's top.
    const Rect cell{left + column * (cell_size.get().x + spacing.get().x), top - row * (cell_size.get().y + spacing.get().y) - cell_size.get().y,
                    cell_size.get().x, cell_size.get().y};
    put(c, own, cell);
    ++i;
  });
}

void GridLayout::settings(Settings& out) const {
  // The base must run first: it assigns the whole array and would wipe slots 6 to 11 if called
  // later.
  LayoutGroup::settings(out);
  out[6] = cell_size.get().x;
  out[7] = cell_size.get().y;
  out[8] = spacing.get().x;
  out[9] = spacing.get().y;
  out[10] = static_cast<float>(start_axis.get());
  out[11] = static_cast<float>(constraint_count);
}

void GridLayout::reflect(Fields& f) {
  LayoutGroup::reflect(f);
  f("cell_size", cell_size, FieldRange{0, 1e5});
  f("spacing", spacing, FieldRange{-1e4, 1e4});
  f("start_axis", start_axis);
  f("constraint_count", constraint_count, FieldRange{0, 1000});
}

}  // namespace platform
