#include "platform/gl/text_layout.h"

namespace platform::gl {

void TextLayout::break_lines(const GlyphAtlas& atlas, std::string_view text, float max_width) {
  size_t begin = 0;
  float width = 0;
  // The last space on the current line: where it can break, and the width before it.
  size_t space = std::string_view::npos;
  float width_before_space = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t at = i;
    uint32_t cp = next_codepoint(text, i);
    if (cp == '\n') {
      lines_.push_back({begin, at, width});
      begin = i;
      width = 0;
      space = std::string_view::npos;
      continue;
    }
    if (cp == '\r') continue;
    const Glyph* g = atlas.find(cp);
    float advance = g ? g->advance : 0;
    if (cp == ' ') {
      space = at;
      width_before_space = width;
    } else if (width + advance > max_width && space != std::string_view::npos) {
      lines_.push_back({begin, space, width_before_space});
      begin = space + 1;
      // The part of the word already measured moves to the new line.
      width -= width_before_space + (atlas.find(' ') ? atlas.find(' ')->advance : 0);
      space = std::string_view::npos;
    }
    width += advance;
  }
  lines_.push_back({begin, text.size(), width});
}

}  // namespace platform::gl
