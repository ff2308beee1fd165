#pragma once
// Places its children in cells of one size, `spacing` apart: along the start
// axis first (rows left to right, or columns top to bottom), then the next
// line. `constraint_count` fixes how many cells a line holds; 0 fits as many
// as the inner rectangle allows (at least one). With fit_content the group
// grows across the start axis to hold every line (and along it too when
// the count is fixed).
#include "platform/ui/layout_group.h"

namespace platform {

enum class GridStartAxis : int { Horizontal = 0, Vertical = 1 };

class GridLayout : public LayoutGroup {
  DM_COMPONENT(GridLayout)
 public:
  Watched<Vec2> cell_size{{100, 100}};
  Watched<Vec2> spacing;
  Watched<GridStartAxis> start_axis = GridStartAxis::Horizontal;
  Watched<int> constraint_count = 0;

  // Cells per line for an inner rectangle of this size.
  int cells_per_line(Vec2 inner_size) const;

  void reflect(Fields& f) override;
  void settings(Settings& out) const override;

 protected:
  Vec2 content_size(Vec2 own) const override;
  void fitted(bool& width, bool& height) const override;
  void place(const Rect& own, const Rect& inner) override;

 private:
  // Columns and rows that n children take.
  void grid_shape(int n, Vec2 inner_size, int& columns, int& rows) const;
};

}  // namespace platform
