/*
 * Checks how Image, Text and Slider turn what is set on them into what they report, using bare
 * objects without a world or canvas. Numbers out of range are clamped, while a NaN is refused: the
 * old value stays and a message is logged, which the tests read through a captured log. Within a
 * test the steps share one object and build on each other, so their order matters, most of all for
 * the slider, whose listener hears a value only when it differs from the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

bool logged(const CaptureSink& log, std::string_view part) {
  for (const auto& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(Image, FillAmountIsClampedToZeroToOne) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {0, 0}, {1, 1},
                        {std::numeric_limits<float>::infinity(), 1}};
  Image image;
  for (Case c : cases) {
    image.set_fill_amount(c.in);
    EXPECT_EQ(image.fill_amount(), c.out) << c.in;
  }
  // The capture has to exist before the NaN is set. 0.25 is set first because it is neither end of
  // the range, so a kept value can't be mistaken for a clamped one.
  ScopedLogCapture log;
  image.set_fill_amount(0.25f);
  image.set_fill_amount(std::nanf(""));
  EXPECT_EQ(image.fill_amount(), 0.25f);
  EXPECT_TRUE(logged(log, "fill amount is not a number"));
}

TEST(Image, LinearFillAndPreservedAspect) {
  Image image;
  image.type = ImageType::Filled;
  image.set_fill_amount(0.25f);
  const Rect r{0, 0, 200, 100};
  Rect visible, uv;
  image.linear_fill(r, visible, uv);
  EXPECT_EQ(visible, (Rect{0, 0, 50, 100}));
  EXPECT_EQ(uv, (Rect{0, 0, 0.25f, 1}));
  // Origin 1 fills from the right: the visible 50 units start at 200 - 50 = 150, and the uv start
  // moves along to 0.75.
  image.fill_origin = 1;
  image.linear_fill(r, visible, uv);
  EXPECT_EQ(visible, (Rect{150, 0, 50, 100}));
  EXPECT_EQ(uv, (Rect{0.75f, 0, 0.25f, 1}));
  image.fill_method = FillMethod::Vertical;
  image.fill_origin = 0;
  image.linear_fill(r, visible, uv);
  EXPECT_EQ(visible, (Rect{0, 0, 200, 25}));
  image.type = ImageType::Simple;
  image.linear_fill(r, visible, uv);
  EXPECT_EQ(visible, r) << "a simple image shows all of itself whatever its fill amount";

  auto sprite = Sprite::whole("square", Texture::solid("t", 10, 10, Color::white()));
  image.sprite = sprite;
  EXPECT_EQ(image.shown_rect(r), r);
  image.preserve_aspect = true;
  // The square sprite is limited by the height of 100, and the 100 units left over in width are
  // split evenly, hence x = 50.
  EXPECT_EQ(image.shown_rect(r), (Rect{50, 0, 100, 100}));
}

TEST(Text, AlignmentPoints) {
  Text t;
  struct Case {
    TextAlignment a;
    Vec2 p;
  };
  for (Case c : {Case{TextAlignment::UpperLeft, {0, 1}}, Case{TextAlignment::MiddleCenter, {0.5f, 0.5f}},
                 Case{TextAlignment::LowerRight, {1, 0}}, Case{TextAlignment::UpperRight, {1, 1}}}) {
    t.alignment = c.a;
    EXPECT_EQ(t.alignment_point(), c.p);
  }
}

TEST(Slider, ClampsRoundsAndNotifiesOnChange) {
  Slider s;
  s.min_value = 0;
  s.max_value = 10;
  std::vector<float> heard;
  s.add_listener([&](float v) { heard.push_back(v); });

  struct Step {
    float set;
    float value;
  };
  // The comparison is made after clamping: the second 25 and the plain 10 both end at the 10
  // already held, so neither is heard.
  const Step steps[] = {{4.5f, 4.5f}, {-3, 0}, {25, 10}, {25, 10}, {10, 10}, {7, 7}};
  for (Step st : steps) {
    s.set_value(st.set);
    EXPECT_EQ(s.value(), st.value) << st.set;
  }
  EXPECT_EQ(heard, (std::vector<float>{4.5f, 0, 10, 7})) << "only changes are heard";

  heard.clear();
  s.whole_numbers = true;
  // 3.4 rounds to 3 and 3.6 to 4; 3.7 rounds to 4 again and stays silent.
  s.set_value(3.4f);
  s.set_value(3.6f);
  s.set_value(3.7f);
  EXPECT_EQ(heard, (std::vector<float>{3, 4}));

  heard.clear();
  s.set_value_without_notify(9);
  EXPECT_EQ(s.value(), 9);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(s.normalized_value(), 0.9f);

  // Narrowed bounds apply to the value at once.
  s.max_value = 5;
  // No setter runs between the new bound and this read, yet the 9 set above reads as 5.
  EXPECT_EQ(s.value(), 5);
  // Reversed bounds still clamp.
  s.min_value = 8;
  s.max_value = 2;
  s.set_value(100);
  EXPECT_EQ(s.value(), 8);

  ScopedLogCapture log;
  s.set_value(std::nanf(""));
  EXPECT_EQ(s.value(), 8);
  EXPECT_TRUE(logged(log, "value is not a number"));

  // Clearing after the removal means that only a listener still connected could fill the list.
  s.remove_all_listeners();
  heard.clear();
  s.set_value(3);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace platform
