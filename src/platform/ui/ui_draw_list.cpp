#include "platform/ui/ui_draw_list.h"

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"

namespace platform {

const Image* UiDrawItem::image() const { return kind == Kind::Image ? static_cast<const Image*>(component) : nullptr; }
const RawImage* UiDrawItem::raw_image() const {
  return kind == Kind::RawImage ? static_cast<const RawImage*>(component) : nullptr;
}
const Text* UiDrawItem::text() const { return kind == Kind::Text ? static_cast<const Text*>(component) : nullptr; }

UiDrawList::UiDrawList() {
  items_.reserve(256);
  canvases_.reserve(16);
}

void UiDrawList::build(World& world) {
  items_.clear();
  collect_canvases(world, canvases_);
  for (Canvas* canvas : canvases_) {
    canvas->refresh();
    for_each_element(canvas->game_object(), [&](RectElement& e) {
      UiDrawItem item;
      item.element = &e;
      item.canvas = canvas;
      bool placed = false;
      for (Component* c : e.game_object().components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (component_cast<Image>(c))
          item.kind = UiDrawItem::Kind::Image;
        else if (component_cast<RawImage>(c))
          item.kind = UiDrawItem::Kind::RawImage;
        else if (component_cast<Text>(c))
          item.kind = UiDrawItem::Kind::Text;
        else
          continue;
        if (!placed) {
          e.screen_corners(item.corners);
          float h = e.rect().height;
          float screen_h = (item.corners[1] - item.corners[0]).length();
          item.pixels_per_unit = h > 0 ? screen_h / h : canvas->pixel_scale();
          placed = true;
        }
        item.component = c;
        items_.push_back(item);
      }
    });
  }
}

}  // namespace platform
