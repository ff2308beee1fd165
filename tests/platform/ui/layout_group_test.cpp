/*
 * Checks where layout groups put their children and how large they make themselves. Tests build a
 * group with make_group, set its fields, have it arranged by a frame, a single layout pass or a
 * direct layout() call, and compare the rectangles placed() reads back. The helpers share
 * group_object and children, so a test with several cases empties the list and destroys the old
 * group before building the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/vertical_layout.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

class LayoutGroupTest : public UiTest {
 protected:
  // A 400 x 300 group centred on the canvas, with children of the given sizes.
  template <class G>
  G* make_group(const std::vector<Vec2>& sizes, Vec2 group_size = {400, 300}) {
    group_object = make_element(canvas_object, "group", {0, 0}, group_size, false);
    G* g = group_object->add_component<G>();
    for (Vec2 s : sizes) children.push_back(make_element(group_object, "child", {0, 0}, s));
    return g;
  }
  // A child's rectangle in the group's space, origin at the group's bottom left.
  Rect placed(GameObject* child) {
    RectElement* e = child->get_component<RectElement>();
    Rect own = group_object->get_component<RectElement>()->rect();
    Vec3 p = child->transform().local_position();
    Rect r = e->rect();
    // The local position is the child's pivot seen from the group's pivot, so this holds for
    // direct children only. With centred pivots, a 50 x 40 child at (-165, 100) in a 400 x 300
    // group gives -165 - 25 + 200 = 10 and 100 - 20 + 150 = 230.
    return {p.x + r.x - own.x, p.y + r.y - own.y, r.width, r.height};
  }

  GameObject* group_object = nullptr;
  std::vector<GameObject*> children;
};

TEST_F(LayoutGroupTest, HorizontalRowFollowsPaddingSpacingAndAlignment) {
  struct Case {
    LayoutAlignment alignment;
    float first_x;   // left edge of the first child
    // Each child is aligned by itself, not the row as a block: the inner area's middle is at 145,
    // giving 145 - 20 and 145 - 40.
    float bottoms[2];  // bottom edges of the 40- and 80-high children
  };
  // Inner area: x 10 .. 390 (380 wide), y 20 .. 270 (250 high); the row is
  // 50 + 5 + 100 = 155 wide.
  const Case cases[] = {
      {LayoutAlignment::UpperLeft, 10, {230, 190}},
      {LayoutAlignment::MiddleCenter, 10 + (380 - 155) / 2.0f, {125, 105}},
      {LayoutAlignment::LowerRight, 390 - 155, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    children.clear();
    if (group_object) world.destroy(group_object);
    auto* g = make_group<HorizontalLayout>({{50, 40}, {100, 80}});
    g->padding = {10, 10, 30, 20};
    g->spacing = 5;
    g->child_alignment = c.alignment;
    step();
    EXPECT_EQ(placed(children[0]), (Rect{c.first_x, c.bottoms[0], 50, 40}));
    EXPECT_EQ(placed(children[1]), (Rect{c.first_x + 55, c.bottoms[1], 100, 80}));
  }
}

// Three children share 400 less two gaps: w is 120, the left edges are 0, 140 and 280, and the
// sizes they were made with no longer count.
TEST_F(LayoutGroupTest, ControlledSizesShareTheInnerArea) {
  auto* g = make_group<HorizontalLayout>({{50, 40}, {100, 80}, {10, 10}});
  g->spacing = 20;
  g->control_child_width = true;
  g->control_child_height = true;
  step();
  const float w = (400 - 40) / 3.0f;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(placed(children[i]), (Rect{i * (w + 20), 0, w, 300})) << i;
}

TEST_F(LayoutGroupTest, VerticalColumnGoesDownSkipsInactiveChildrenAndFitsItsHeight) {
  auto* g = make_group<VerticalLayout>({{100, 50}, {100, 70}, {100, 30}});
  g->padding = {0, 0, 10, 10};
  g->spacing = 4;
  g->child_alignment = LayoutAlignment::UpperCenter;
  g->fit_content = true;
  // An inactive child takes up neither height nor a gap; once active again it adds 70 + 4 to the
  // 104.
  children[1]->set_active(false);
  step();
  // 10 + 50 + 4 + 30 + 10
  EXPECT_FLOAT_EQ(group_object->get_component<RectElement>()->size().y, 104);
  EXPECT_EQ(placed(children[0]), (Rect{150, 44, 100, 50}));
  EXPECT_EQ(placed(children[2]), (Rect{150, 10, 100, 30}));

  children[1]->set_active(true);  // the next pass makes room
  step();
  EXPECT_FLOAT_EQ(group_object->get_component<RectElement>()->size().y, 178);
  EXPECT_EQ(placed(children[1]).y, 44);
}

TEST_F(LayoutGroupTest, StretchedChildKeepsItsSizeWhenGrouped) {
  auto* g = make_group<VerticalLayout>({});
  GameObject* c = make_element(group_object, "stretched", {0, 0}, {-100, -200});
  auto* r = c->get_component<RectElement>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  EXPECT_EQ(r->size(), Vec2(300, 100));
  g->layout();  // at once, without a frame
  // Grouping moves the lower anchor to the top edge, so the height no longer draws on the parent's
  // 300 and the old delta of -200 would make it negative. The layout has to rewrite size_delta to
  // keep 100.
  EXPECT_EQ(r->size(), Vec2(300, 100));
  EXPECT_EQ(r->anchor_min, Vec2(0, 1));
  EXPECT_EQ(placed(c), (Rect{0, 200, 300, 100}));
}

// With a count of 0 the group's size sets the line length: three columns take 320 of 380, a fourth
// would need 430. Fitting then changes only the other side, so the width of 400 stays, or the
// height of 300 in the vertical case.
TEST_F(LayoutGroupTest, GridFillsLinesByItsStartAxis) {
  struct Case {
    GridStartAxis axis;
    int count;
    Rect fourth;  // where the fourth of five children lands
    Vec2 fitted;  // the group's size with fit_content
  };
  // Cells 100 x 50, 10 apart, in 400 x 300 less 10 padding all round
  // (380 x 280): three fit in a row, four in a column.
  const Case cases[] = {
      {GridStartAxis::Horizontal, 0, {10, 300 - 10 - 50 - 60, 100, 50}, {400, 10 + 110 + 10}},
      {GridStartAxis::Horizontal, 2, {120, 300 - 10 - 50 - 60, 100, 50}, {230, 10 + 170 + 10}},
      {GridStartAxis::Vertical, 0, {10, 300 - 10 - 50 - 180, 100, 50}, {10 + 210 + 10, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.axis) * 10 + c.count);
    children.clear();
    if (group_object) world.destroy(group_object);
    step();
    auto* g = make_group<GridLayout>({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    g->cell_size = {100, 50};
    g->spacing = {10, 10};
    g->padding = {10, 10, 10, 10};
    g->start_axis = c.axis;
    g->constraint_count = c.count;
    step();
    EXPECT_EQ(placed(children[3]), c.fourth);
    // Switched on only now, because fourth is measured in the 300-high group; in the first case a
    // fitted height of 130 would put its bottom at 10 instead of 180.
    g->fit_content = true;
    step();
    EXPECT_EQ(group_object->get_component<RectElement>()->size(), c.fitted);
  }
}

TEST_F(LayoutGroupTest, NestedFittedGroupsSettleInOnePass) {
  // A column of two stacks of buttons; each stack fits its buttons, the
  // column fits its stacks.
  auto* column = make_group<VerticalLayout>({});
  column->fit_content = true;
  column->spacing = 10;
  std::vector<GameObject*> stacks;
  for (int buttons : {2, 3}) {
    GameObject* stack = make_element(group_object, "stack", {0, 0}, {10, 10}, false);
    auto* v = stack->add_component<VerticalLayout>();
    v->fit_content = true;
    v->control_child_width = true;
    for (int i = 0; i < buttons; ++i) make_element(stack, "button", {0, 0}, {50, 20});
    stacks.push_back(stack);
  }
  // The stacks must be fitted before the column is measured. Taken at the 10 x 10 they were made
  // with, they would give the column 10 + 10 + 10 = 30 instead of 40 + 10 + 60 = 110.
  events().layout(world);  // one pass
  EXPECT_EQ(stacks[0]->get_component<RectElement>()->size(), Vec2(10, 40));
  EXPECT_EQ(stacks[1]->get_component<RectElement>()->size(), Vec2(10, 60));
  EXPECT_FLOAT_EQ(group_object->get_component<RectElement>()->size().y, 110);
  EXPECT_EQ(placed(stacks[1]), (Rect{0, 0, 10, 60}));
  EXPECT_EQ(stacks[1]->children()[2]->get_component<RectElement>()->size(), Vec2(10, 20)) << "as wide as its stack";
}

TEST_F(LayoutGroupTest, AStillLayoutWritesNoTransform) {
  auto* g = make_group<HorizontalLayout>({{50, 40}, {100, 80}});
  g->spacing = 5;
  step();
  // The first frame places the children, so the count is taken after it. Comparing positions would
  // miss a layout that writes the same values again.
  const uint64_t before = children[1]->transform().changes();
  step();
  step();
  EXPECT_EQ(children[1]->transform().changes(), before);
}

}  // namespace
}  // namespace platform::testing
