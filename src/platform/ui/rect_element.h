#pragma once
// The rectangle of every interface element, laid out in its parent's
// rectangle (or its canvas). The object's transform holds the position: the
// anchored position is read from and written to the transform's local
// position, and when the parent's rectangle changes (a new screen size, new
// anchors) the element moves with its anchors, keeping its anchored
// position. So code may move an element through its transform, and read the
// result back as an anchored position.
#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;
class Camera;

class RectElement : public Component {
  DM_COMPONENT(RectElement)
 public:
  // Watched: the frame's layout runs again only after one of these changes.
  Watched<Vec2> anchor_min{{0.5f, 0.5f}};  // fractions of the parent's rectangle
  Watched<Vec2> anchor_max{{0.5f, 0.5f}};
  Watched<Vec2> size_delta{{100, 100}};    // own size minus the span between the anchors
  Watched<Vec2> pivot{{0.5f, 0.5f}};       // fractions of the own rectangle
  bool raycast_target = true;   // can be hit by the pointer

  // The pivot's place relative to the anchor reference point, in parent units.
  Vec2 anchored_position() const;
  void set_anchored_position(Vec2 position);
  Vec2 size() const;
  // Sets size_delta so that the size comes out as given.
  void set_size(Vec2 size);
  // The rectangle in own local space; the pivot is the origin.
  Rect rect() const;

  // The root canvas the element is drawn on, or null.
  Canvas* canvas() const;
  // The parent object's element, or null.
  RectElement* parent_element() const;

  // Corners in world space and on the screen: bottom left, top left, top
  // right, bottom right.
  void world_corners(Vec3 out[4]) const;
  void screen_corners(Vec2 out[4]) const;
  // Bounding box of the screen corners.
  Rect screen_rect() const;
  // A point of the own rectangle on the screen.
  Vec2 local_to_screen(Vec2 local) const;

  // Brings this element and its parents up to date with the layout.
  void sync() const;
  // The world position of the object and the normal of its plane (its
  // forward axis), kept while its transform chain is unchanged.
  void world_plane(Vec3& position, Vec3& normal) const;
  // The last overlay conversion of a screen point onto the plane (see
  // screen_conversion.h), handed back while a sync and the plane would come
  // out as they did then: false when it does not hold.
  bool kept_overlay_point(Vec2 screen_point, bool& ok, Vec3& out) const;
  void keep_overlay_point(Vec2 screen_point, bool ok, Vec3 out) const;
  // Only this element (parents are assumed current).
  void apply_layout() const;
  // The same, in the area the parent's layout found (null: none), handing
  // back the area this element's children lay out in: a pass from the
  // canvas down then asks no element's parents again.
  Rect layout_in(const Rect* parent_area) const;

  void awake() override;
  void reflect(Fields& f) override;

 private:
  bool parent_area(Rect& out) const;
  Rect rect_in(const Rect* parent_area) const;
  void place_in(const Rect* parent_area) const;
  // The root canvases on this object and its parent and the parent's
  // element. A layout pass asks for them many times per element, so they
  // are kept while no component is added or freed and the parent stays.
  struct Around {
    uint64_t serial = 0;
    const GameObject* parent = nullptr;
    Canvas* own_canvas = nullptr;
    Canvas* parent_canvas = nullptr;
    RectElement* parent_element = nullptr;
  };
  const Around& around() const;
  mutable Around around_;

  // The anchor reference point last applied to the transform, and for which parent.
  mutable Vec2 applied_reference_;
  mutable Handle applied_parent_;
  mutable bool placed_ = false;
  // LayoutChanges::count() after this element's last placement, and after
  // the last sync of its chain. While the count holds and every object from
  // here to the root is watched (so any change of what a placement reads
  // would have moved the count), placing again would change nothing.
  mutable uint64_t placed_at_ = 0, synced_at_ = 0;
  mutable Canvas* synced_canvas_ = nullptr;  // the chain's canvas at the last sync
  struct Plane {
    uint64_t mark = 0;
    const GameObject* object = nullptr;
    Vec3 position, normal;
  };
  mutable Plane plane_;
  struct OverlayPoint {
    bool valid = false, ok = false;
    Vec2 screen_point;
    uint64_t layout = 0, mark = 0;
    const Canvas* canvas = nullptr;
    Vec3 out;
  };
  mutable OverlayPoint overlay_point_;
  bool chain_watched() const;
};

}  // namespace platform
