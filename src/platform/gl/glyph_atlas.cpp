/*
 * Rasterizes one font into a coverage atlas and decodes UTF-8 text into codepoints. load() clears
 * the atlas, packs the character ranges into the first atlas size that holds them, then converts
 * stb_truetype's pixel boxes into Glyph records. ranges_ and glyphs_ share one index order, which
 * find() relies on to reach a glyph from its codepoint without searching the glyphs.
 */
#include "platform/gl/glyph_atlas.h"

#include <fstream>
#include <iterator>

// The only place stb_truetype's implementation is compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform::gl {

namespace {

struct CharRange {
  uint32_t first, last;
};
constexpr CharRange kCharRanges[] = {
    {0x20, 0x7E},      // Basic Latin
    {0xA0, 0x17F},     // Latin-1 and Latin Extended-A
    {0x400, 0x45F},    // Cyrillic
    {0x2010, 0x2026},  // dashes, quotes, bullet, ellipsis
    {0x20AC, 0x20AC},  // euro sign
};

// Square atlases first; the row packer wastes some room, so fall back to larger sizes.
constexpr int kAtlasSizes[][2] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};

}  // namespace

// Each path advances i by at least one, so a loop over the text ends; i must be inside the text on
// entry.
uint32_t next_codepoint(std::string_view s, size_t& i) {
  constexpr uint32_t kBad = 0xFFFD;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte's high bits give the number of bytes that follow: 0xC3 gives 1, 0xE2 gives 2,
  // 0xF0 gives 3. A stray continuation byte such as 0x80 gives -1.
  int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return kBad;
  }
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. The euro sign E2 82 AC builds
  // up as 0x2, 0x82, 0x20AC.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBad;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

bool GlyphAtlas::load(const std::string& font_path, std::string& error) {
  *this = GlyphAtlas{};
  std::ifstream in(font_path, std::ios::binary);
  if (!in) {
    error = "cannot open font file \"" + font_path + "\"";
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "\"" + font_path + "\" is not a font file stb_truetype can read";
    return false;
  }

  uint32_t total = 0;
  for (const CharRange& r : kCharRanges) total += r.last - r.first + 1;
  std::vector<stbtt_packedchar> packed(total);
  std::vector<stbtt_pack_range> ranges;
  uint32_t offset = 0;
  for (const CharRange& r : kCharRanges) {
    stbtt_pack_range pr{};
    // STBTT_POINT_SIZE makes the size mean pixels per em, the same scale the vertical metrics use
    // below.
    pr.font_size = STBTT_POINT_SIZE(kPixelsPerEm);
    pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    pr.num_chars = static_cast<int>(r.last - r.first + 1);
    pr.chardata_for_range = packed.data() + offset;
    ranges.push_back(pr);
    // With these ranges the offsets run 0, 95, 319, 415, 438, so the euro sign is the last of 439
    // glyphs.
    ranges_.push_back({r.first, r.last - r.first + 1, offset});
    offset += r.last - r.first + 1;
  }

  bool packed_all = false;
  for (const auto& size : kAtlasSizes) {
    width_ = size[0];
    height_ = size[1];
    coverage_.assign(static_cast<size_t>(width_) * height_, 0);
    stbtt_pack_context pc;
    // Two pixels between glyphs so the smaller mipmap levels do not bleed.
    if (!stbtt_PackBegin(&pc, coverage_.data(), width_, height_, 0, 2, nullptr)) break;
    packed_all = stbtt_PackFontRanges(&pc, data.data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
    stbtt_PackEnd(&pc);
    if (packed_all) break;
  }
  if (!packed_all) {
    *this = GlyphAtlas{};
    error = "the glyphs of \"" + font_path + "\" do not fit the largest atlas";
    return false;
  }

  float scale = stbtt_ScaleForMappingEmToPixels(&info, kPixelsPerEm);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = ascent * scale;
  descent_ = -descent * scale;
  line_height_ = (ascent - descent + gap) * scale;

  glyphs_.reserve(total);
  for (const stbtt_packedchar& p : packed) {
    Glyph g;
    g.u0 = static_cast<float>(p.x0) / width_;
    g.v0 = static_cast<float>(p.y0) / height_;
    g.u1 = static_cast<float>(p.x1) / width_;
    g.v1 = static_cast<float>(p.y1) / height_;
    g.left = p.xoff;
    g.right = p.xoff2;
    // stb_truetype measures y downward from the baseline while a Glyph has y up, hence the sign
    // change.
    g.top = -p.yoff;
    g.bottom = -p.yoff2;
    g.advance = p.xadvance;
    glyphs_.push_back(g);
  }
  // Looked up last, since the result points into glyphs_ and must not be followed by anything that
  // moves that vector's storage.
  fallback_ = find('?');
  return true;
}

const Glyph* GlyphAtlas::find(uint32_t cp) const {
  for (const Range& r : ranges_)
    if (cp >= r.first && cp - r.first < r.count) return &glyphs_[r.offset + (cp - r.first)];
  return fallback_;
}

}  // namespace platform::gl
