/*
 * Turns a label's alignment number into fractions of its rectangle.
 */
#include "platform/ui/text.h"

namespace platform {

Vec2 Text::alignment_point() const {
  int a = static_cast<int>(alignment);
  if (a < 0 || a > 8) a = 4;
  // LowerCenter is 7: column 1, row 2, so {0.5, 0}.
  return {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
}

void Text::reflect(Fields& f) {
  f("text", text);
  f("color", color);
  f("font_size", font_size, FieldRange{1, 1000});
  f("alignment", alignment);
}

}  // namespace platform
