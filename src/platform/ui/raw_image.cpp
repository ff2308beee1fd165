/*
 * Gives the texture, the colour and each uv_rect number its own named field.
 */
#include "platform/ui/raw_image.h"

namespace platform {

void RawImage::reflect(Fields& f) {
  f("texture", texture);
  f("color", color);
  f("uv_x", uv_rect.x);
  f("uv_y", uv_rect.y);
  f("uv_width", uv_rect.width);
  f("uv_height", uv_rect.height);
}

}  // namespace platform
