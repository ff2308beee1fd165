#pragma once
// A label: a string drawn in its element's rectangle at a font size (canvas
// units), aligned within the rectangle.
#include <string>

#include "platform/core/object.h"

namespace platform {

enum class TextAlignment : int {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

class Text : public Component {
  DM_COMPONENT(Text)
 public:
  std::string text;
  Color color = Color::white();
  float font_size = 14;
  TextAlignment alignment = TextAlignment::MiddleCenter;

  // Fractions of the rectangle the text lines up with: x 0 left .. 1 right,
  // y 0 bottom .. 1 top.
  Vec2 alignment_point() const;

  void reflect(Fields& f) override;
};

}  // namespace platform
