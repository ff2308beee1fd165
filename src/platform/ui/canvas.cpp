#include "platform/ui/canvas.h"

#include <cstring>

#include "platform/render/screen.h"
#include "platform/ui/pointer_events.h"

namespace platform {

float Canvas::pixel_scale() const {
  const Vec2 screen = Screen::size();
  ScaleMemo& m = memo_;
  if (m.mode != scale_mode || m.scale_factor != scale_factor || m.match != match_width_or_height ||
      m.reference != reference_resolution || m.screen != screen) {
    m = {scale_mode, scale_factor, match_width_or_height, reference_resolution, screen,
         canvas_scale(scale_mode, scale_factor, reference_resolution, match_width_or_height, screen)};
  }
  return m.scale;
}

Vec2 Canvas::size() const { return Screen::size() / pixel_scale(); }

Rect Canvas::rect() const {
  Vec2 s = size();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Camera* Canvas::render_camera() const {
  if (render_mode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
  Camera* c = camera.get();
  return c && c->is_active_and_enabled() ? c : nullptr;
}

bool Canvas::is_root() const {
  if (!attached()) return true;
  for (const GameObject* p = game_object().parent(); p; p = p->parent())
    if (p->get_component<Canvas>()) return false;
  return true;
}

Rect Canvas::refresh() {
  if (!attached() || !is_root()) return rect();
  Transform& t = transform();
  // An overlay whose screen, scale settings (LayoutChanges) and transform
  // chain are as at the last refresh would be placed where it is.
  const bool overlay = !render_camera();
  const Vec2 screen_now = Screen::size();
  if (overlay && quick_.valid && quick_.screen == screen_now && quick_.layout == LayoutChanges::count() &&
      quick_.mark == t.chain_changes() && quick_.parent == t.parent())
    return quick_.rect;
  float s = pixel_scale();
  float world_scale = s;
  Placement p;
  if (Camera* cam = render_camera()) {
    CameraView v = cam->view();
    p.position = v.position + v.rotation * Vec3{0, 0, plane_distance};
    p.rotation = v.rotation;
    world_scale = v.world_units_per_pixel(plane_distance) * s;
  } else {
    Vec2 screen = Screen::size();
    p.position = {screen.x * 0.5f, screen.y * 0.5f, 0};
    p.rotation = Quat::identity();
  }
  Vec3 ps = t.parent() ? t.parent()->lossy_scale() : Vec3::one();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  p.scale = {div(world_scale, ps.x), div(world_scale, ps.y), div(world_scale, ps.z)};
  // Written only when it differs from the last write and nothing moved the
  // canvas or its parents since: the same writes would give the same local
  // values, and each write marks the transform (and all below it) changed.
  p.mark = t.chain_changes();
  if (std::memcmp(&p, &placed_, sizeof p) != 0) {
    t.set_position(p.position);
    t.set_rotation(p.rotation);
    t.set_local_scale(p.scale);
    p.mark = t.chain_changes();
    placed_ = p;
  }
  const Vec2 size = Screen::size() / s;
  const Rect area{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  quick_ = {overlay, screen_now, LayoutChanges::count(), t.chain_changes(), t.parent(), area};
  return area;
}

void Canvas::awake() {
  // A scene with an interface gets pointer events without further wiring.
  PointerEvents::install(world());
  refresh();
}

void Canvas::reflect(Fields& f) {
  f("render_mode", render_mode);
  f("camera", camera);
  f("plane_distance", plane_distance);
  f("sort_order", sort_order);
  f("scale_mode", scale_mode);
  f("scale_factor", scale_factor, FieldRange{0.01, 100});
  f("reference_resolution", reference_resolution, FieldRange{1, 1e5});
  f("match_width_or_height", match_width_or_height, FieldRange{0, 1});
}

}  // namespace platform
