#pragma once
// A sprite drawn over its element's rectangle, tinted by a colour. A filled
// image shows only a part of itself: a bar growing from one edge, or a pie
// growing around the centre, by its fill amount.
#include <memory>

#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/rect.h"

namespace platform {

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial = 2 };

class Image : public Component {
  DM_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
  Color color = Color::white();
  ImageType type = ImageType::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  // Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
  // 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  bool fill_clockwise = true;  // radial
  bool preserve_aspect = false;

  float fill_amount() const { return fill_amount_; }
  // Clamped to 0..1; a value that is not a number is refused with a warning.
  void set_fill_amount(float amount);

  // For the drawer, all in the element's local units: the rectangle the
  // sprite covers (narrowed to the sprite's aspect when asked), and for
  // horizontal and vertical fills the visible part with its share of the
  // sprite (uv 0..1, origin bottom left).
  Rect shown_rect(const Rect& element) const;
  void linear_fill(const Rect& shown, Rect& visible, Rect& uv) const;
  // Radial fill: the pie starts at this angle (degrees counter-clockwise
  // from +x) and sweeps 360 * fill_amount degrees, negative when clockwise.
  // An image whose sprite has borders is drawn in up to nine pieces: the
  // corners keep their pixel size (one element unit a pixel, shrunk evenly
  // when the rectangle is smaller than the borders), the edges stretch
  // along, the middle both ways. A horizontal or vertical fill shows the
  // filled part of those pieces. Fills `local` and `uv` (as above) and
  // returns how many pieces; 0 when the image is not drawn sliced (no
  // borders, or a radial fill).
  int slices(const Rect& shown, Rect local[9], Rect uv[9]) const;
  float radial_start_degrees() const;
  float radial_sweep_degrees() const;

  void reflect(Fields& f) override;

 private:
  float fill_amount_ = 1;
};

}  // namespace platform
