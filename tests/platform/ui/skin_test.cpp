// Nine-sliced images and the pushed-in look of a pressed button.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Takes sizes and borders in pixels of the texture. With 40 x 40 and borders of 10, each border is
// 10 / 40 = 0.25 of the sprite and the middle is 0.5, the shares the uv checks below rely on.
std::shared_ptr<Sprite> bordered(float w, float h, float l, float b, float r, float t) {
  auto s = Sprite::whole("bordered", Texture::solid("bordered", static_cast<int>(w), static_cast<int>(h), Color::white()));
  s->border_left = l;
  s->border_bottom = b;
  s->border_right = r;
  s->border_top = t;
  return s;
}

struct SliceCase {
  const char* name;
  Rect shown;
  std::vector<Rect> local;  // expected pieces, bottom row first
};
// GoogleTest finds this overload by argument type, so a failure shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class SliceTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
  const SliceCase& c = GetParam();
  Image im;
  im.sprite = bordered(40, 40, 10, 10, 10, 10);
  // Nine is the most that a three by three grid can give; slices() returns how many entries it
  // filled.
  Rect local[9], uv[9];
  int n = im.slices(c.shown, local, uv);
  // Must be fatal: the loop indexes c.local up to n, and a wrong count would read past its end.
  ASSERT_EQ(n, static_cast<int>(c.local.size()));
  // Pieces run left to right within a row, so with all nine present i % 3 == 1 is the middle
  // column, half of the sprite. With six that column is gone and each piece is a quarter wide.
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(local[i], c.local[i]) << "piece " << i;
    // Every piece shows its own part of the sprite: the corners a quarter each side.
    EXPECT_NEAR(uv[i].width, i % 3 == 1 && n == 9 ? 0.5f : 0.25f, 1e-6f) << "piece " << i;
  }
}

// "wide" leaves 200 - 20 = 180 by 60 - 20 = 40 for the middle. In "narrow" the borders want 20
// units of a width of 10, so they are halved on both axes: corners of 5 x 5 and sides 100 - 10 =
// 90 tall.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SliceTest,
    ::testing::Values(
        SliceCase{"wide",
                  {0, 0, 200, 60},
                  {{0, 0, 10, 10},   {10, 0, 180, 10},  {190, 0, 10, 10},
                   {0, 10, 10, 40},  {10, 10, 180, 40}, {190, 10, 10, 40},
                   {0, 50, 10, 10},  {10, 50, 180, 10}, {190, 50, 10, 10}}},
        // Narrower than both borders: the corners shrink together, the middle column goes.
        SliceCase{"narrow",
                  {5, 0, 10, 100},
                  {{5, 0, 5, 5}, {10, 0, 5, 5}, {5, 5, 5, 90}, {10, 5, 5, 90}, {5, 95, 5, 5}, {10, 95, 5, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slices, ABarShowsTheFilledPartOfItsPiecesAndAPieIsNotSliced) {
  Rect local[9], uv[9];
  Image im;
  EXPECT_EQ(im.slices({0, 0, 100, 100}, local, uv), 0) << "no sprite";
  im.sprite = bordered(40, 40, 0, 0, 0, 0);
  EXPECT_EQ(im.slices({0, 0, 100, 100}, local, uv), 0) << "no border";

  im.sprite = bordered(40, 40, 10, 10, 10, 10);
  im.type = ImageType::Filled;
  im.fill_method = FillMethod::Horizontal;
  // 0.3 of 200 cuts at 60, inside the middle column that spans 10 to 190. Two columns of three
  // rows remain, the second one 60 - 10 = 50 wide.
  im.set_fill_amount(0.3f);
  int n = im.slices({0, 0, 200, 40}, local, uv);
  ASSERT_EQ(n, 6) << "the left corners and the middle, cut at 60; the right corners are not reached";
  float right = 0;
  for (int i = 0; i < n; ++i) right = std::max(right, local[i].x + local[i].width);
  EXPECT_FLOAT_EQ(right, 60);
  // The cut middle piece shows the same share of the stretched middle.
  EXPECT_FLOAT_EQ(local[1].width, 50);
  // The uncut middle is 200 - 20 = 180 wide and shows half of the sprite, so 50 of it shows about
  // 0.139.
  EXPECT_NEAR(uv[1].width, 0.5f * 50 / 180, 1e-6f);

  // 0.02 of 200 is 4, less than the left border of 10: one column of three rows, each showing 4 /
  // 10 of its quarter.
  im.set_fill_amount(0.02f);  // inside the rounded end only
  n = im.slices({0, 0, 200, 40}, local, uv);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(uv[0].width, 0.25f * 4 / 10, 1e-6f);

  im.fill_method = FillMethod::Radial;
  EXPECT_EQ(im.slices({0, 0, 100, 100}, local, uv), 0);
}

class PressLookTest : public UiTest {};

TEST_F(PressLookTest, WhatLiesOnAPressedButtonSinksButItsBaseAndHitAreaStay) {
  GameObject* key = make_element(canvas_object, "key", {0, 0}, {200, 100});
  auto* button = key->add_component<Button>();
  GameObject* face = make_element(key, "face", {0, 0}, {200, 100});
  GameObject* other = make_element(canvas_object, "other", {0, 300}, {50, 50});
  // Builds a new draw list on each call, so the answer follows the press state of that moment. An
  // object that draws nothing gives {-1, -1}.
  auto corners = [&](GameObject* o) {
    UiDrawList list;
    list.build(world);
    for (const UiDrawItem& item : list.items())
      if (&item.element->game_object() == o) return item.corners[0];
    return Vec2{-1, -1};
  };
  // Taken before the press, as the resting places that the later checks compare with.
  const Vec2 key_up = corners(key), face_up = corners(face), other_up = corners(other);

  press(at({0, 0}));
  ASSERT_TRUE(button->pressed());
  EXPECT_EQ(corners(key), key_up);
  EXPECT_EQ(corners(face), face_up - Vec2(0, UiDrawList::kPressDepth));
  EXPECT_EQ(corners(other), other_up);
  // Dragging a little still releases over the button: its rectangle did not move.
  drag(at({0, -48}));
  // The button spans y -50 to 50 around its centre, so the finger at -48 is still 2 units inside.
  // The click comes with the lift, so connecting after the press is early enough.
  int clicks = 0;
  button->clicked.connect([&] { ++clicks; });
  lift();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(corners(face), face_up);

  button->interactable = false;
  press(at({0, 0}));
  EXPECT_EQ(corners(face), face_up) << "a button that takes no click does not move";
  lift();
}

}  // namespace
}  // namespace platform::testing
