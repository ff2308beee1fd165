#pragma once
// A texture drawn over its element's rectangle; uv_rect picks the part of
// the texture shown (0..1, origin bottom left).
#include <memory>

#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/rect.h"

namespace platform {

class RawImage : public Component {
  DM_COMPONENT(RawImage)
 public:
  std::shared_ptr<Texture> texture;  // none: a plain rectangle of the colour
  Color color = Color::white();
  Rect uv_rect{0, 0, 1, 1};

  void reflect(Fields& f) override;
};

}  // namespace platform
