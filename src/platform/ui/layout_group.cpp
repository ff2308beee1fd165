/*
 * Runs the sizing and placing steps shared by the layout groups, while derived classes supply the
 * measuring (content_size, fitted) and the placing (place). Sizes settle from the innermost group
 * outwards, and positions follow, because a group can only place children whose sizes are final.
 * Counting and visiting children share one test, laid_out, so the two agree.
 */
#include "platform/ui/layout_group.h"

#include "platform/ui/rect_element.h"

namespace platform {

namespace {
constexpr Vec2 kTopLeft{0, 1};
}  // namespace

// A child that fails any test is passed over entirely and takes up no cell.
RectElement* LayoutGroup::laid_out(const GameObject& child) {
  if (!child.active_self() || child.destroyed()) return nullptr;
  RectElement* e = child.get_component<RectElement>();
  return e && e->enabled() ? e : nullptr;
}

void LayoutGroup::anchor_top_left(RectElement& e) {
  if (e.anchor_min == kTopLeft && e.anchor_max == kTopLeft) return;
  // Read before the anchors move, because the size depends on them; with both anchors on one
  // point, size_delta is the full size.
  Vec2 size = e.size();
  e.anchor_min = e.anchor_max = kTopLeft;
  e.size_delta = size;
}

void LayoutPadding::reflect(Fields& f) {
  f("left", left, FieldRange{-1e5, 1e5});
  f("right", right, FieldRange{-1e5, 1e5});
  f("top", top, FieldRange{-1e5, 1e5});
  f("bottom", bottom, FieldRange{-1e5, 1e5});
}

int LayoutGroup::child_count() const {
  int n = 0;
  for (GameObject* child : game_object().children()) n += laid_out(*child) ? 1 : 0;
  return n;
}

Vec2 LayoutGroup::alignment_fraction() const {
  int a = static_cast<int>(child_alignment.get());
  // A value outside the enum falls back to the upper left.
  if (a < 0 || a > 8) a = 0;
  // MiddleRight is 5: 5 % 3 = 2 gives x 1, and 5 / 3 = 1 gives y 0.5.
  return {(a % 3) * 0.5f, 1 - (a / 3) * 0.5f};
}

Rect LayoutGroup::inner_rect(const Rect& own) const {
  return {own.x + padding.left, own.y + padding.bottom, own.width - padding.left - padding.right,
          own.height - padding.top - padding.bottom};
}

void LayoutGroup::put(RectElement& child, const Rect& own, const Rect& cell) {
  if (child.size_delta != cell.size()) child.size_delta = cell.size();
  // Anchored at the top left corner: positions are measured from there.
  Vec2 corner = own.point_at(kTopLeft);
  const Vec2 pivot = child.pivot;
  // The position is that of the pivot: a 100 by 50 cell in the top left corner with a centred
  // pivot gives (50, -25).
  Vec2 want{cell.x + pivot.x * cell.width - corner.x, cell.y + pivot.y * cell.height - corner.y};
  // Unchanged positions are not written, so a still layout marks no transform.
  if (child.anchored_position() != want) child.set_anchored_position(want);
}

void LayoutGroup::fit_child_groups() {
  // Groups inside size themselves first, so this one measures (and places)
  // their new sizes in the same pass.
  each_child([](RectElement& c) {
    if (LayoutGroup* g = c.game_object().get_component<LayoutGroup>(); g && g->enabled()) {
      g->fit_child_groups();
      g->fit(c);
    }
  });
}

void LayoutGroup::fit(RectElement& self) {
  if (!fit_content || !attached()) return;
  bool fit_w = false, fit_h = false;
  fitted(fit_w, fit_h);
  Vec2 size = self.size();
  Vec2 need = content_size(size);
  // An axis that is not fitted keeps its current size, whatever content_size says about it.
  Vec2 want{fit_w ? need.x : size.x, fit_h ? need.y : size.y};
  if (want != size) self.set_size(want);
}

void LayoutGroup::arrange(const Rect& own) {
  if (!attached()) return;
  fit_child_groups();
  place(own, inner_rect(own));
}

void LayoutGroup::layout() {
  if (!attached()) return;
  RectElement* self = game_object().get_component<RectElement>();
  if (!self) return;
  self->sync();
  fit_child_groups();
  fit(*self);
  self->apply_layout();
  // The rectangle is read only now, so that the children are placed in the size fit may just have
  // set.
  arrange(self->rect());
}

void LayoutGroup::settings(Settings& out) const {
  // Fills slots 0 to 5 and zeroes the rest, which derived groups then use for their own settings.
  out = {padding.left, padding.right, padding.top, padding.bottom, static_cast<float>(child_alignment.get()),
         fit_content ? 1.0f : 0.0f};
}

void LayoutGroup::reflect(Fields& f) {
  f("padding", padding);
  f("child_alignment", child_alignment);
  f("fit_content", fit_content);
}

}  // namespace platform
