#pragma once
// The root of an interface. It places its object so that its children, laid
// out in canvas units, land on the screen: an overlay canvas puts one canvas
// unit at `pixel_scale()` screen pixels with world x, y equal to screen
// pixels (origin bottom left); a camera canvas faces its camera at
// `plane_distance` and fills its view. The canvas area is centred on the
// canvas object.
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_layout.h"

namespace platform {

enum class CanvasRenderMode : int {
  ScreenSpaceOverlay = 0,  // drawn over everything, in screen pixels
  ScreenSpaceCamera = 1,   // drawn by a camera on a plane in front of it
};

class Canvas : public Component {
  DM_COMPONENT(Canvas)
 public:
  CanvasRenderMode render_mode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera;          // camera mode; without one the canvas acts as an overlay
  float plane_distance = 100;  // camera mode: world units in front of the camera
  int sort_order = 0;          // higher draws later and takes pointers first
  // Watched: they make the canvas area, which every element's place follows.
  Watched<CanvasScaleMode> scale_mode = CanvasScaleMode::ScaleWithScreenSize;
  Watched<float> scale_factor = 1;  // ConstantPixelSize
  Watched<Vec2> reference_resolution{{720, 1280}};
  Watched<float> match_width_or_height = 0.5f;  // 0 follows the width, 1 the height

  // Screen pixels per canvas unit for the current screen.
  float pixel_scale() const;
  // The canvas area in canvas units (the screen divided by the pixel scale).
  Vec2 size() const;
  // The area in the canvas object's own space, centred on it.
  Rect rect() const;
  // The camera a camera canvas is drawn with; null when drawn as an overlay.
  Camera* render_camera() const;
  // No canvas above it. Only root canvases place themselves and sort;
  // canvases inside another are part of it.
  bool is_root() const;
  // Places the canvas object for the current screen and camera; hands back
  // rect(), worked out on the way.
  Rect refresh();

  void awake() override;
  void reflect(Fields& f) override;

 private:
  // The last pixel scale and what it was worked out from: asked for by
  // every element's sync and every look, and rarely different.
  struct ScaleMemo {
    CanvasScaleMode mode;
    float scale_factor, match;
    Vec2 reference, screen;
    float scale;
  };
  mutable ScaleMemo memo_{CanvasScaleMode::ConstantPixelSize, -1, -1, {}, {-1, -1}, 1};
  // The place refresh last wrote, and the transform's chain mark after it.
  struct Placement {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{};
    uint64_t mark = 0;
  };
  Placement placed_{{}, {}, {}, ~uint64_t{0}};
  // What the last overlay refresh depended on, and the area it handed back.
  struct Quick {
    bool valid = false;
    Vec2 screen{};
    uint64_t layout = 0, mark = 0;
    const Transform* parent = nullptr;
    Rect rect{};
  };
  Quick quick_;
};

}  // namespace platform
