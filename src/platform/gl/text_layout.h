#pragma once
// Places the glyphs of a label inside its rectangle: lines break at '\n'
// and, when a line would run past the rectangle's width, at the last space
// (a word longer than the width stays whole and overflows). The block of
// lines lines up with the rectangle at the label's alignment point and may
// overflow it vertically. Units are the element's own (font size included).
#include <string_view>
#include <vector>

#include "platform/gl/glyph_atlas.h"
#include "platform/ui/rect.h"

namespace platform::gl {

class TextLayout {
 public:
  TextLayout() { lines_.reserve(32); }

  // Calls emit(const Rect& box, const Glyph&) for every visible glyph.
  // `align` is the label's alignment point (x 0 left .. 1 right, y 0 bottom .. 1 top).
  template <class Emit>
  void layout(const GlyphAtlas& atlas, std::string_view text, float font_size, const Rect& area, Vec2 align,
              Emit&& emit);

  // Lines of the last layout.
  size_t line_count() const { return lines_.size(); }

 private:
  struct Line {
    size_t begin, end;  // bytes
    float width;        // atlas pixels
  };
  void break_lines(const GlyphAtlas& atlas, std::string_view text, float max_width);

  std::vector<Line> lines_;
};

template <class Emit>
void TextLayout::layout(const GlyphAtlas& atlas, std::string_view text, float font_size, const Rect& area, Vec2 align,
                        Emit&& emit) {
  lines_.clear();
  if (!atlas.loaded() || font_size <= 0 || text.empty()) return;
  float scale = font_size / GlyphAtlas::kPixelsPerEm;
  break_lines(atlas, text, area.width / scale);
  float line_h = atlas.line_height() * scale;
  float block_h = line_h * static_cast<float>(lines_.size());
  float top = area.y + block_h + align.y * (area.height - block_h);
  for (size_t n = 0; n < lines_.size(); ++n) {
    const Line& line = lines_[n];
    float baseline = top - atlas.ascent() * scale - line_h * static_cast<float>(n);
    float pen = area.x + align.x * (area.width - line.width * scale);
    for (size_t i = line.begin; i < line.end;) {
      uint32_t cp = next_codepoint(text, i);
      const Glyph* g = cp < 0x20 ? nullptr : atlas.find(cp);  // control characters take no room
      if (!g) continue;
      if (g->visible())
        emit(Rect{pen + g->left * scale, baseline + g->bottom * scale, (g->right - g->left) * scale,
                  (g->top - g->bottom) * scale},
             *g);
      pen += g->advance * scale;
    }
  }
}

}  // namespace platform::gl
