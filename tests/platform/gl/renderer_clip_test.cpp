#include "gl_fixture.h"
#include "platform/ui/scroll_view.h"

namespace platform::testing {
namespace {

class ClipTest : public GlTest {
 protected:
  // An element inside `parent`, at `at` from the parent's bottom left corner.
  Image* inner_image(GameObject* parent, const Rect& at, Color color) {
    GameObject* o = world.create_object("inner", parent);
    auto* r = o->add_component<RectElement>();
    r->anchor_min = r->anchor_max = r->pivot = {0, 0};
    r->size_delta = at.size();
    r->set_anchored_position(at.min());
    Image* im = o->add_component<Image>();
    im->color = color;
    return im;
  }
  // A clipping view on `screen` with red content reaching 60 pixels past
  // every edge, and a green child of the content further out still.
  ScrollView* make_view(Canvas* canvas, const Rect& screen) {
    GameObject* v = make_element(canvas, screen);
    auto* view = v->add_component<ScrollView>();
    Image* content = inner_image(v, {-60, -60, screen.width + 120, screen.height + 120}, {1, 0, 0, 1});
    inner_image(&content->game_object(), {-40, 0, 30, 30}, {0, 1, 0, 1});
    view->content = content->game_object().get_component<RectElement>();
    return view;
  }
};

TEST_F(ClipTest, ContentIsDrawnOnlyInsideTheViewport) {
  make_ortho_camera();
  Canvas* canvas = make_canvas();
  ScrollView* view = make_view(canvas, {100, 80, 120, 80});
  make_image(canvas, {10, 10, 30, 30}, {0, 0, 1, 1});  // outside any view: drawn
  Texture shot = draw();
  PixelBox red = box_of(shot, reddish);
  // Texture rows count from the top: screen y 80 .. 160 is rows 80 .. 159.
  EXPECT_EQ(red.x0, 100);
  EXPECT_EQ(red.x1, 219);
  EXPECT_EQ(red.y0, kHeight - 160);
  EXPECT_EQ(red.y1, kHeight - 81);
  EXPECT_EQ(red.count, 120 * 80);
  EXPECT_EQ(box_of(shot, [](Rgb p) { return p.g > 128 && p.r < 64; }).count, 0) << "the far child is cut too";
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 20, 20), kBlue));
  EXPECT_EQ(renderer.last_frame().ui_items, 3) << "the wholly hidden child is not drawn";

  view->clip_content = false;
  shot = draw();
  EXPECT_EQ(box_of(shot, reddish).width(), 240);
  EXPECT_TRUE(close_to(rgb_at_screen(shot, 5, 45), kGreen));  // content from (40, 20), the child 40 left of it
}

TEST_F(ClipTest, NestedViewsCutToTheirOverlapAtAnyFramebufferSize) {
  // The interface is laid out for 160 x 120 and stretched over 320 x 240.
  Screen::set_size(kWidth / 2, kHeight / 2);
  make_ortho_camera();
  Canvas* canvas = make_canvas();
  ScrollView* outer = make_view(canvas, {20, 20, 80, 60});
  // A second view inside the first content, reaching past the outer
  // viewport's right edge: only the overlap (x 70 .. 100, y 30 .. 50) shows
  // its blue content.
  GameObject* outer_content = &outer->content.get()->game_object();
  GameObject* v = world.create_object("inner view", outer_content);
  auto* r = v->add_component<RectElement>();
  r->anchor_min = r->anchor_max = r->pivot = {0, 0};
  r->size_delta = {60, 20};
  r->set_anchored_position({60 + 50, 60 + 10});
  v->add_component<ScrollView>();
  inner_image(v, {-50, -50, 160, 120}, {0, 0, 1, 1});
  Texture shot = draw();
  PixelBox blue = box_of(shot, [](Rgb p) { return p.b > 128 && p.r < 64; });
  EXPECT_EQ(blue.x0, 140);
  EXPECT_EQ(blue.x1, 199);
  EXPECT_EQ(blue.y0, kHeight - 100);
  EXPECT_EQ(blue.y1, kHeight - 61);
  EXPECT_EQ(box_of(shot, reddish).width(), 160);
}

}  // namespace
}  // namespace platform::testing
