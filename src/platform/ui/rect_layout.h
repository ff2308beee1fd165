#pragma once
// The arithmetic of interface layout, free of objects so it can be checked
// on its own. An element's anchors are fractions of its parent's rectangle;
// its size is its size delta plus the span between its anchors; its pivot is
// the point (fractions of its own rectangle) that sits at the anchor
// reference point plus the anchored position.
#include "platform/ui/rect.h"

namespace platform {

// Own size from the parent's size.
Vec2 layout_size(Vec2 parent_size, Vec2 anchor_min, Vec2 anchor_max, Vec2 size_delta);
// Own rectangle in own local space: the pivot is at the origin.
Rect layout_local_rect(Vec2 size, Vec2 pivot);
// Where the anchored position is measured from, in the parent's local space.
Vec2 layout_anchor_reference(const Rect& parent_rect, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot);

enum class CanvasScaleMode : int {
  ConstantPixelSize = 0,   // one canvas unit is scale_factor pixels
  ScaleWithScreenSize = 1, // the reference resolution is stretched over the screen
};

// Screen pixels per canvas unit. With ScaleWithScreenSize the width ratio
// and the height ratio are blended geometrically by `match` (0 width, 1
// height). Non-positive inputs give 1.
float canvas_scale(CanvasScaleMode mode, float scale_factor, Vec2 reference_resolution, float match, Vec2 screen);

}  // namespace platform
