#pragma once
// What the interface drawer needs for one frame: every visible image, raw
// image and label in drawing order, with its corners on the screen. The
// drawer reads colours, sprites, textures, fills and strings from the
// components themselves. What lies inside a clipping scroll view carries
// its viewport's screen rectangle (narrowed by any clipping view around it).
// What lies on a pressed button (its face, label, icon) is drawn a few units
// lower, so the button reads as pushed in; hit tests are not moved. Built
// into reused storage, so a warm frame does not allocate.
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;
class Component;
class GameObject;
class Image;
class RawImage;
class RectElement;
class Text;
class World;

struct UiDrawItem {
  enum class Kind { Image, RawImage, Text };
  Kind kind = Kind::Image;
  const Component* component = nullptr;  // the Image, RawImage or Text
  const RectElement* element = nullptr;
  const Canvas* canvas = nullptr;
  Vec2 corners[4];            // screen pixels: bottom left, top left, top right, bottom right
  float pixels_per_unit = 1;  // screen pixels per element unit (font sizes are in element units)
  bool clipped = false;
  Rect clip;                  // screen pixels: only what falls inside is drawn

  const Image* image() const;
  const RawImage* raw_image() const;
  const Text* text() const;
};

class UiDrawList {
 public:
  // How far, in element units, a pressed button's contents sink.
  static constexpr float kPressDepth = 5;

  UiDrawList();
  void build(World& world);
  const std::vector<UiDrawItem>& items() const { return items_; }

 private:
  void add(GameObject& o, Canvas& canvas, const Rect* clip, Vec2 shift);

  std::vector<UiDrawItem> items_;
  std::vector<Canvas*> canvases_;
};

}  // namespace platform
