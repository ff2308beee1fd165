/*
 * Checks the plain arithmetic under the layout, without a world or a canvas object: tables of
 * inputs are fed to the free functions that resolve a rectangle's size, anchor reference and local
 * rectangle, and a canvas's scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect_layout.h"

namespace platform {
namespace {

TEST(RectLayout, SizeAndAnchorReference) {
  const Rect parent{-200, -100, 400, 200};  // pivot at its centre
  struct Case {
    const char* name;
    Vec2 anchor_min, anchor_max, size_delta, pivot;
    // The reference is the point between the anchors picked by the pivot. For the right half, the
    // anchors span x 0 .. 200 and pivot 0.5 gives 100; where both anchors coincide the pivot has
    // no effect.
    Vec2 size, reference;
  };
  const Case cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 30}, {0.5f, 0.5f}, {50, 30}, {0, 0}},
      {"top right corner", {1, 1}, {1, 1}, {50, 30}, {1, 1}, {50, 30}, {200, 100}},
      {"bottom left, centre pivot", {0, 0}, {0, 0}, {50, 30}, {0.5f, 0.5f}, {50, 30}, {-200, -100}},
      {"stretched, inset 10", {0, 0}, {1, 1}, {-20, -20}, {0.5f, 0.5f}, {380, 180}, {0, 0}},
      {"stretched, pivot bottom left", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {400, 200}, {-200, -100}},
      {"bar along the top", {0, 1}, {1, 1}, {0, 40}, {0.5f, 1}, {400, 40}, {0, 100}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout_size(parent.size(), c.anchor_min, c.anchor_max, c.size_delta), c.size);
    EXPECT_EQ(layout_anchor_reference(parent, c.anchor_min, c.anchor_max, c.pivot), c.reference);
  }
  // The pivot is the origin of this rectangle, so its corner is at minus pivot times size.
  EXPECT_EQ(layout_local_rect({50, 30}, {1, 1}), (Rect{-50, -30, 50, 30}));
  EXPECT_EQ(layout_local_rect({50, 30}, {0.5f, 0}), (Rect{-25, 0, 50, 30}));
}

TEST(RectLayout, CanvasScale) {
  const Vec2 ref{720, 1280};
  struct Case {
    const char* name;
    CanvasScaleMode mode;
    float factor, match;
    Vec2 reference, screen;
    float scale;
  };
  // The two screen-to-reference ratios are blended as powers: 2 and 0.5 at halfway give sqrt(2 *
  // 0.5) = 1, where a plain average would give 1.25. Match 3 counts as 1, so 1080 x 2560 takes the
  // height's ratio of 2. A zero factor or reference falls back to 1.
  const Case cases[] = {
      {"constant", CanvasScaleMode::ConstantPixelSize, 1.5f, 0, ref, {100, 100}, 1.5f},
      {"constant, bad factor", CanvasScaleMode::ConstantPixelSize, 0, 0, ref, {100, 100}, 1},
      {"reference screen", CanvasScaleMode::ScaleWithScreenSize, 1, 0.5f, ref, {720, 1280}, 1},
      {"twice the reference", CanvasScaleMode::ScaleWithScreenSize, 1, 0.3f, ref, {1440, 2560}, 2},
      {"match width", CanvasScaleMode::ScaleWithScreenSize, 1, 0, ref, {1080, 1280}, 1.5f},
      {"match height", CanvasScaleMode::ScaleWithScreenSize, 1, 1, ref, {1080, 1280}, 1},
      {"halfway: geometric mean", CanvasScaleMode::ScaleWithScreenSize, 1, 0.5f, ref, {1440, 640}, 1},
      {"match past 1 is clamped", CanvasScaleMode::ScaleWithScreenSize, 1, 3, ref, {1080, 2560}, 2},
      {"no reference", CanvasScaleMode::ScaleWithScreenSize, 1, 0, {0, 0}, {1080, 2560}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(canvas_scale(c.mode, c.factor, c.reference, c.match, c.screen), c.scale, 1e-5);
  }
}

}  // namespace
}  // namespace platform
