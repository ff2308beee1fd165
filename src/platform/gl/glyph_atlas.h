#pragma once
// One font rasterized once into a single-channel atlas at a fixed size per
// em; labels of any size scale the same glyphs. Covers what the game's
// languages use: Basic Latin, Latin-1, Latin Extended-A (Turkish), Cyrillic,
// and common punctuation. A character outside those draws as '?'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
  // Atlas rectangle as texture coordinates, v from the top row.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // Box around the pen on the baseline, y up, in atlas pixels.
  float left = 0, top = 0, right = 0, bottom = 0;
  float advance = 0;
  bool visible() const { return right > left && top > bottom; }
};

class GlyphAtlas {
 public:
  static constexpr float kPixelsPerEm = 64;

  // Reads and rasterizes the font. On failure `error` says why and the
  // atlas stays empty.
  bool load(const std::string& font_path, std::string& error);
  bool loaded() const { return !glyphs_.empty(); }

  // The glyph of a character, '?' for one the atlas lacks, null when empty.
  const Glyph* find(uint32_t codepoint) const;

  // Vertical metrics in atlas pixels: ascent above the baseline, descent
  // below it (positive), and the line-to-line distance.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float line_height() const { return line_height_; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& coverage() const { return coverage_; }  // rows top to bottom

 private:
  struct Range {
    uint32_t first;
    uint32_t count;
    uint32_t offset;  // index of `first` in glyphs_
  };
  std::vector<Range> ranges_;
  std::vector<Glyph> glyphs_;
  const Glyph* fallback_ = nullptr;
  float ascent_ = 0, descent_ = 0, line_height_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> coverage_;
};

// Next character of UTF-8 text from byte `i` (advanced past it); malformed
// bytes read as U+FFFD one byte at a time.
uint32_t next_codepoint(std::string_view text, size_t& i);

}  // namespace platform::gl
