/*
 * Builds small interface scenes, draws them and compares single pixels of the result with the
 * colors expected there. A test sets up a camera, then canvases with images, buttons or text on
 * them, and then calls draw(), whose texture the checks read by screen position, counted from the
 * bottom left. The parameterized tests keep inputs and expected results together in a case struct,
 * and its name field becomes part of the test name.
 */
#include "gl_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"

namespace platform::testing {
namespace {

using InterfaceTest = GlTest;

// Spans 110 to 210 across and 70 to 170 up, so a probe fraction of 0.01 is one pixel.
constexpr Rect kSquare{110, 70, 100, 100};  // a 100 x 100 element in the middle of the screen
constexpr Rgb kYellow{255, 255, 0};

// Points given as fractions of kSquare from its bottom left.
Rgb probe(const Texture& shot, Vec2 f) { return rgb_at_screen(shot, kSquare.x + f.x * 100, kSquare.y + f.y * 100); }

struct FillCase {
  const char* name;
  ImageType type;
  FillMethod method;
  // The meaning depends on the method. In the cases below 0 and 1 are left and right for
  // Horizontal, and bottom and top for Vertical, while Radial starts at the bottom with 0 and at
  // the top with 2.
  int origin;
  // The radial cases depend on it: clockwise from the bottom sweeps up the left side first, and so
  // does counter-clockwise from the top.
  bool clockwise;
  float amount;
  // Sample points, not areas. They keep some distance from the edge of the fill, and an empty list
  // means that side is not checked.
  std::vector<Vec2> filled, empty;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in failure
// messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public GlTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsTheFilledPartOnly) {
  const FillCase& c = GetParam();
  make_ortho_camera();
  Image* im = make_image(make_canvas(), kSquare, {1, 1, 0, 1});
  im->type = c.type;
  im->fill_method = c.method;
  im->fill_origin = c.origin;
  im->fill_clockwise = c.clockwise;
  im->set_fill_amount(c.amount);
  Texture shot = draw();
  for (Vec2 f : c.filled) EXPECT_TRUE(close_to(probe(shot, f), kYellow, 1)) << "filled at " << f.x << "," << f.y;
  for (Vec2 f : c.empty) EXPECT_TRUE(blank(probe(shot, f))) << "empty at " << f.x << "," << f.y;
}

// Horizontal 0.5 from the left fills x 110 to 160, and the points at 0.45 and 0.55 read x 155 and
// 165, five pixels either side of the cut. Radial 0.9 clockwise from the bottom leaves a gap of 36
// degrees just right of the bottom: {0.55, 0.1} is about 7 degrees from the start and so empty,
// while {0.75, 0.25} is at 45 degrees and filled.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"simple_ignores_amount",
                 ImageType::Simple,
                 FillMethod::Horizontal,
                 0,
                 true,
                 0.3f,
                 {{0.1f, 0.1f}, {0.9f, 0.9f}},
                 {}},
        FillCase{"horizontal_from_left",
                 ImageType::Filled,
                 FillMethod::Horizontal,
                 0,
                 true,
                 0.5f,
                 {{0.25f, 0.5f}, {0.45f, 0.9f}},
                 {{0.75f, 0.5f}, {0.55f, 0.1f}}},
        FillCase{"horizontal_from_right",
                 ImageType::Filled,
                 FillMethod::Horizontal,
                 1,
                 true,
                 0.25f,
                 {{0.9f, 0.5f}},
                 {{0.6f, 0.5f}, {0.1f, 0.5f}}},
        FillCase{"vertical_from_bottom",
                 ImageType::Filled,
                 FillMethod::Vertical,
                 0,
                 true,
                 0.3f,
                 {{0.5f, 0.15f}},
                 {{0.5f, 0.5f}, {0.5f, 0.9f}}},
        FillCase{"vertical_from_top",
                 ImageType::Filled,
                 FillMethod::Vertical,
                 1,
                 true,
                 0.5f,
                 {{0.5f, 0.75f}},
                 {{0.5f, 0.25f}}},
        FillCase{"empty", ImageType::Filled, FillMethod::Horizontal, 0, true, 0, {}, {{0.05f, 0.5f}, {0.5f, 0.5f}}},
        FillCase{"radial_quarter_clockwise_from_bottom",
                 ImageType::Filled,
                 FillMethod::Radial,
                 0,
                 true,
                 0.25f,
                 {{0.25f, 0.25f}, {0.1f, 0.45f}, {0.45f, 0.1f}},
                 {{0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
        FillCase{"radial_half_counter_clockwise_from_top",
                 ImageType::Filled,
                 FillMethod::Radial,
                 2,
                 false,
                 0.5f,
                 {{0.25f, 0.5f}, {0.1f, 0.9f}, {0.1f, 0.1f}},
                 {{0.75f, 0.5f}, {0.9f, 0.9f}}},
        FillCase{"radial_nearly_full",
                 ImageType::Filled,
                 FillMethod::Radial,
                 0,
                 true,
                 0.9f,
                 {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.9f, 0.9f}},
                 {{0.55f, 0.1f}}},
        FillCase{"radial_full",
                 ImageType::Filled,
                 FillMethod::Radial,
                 3,
                 true,
                 1,
                 {{0.05f, 0.05f}, {0.95f, 0.95f}, {0.5f, 0.5f}},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sprites and raw images pick their part of a four-quadrant texture.
TEST_F(InterfaceTest, SpritesAndRawImagesShowTheirPartOfTheTexture) {
  make_ortho_camera();
  Canvas* canvas = make_canvas();
  auto tex = quadrant_texture(8);
  Image* whole = make_image(canvas, {10, 10, 100, 100}, Color::white());
  whole->sprite = Sprite::whole("whole", tex);
  Image* corner = make_image(canvas, {120, 10, 50, 50}, Color::white());
  // The cut counts its rows from the top of the texture, so 4, 0 is the top right quarter, whereas
  // uv_rect below counts from the bottom.
  corner->sprite = Sprite::cut("top right", tex, 4, 0, 4, 4);
  RawImage* raw = make_element(canvas, {180, 10, 60, 60})->add_component<RawImage>();
  raw->texture = tex;
  raw->uv_rect = {0, 0, 0.5f, 0.5f};  // the bottom left quarter
  RawImage* plain = make_element(canvas, {250, 10, 60, 60})->add_component<RawImage>();
  plain->color = {0, 1, 1, 1};

  Texture shot = draw();
  // The image spans 10 to 110, so 35 and 85 hit the centers of its quarters, well away from where
  // two colors meet.
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 35, 85), kRed, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 85, 85), kGreen, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 35, 35), kBlue, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 85, 35), kWhite, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 145, 35), kGreen, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 210, 40), kBlue, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 280, 40), {0, 255, 255}, 1));
  // Two sprites and a raw image share tex, and the untextured raw image must not add an entry of
  // its own.
  EXPECT_EQ(renderer.cached_textures(), 1u) << "one upload for every use of one texture";
}

TEST_F(InterfaceTest, HigherSortOrderDrawsOnTop) {
  make_ortho_camera();
  // The canvas with the higher order is made first, so drawing in order of creation would leave
  // green on top and fail.
  make_image(make_canvas(1), {0, 0, kWidth, kHeight}, {0, 0, 1, 1});
  make_image(make_canvas(0), {0, 0, kWidth, kHeight}, {0, 1, 0, 1});
  EXPECT_TRUE(close_to(rgb_at_screen(draw(), 160, 120), kBlue, 1));
}

TEST_F(InterfaceTest, InsideACanvasLaterSiblingsAndChildrenDrawOnTop) {
  make_ortho_camera();
  Canvas* canvas = make_canvas();
  Image* back = make_image(canvas, {0, 0, kWidth, kHeight}, {0, 0, 1, 1});
  make_image(canvas, {0, 0, 100, 100}, {0, 1, 0, 1});
  // A child of the first image, drawn after it but before the second one.
  GameObject* child = world.create_object("child", &back->game_object());
  auto* r = child->add_component<RectElement>();
  // With both anchors and the pivot in the parent's bottom left corner, size_delta is the full
  // size and the child covers 0 to 200 both ways.
  r->anchor_min = r->anchor_max = r->pivot = {0, 0};
  r->size_delta = {200, 200};
  child->add_component<Image>()->color = {1, 0, 0, 1};
  Texture shot = draw();
  // The point 50, 50 lies in all three images, and green there proves that the second sibling
  // comes after the first one's child. At 150, 150 the child covers its parent, and 300, 220 is
  // outside both smaller images.
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 50, 50), kGreen, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 150, 150), kRed, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 300, 220), kBlue, 1));
}

struct ButtonCase {
  const char* name;
  bool interactable, pressed;
  int red;  // of a yellow image over black
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonLookTest : public GlTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonLookTest, ImageFollowsTheButtonState) {
  const ButtonCase& c = GetParam();
  make_ortho_camera();
  Image* im = make_image(make_canvas(), kSquare, {1, 1, 0, 1});
  auto* button = im->game_object().add_component<Button>();
  button->interactable = c.interactable;
  if (c.pressed) button->on_pointer_down(PointerEvent{});
  // A button that is not interactable must not count as pressed, so the expectation also holds for
  // a case that presses a disabled button.
  ASSERT_EQ(button->pressed(), c.pressed && c.interactable);
  EXPECT_NEAR(probe(draw(), {0.5f, 0.5f}).r, c.red, 2);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonLookTest,
                         ::testing::Values(ButtonCase{"normal", true, false, 255},
                                           ButtonCase{"pressed", true, true, 199},
                                           ButtonCase{"not_interactable", false, false, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

// A camera canvas sits at its plane distance: scene objects nearer than the
// plane cover it, farther ones are covered by it.
struct CameraCanvasCase {
  const char* name;
  // The camera looks along z from the origin and the canvas plane is at 10, so 5 and 20 fall on
  // either side of it.
  float box_distance;
  bool box_shows;
};

void PrintTo(const CameraCanvasCase& c, std::ostream* os) { *os << c.name; }

class CameraCanvasTest : public GlTest, public ::testing::WithParamInterface<CameraCanvasCase> {};

TEST_P(CameraCanvasTest, IsDepthTestedAtItsPlane) {
  Camera* cam = make_camera({0, 0, 0}, {0, 0, 1});
  make_shape(PrimitiveShape::Box, {0, 0, GetParam().box_distance}, {1, 0, 0, 1});
  Canvas* canvas = make_canvas();
  canvas->render_mode = CanvasRenderMode::ScreenSpaceCamera;
  canvas->camera = cam;
  canvas->plane_distance = 10;
  make_image(canvas, {0, 0, kWidth, kHeight}, {1, 1, 0, 1});
  Texture shot = draw();
  EXPECT_EQ(reddish(rgb_at_screen(shot, 160, 120)), GetParam().box_shows);
  // With the box in front, the center pixel would pass even if the canvas were not drawn at all.
  // The corner, which the box does not reach, rules that out.
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 5, 5), kYellow, 1)) << "the canvas fills the view";
}

INSTANTIATE_TEST_SUITE_P(Distances, CameraCanvasTest,
                         ::testing::Values(CameraCanvasCase{"box_in_front", 5, true},
                                           CameraCanvasCase{"box_behind", 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceTest, OverlayCanvasCoversCameraCanvasWhateverTheSortOrder) {
  Camera* cam = make_camera({0, 0, 0}, {0, 0, 1});
  // Order 5 against 0 would put this canvas on top if sort order alone decided, so blue at the
  // center shows that the render mode comes first.
  Canvas* on_camera = make_canvas(5);
  on_camera->render_mode = CanvasRenderMode::ScreenSpaceCamera;
  on_camera->camera = cam;
  make_image(on_camera, {0, 0, kWidth, kHeight}, {1, 1, 0, 1});
  make_image(make_canvas(0), kSquare, {0, 0, 1, 1});
  Texture shot = draw();
  EXPECT_TRUE(close_to(probe(shot, {0.5f, 0.5f}), kBlue, 1));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 5, 5), kYellow, 1));
}

// Where a label's ink lands in a 300 x 200 box for three alignments.
struct AlignCase {
  const char* name;
  TextAlignment alignment;
  int column, row;  // which third of the box holds all the ink: 0 left / bottom .. 2 right / top
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignTest : public GlTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, InkSitsInTheAlignedThird) {
  const AlignCase& c = GetParam();
  make_ortho_camera();
  constexpr Rect area{10, 20, 300, 200};
  make_text(make_canvas(), area, "Ab", Color::white(), 40)->alignment = c.alignment;
  Texture shot = draw();
  PixelBox ink = box_of(shot, [](Rgb p) { return p.r > 128; });
  // Stops a drawing without text here, before the bounds of an empty box are compared.
  ASSERT_GT(ink.count, 50);
  float third_w = area.width / 3, third_h = area.height / 3;
  // A third is 100 wide and about 66.7 high. For upper_left, column 0 and row 2 give x from 10 to
  // 110 and y from about 153.3 to 220.
  float left = area.x + c.column * third_w;
  float bottom = area.y + c.row * third_h;
  // Rows count from the top of the screen.
  EXPECT_GE(ink.x0, left);
  EXPECT_LE(ink.x1, left + third_w);
  // Subtracting from kHeight - 1 turns a row into a height above the bottom. The order flips too,
  // so y1, the largest row, is the lowest ink.
  EXPECT_GE(kHeight - 1 - ink.y1, bottom);
  EXPECT_LE(kHeight - 1 - ink.y0, bottom + third_h);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{"upper_left", TextAlignment::UpperLeft, 0, 2},
                                           AlignCase{"middle_center", TextAlignment::MiddleCenter, 1, 1},
                                           AlignCase{"lower_right", TextAlignment::LowerRight, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceTest, TextScalesWithTheCanvas) {
  make_ortho_camera();
  // One label 20 canvas units high, on a canvas of 1 and then 2 pixels per unit.
  Canvas* canvas = make_canvas();
  GameObject* o = world.create_object("label", &canvas->game_object());
  o->add_component<RectElement>()->size_delta = {100, 50};
  Text* t = o->add_component<Text>();
  t->text = "H";
  t->font_size = 20;
  auto ink_height = [&] { return box_of(draw(), [](Rgb p) { return p.r > 128; }).height(); };
  int one = ink_height();
  canvas->scale_factor = 2;
  int two = ink_height();
  // Without ink both heights could be 0 and the comparison below would pass, so the label must be
  // visibly drawn first.
  ASSERT_GT(one, 5);
  EXPECT_NEAR(two, 2 * one, 2);
}

}  // namespace
}  // namespace platform::testing

namespace platform::testing {
namespace {

// A 24-pixel sprite with a clear 4-pixel margin and 8-pixel borders: sliced,
// the margin stays 4 units wide however far the image is stretched.
TEST_F(InterfaceTest, BorderedSpritesKeepTheirEdgesWhenStretchedAndBarsCutTheirFarEnd) {
  make_ortho_camera();
  auto tex = Texture::solid("framed", 24, 24, Color::clear());
  for (int y = 4; y < 20; ++y)
    for (int x = 4; x < 20; ++x) {
      uint8_t* p = &tex->rgba[(static_cast<size_t>(y) * 24 + x) * 4];
      // White lets the image color through unchanged, so the opaque part reads back as kYellow and
      // the margin stays blank.
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  auto sprite = Sprite::whole("framed", tex);
  // Each border holds the 4 clear pixels and 4 opaque ones, so the 8 pixels left in the middle to
  // stretch are fully opaque.
  sprite->border_left = sprite->border_right = sprite->border_top = sprite->border_bottom = 8;
  Canvas* canvas = make_canvas();
  Image* panel = make_image(canvas, {20, 130, 240, 100}, {1, 1, 0, 1});
  panel->sprite = sprite;
  Image* bar = make_image(canvas, {20, 20, 240, 60}, {1, 1, 0, 1});
  bar->sprite = sprite;
  bar->type = ImageType::Filled;
  // Half of 240 is 120, which puts the cut at x 140, between the samples at 135 and 145 below.
  bar->set_fill_amount(0.5f);

  Texture shot = draw();
  EXPECT_TRUE(blank(rgb_at_screen(shot, 22, 180))) << "inside the margin";
  // Stretched whole, the margin would be 4 / 24 of 240, or 40 units, and reach x 60. With its
  // borders kept it ends at x 24, so 27 is already yellow.
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 27, 180), kYellow, 1)) << "just past it: stretched whole, still clear";
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 140, 134 + 1.5f), kYellow, 1)) << "the top and bottom edges likewise";
  EXPECT_TRUE(blank(rgb_at_screen(shot, 22, 50)));
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 27, 50), kYellow, 1)) << "the bar keeps its near end";
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 135, 50), kYellow, 1));
  EXPECT_TRUE(blank(rgb_at_screen(shot, 145, 50))) << "and is cut at half";
}

}  // namespace
}  // namespace platform::testing
