/*
 * Checks how text becomes glyph boxes: UTF-8 bytes are decoded to code points, the atlas finds a
 * glyph for each, and the layout places the glyphs in lines within an area. The decoder test needs
 * no font. The others share one atlas loaded once for the suite, and they are skipped if it cannot
 * be loaded. The layout tests go through lay(), which gathers the boxes passed to its callback and
 * the line count.
 */
#include "platform/gl/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gl {
namespace {

TEST(Utf8, DecodesAndSurvivesMalformedBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // Two bytes combine as 3 * 64 + 0x27 = 0xE7 for C3 A7. A malformed byte costs one 0xFFFD and the
  // next byte is tried afresh, which is why the cut-off pair gives two.
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA7\xC4\x9E", {0xE7, 0x11E}},   // ç Ğ
      {"\xD0\x98\xD0\x93", {0x418, 0x413}},  // И Г
      {"\xE2\x80\xA6", {0x2026}},            // …
      {"\xF0\x9F\x99\x82", {0x1F642}},       // four bytes
      {"a\xFFz", {'a', 0xFFFD, 'z'}},        // not a lead byte
      {"\xC3z", {0xFFFD, 'z'}},              // lead byte without its follower
      {"\xE2\x80", {0xFFFD, 0xFFFD}},        // cut short at the end
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // The loop has no step of its own: next_codepoint moves i forward. It must do so for malformed
    // bytes too, or this would never end.
    for (size_t i = 0; i < c.text.size();) got.push_back(next_codepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new GlyphAtlas;
    std::string error;
    if (!atlas_->load(kDefaultFontPath, error)) {
      delete atlas_;
      atlas_ = nullptr;
      load_error_ = error;
    }
  }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the bodies can use atlas_ without a
    // null check.
    if (!atlas_) GTEST_SKIP() << "the default font is not installed: " << load_error_;
  }

  struct Placed {
    std::vector<Rect> boxes;
    size_t lines = 0;
  };
  Placed lay(std::string_view text, float size, Rect area, Vec2 align) {
    Placed p;
    layout_.layout(*atlas_, text, size, area, align, [&](const Rect& r, const Glyph&) { p.boxes.push_back(r); });
    // Read after layout(), because layout_ is reused by later calls in the same test and the count
    // belongs to the latest text.
    p.lines = layout_.line_count();
    return p;
  }

  static GlyphAtlas* atlas_;
  static std::string load_error_;
  TextLayout layout_;
};
GlyphAtlas* TextLayoutTest::atlas_ = nullptr;
std::string TextLayoutTest::load_error_;

TEST_F(TextLayoutTest, CoversTheGameLanguagesAndFallsBackToQuestionMark) {
  for (uint32_t cp : {uint32_t{'A'}, uint32_t{0xE7}, uint32_t{0x11E}, uint32_t{0x130}, uint32_t{0x15E}, uint32_t{0x418},
                      uint32_t{0x44F}, uint32_t{0x2026}, uint32_t{0x20AC}}) {
    const Glyph* g = atlas_->find(cp);
    ASSERT_NE(g, nullptr);
    // A code point without a glyph gets the very glyph of '?', so comparing pointers tells a real
    // glyph from the fallback.
    EXPECT_NE(g, atlas_->find('?')) << std::hex << cp;
    EXPECT_TRUE(g->visible()) << std::hex << cp;
  }
  EXPECT_EQ(atlas_->find(0x4E2D), atlas_->find('?'));  // no CJK in the atlas
  EXPECT_FALSE(atlas_->find(' ')->visible());
  EXPECT_GT(atlas_->find(' ')->advance, 0);
}

TEST_F(TextLayoutTest, BreaksAtNewlinesAndAtSpacesThatOverflow) {
  struct Case {
    const char* text;
    float width;
    size_t lines;
  };
  const Case cases[] = {
      {"one two three", 1000, 1},
      {"one\ntwo\nthree", 1000, 3},
      {"one two three", 60, 3},    // each word fits alone
      {"unbreakableword", 10, 1},  // overflows rather than splits
      {"one two three", 120, 2},   // "one two" then "three"
      {"", 100, 0},
  };
  for (const Case& c : cases) {
    Placed p = lay(c.text, 20, {0, 0, c.width, 100}, {0, 1});
    EXPECT_EQ(p.lines, c.lines) << c.text << " in " << c.width;
  }
}

TEST_F(TextLayoutTest, WrappedLinesStayInsideTheWidthAndStackDownwards) {
  Placed p = lay("one two three four five six", 20, {0, 0, 90, 300}, {0, 1});
  ASSERT_GE(p.lines, 3u);
  float last_top = p.boxes.front().y + p.boxes.front().height;
  int drops = 0;
  for (const Rect& r : p.boxes) {
    EXPECT_GE(r.x, -1);
    EXPECT_LE(r.x + r.width, 91);
    // Letters of one line differ in height, so their tops vary a little. Only a top more than 10
    // below the lowest so far counts as a new line, and keeping the minimum stops a tall letter
    // after a short one from counting twice.
    if (r.y + r.height < last_top - 10) ++drops;
    last_top = std::min(last_top, r.y + r.height);
  }
  EXPECT_EQ(drops, static_cast<int>(p.lines) - 1);
}

TEST_F(TextLayoutTest, LinesUpWithTheAlignmentPoint) {
  const Rect area{100, 50, 400, 200};
  struct Case {
    Vec2 align;
    // Where the ink should be: gap to the left edge small, to the right edge small, ...
    bool at_left, at_right, at_top, at_bottom;
  };
  const Case cases[] = {
      {{0, 1}, true, false, true, false},
      {{1, 0}, false, true, false, true},
      {{0.5f, 0.5f}, false, false, false, false},
  };
  for (const Case& c : cases) {
    Placed p = lay("Hxb", 40, area, c.align);
    ASSERT_EQ(p.boxes.size(), 3u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Rect& r : p.boxes) {
      x0 = std::min(x0, r.x), x1 = std::max(x1, r.x + r.width);
      y0 = std::min(y0, r.y), y1 = std::max(y1, r.y + r.height);
    }
    float left = x0 - area.x, right = area.x + area.width - x1, bottom = y0 - area.y, top = area.y + area.height - y1;
    // Comparing with the flag checks both directions: the gap must be small on the aligned side
    // and must not be small elsewhere.
    EXPECT_EQ(left < 10, c.at_left) << left;
    EXPECT_EQ(right < 10, c.at_right) << right;
    EXPECT_EQ(top < 15, c.at_top) << top;
    EXPECT_EQ(bottom < 15, c.at_bottom) << bottom;
    if (c.align == Vec2{0.5f, 0.5f}) {
      EXPECT_NEAR(left, right, 4);
    }
  }
}

TEST_F(TextLayoutTest, GlyphsScaleWithFontSize) {
  Placed small = lay("H", 20, {0, 0, 500, 500}, {0, 0});
  Placed big = lay("H", 60, {0, 0, 500, 500}, {0, 0});
  ASSERT_EQ(small.boxes.size(), 1u);
  ASSERT_EQ(big.boxes.size(), 1u);
  // Three times the font size must give three times the height: about 14.6 at size 20 and 43.8 at
  // size 60.
  EXPECT_NEAR(big.boxes[0].height, 3 * small.boxes[0].height, 0.01f);
  // A capital is about three quarters of the font size tall.
  EXPECT_NEAR(small.boxes[0].height, 0.73f * 20, 2);
}

}  // namespace
}  // namespace platform::gl
