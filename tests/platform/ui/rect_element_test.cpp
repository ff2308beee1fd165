#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/rect_element.h"
#include "platform/ui/screen_conversion.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using RectElementTest = UiTest;

TEST_F(RectElementTest, AnchoredLayoutFollowsTheScreenSize) {
  // A button in the top-right corner, a panel inset 20 units from every
  // edge, and a badge in the panel's bottom-left corner.
  GameObject* corner = world.create_object("corner", canvas_object);
  auto* c = corner->add_component<RectElement>();
  c->anchor_min = c->anchor_max = c->pivot = {1, 1};
  c->size_delta = {100, 50};
  c->set_anchored_position({-20, -20});

  GameObject* panel = world.create_object("panel", canvas_object);
  auto* p = panel->add_component<RectElement>();
  p->anchor_min = {0, 0};
  p->anchor_max = {1, 1};
  p->size_delta = {-40, -40};

  GameObject* badge = world.create_object("badge", panel);
  auto* b = badge->add_component<RectElement>();
  b->anchor_min = b->anchor_max = {0, 0};
  b->pivot = {0, 0};
  b->size_delta = {30, 30};
  b->set_anchored_position({5, 5});

  struct Case {
    const char* name;
    CanvasScaleMode mode;
    Vec2 screen;
    Rect corner, panel, badge;
  };
  const Case cases[] = {
      {"portrait", CanvasScaleMode::ConstantPixelSize, {720, 1280},
       {600, 1210, 100, 50}, {20, 20, 680, 1240}, {25, 25, 30, 30}},
      {"landscape", CanvasScaleMode::ConstantPixelSize, {1280, 720},
       {1160, 650, 100, 50}, {20, 20, 1240, 680}, {25, 25, 30, 30}},
      {"scaled to twice the reference", CanvasScaleMode::ScaleWithScreenSize, {1440, 2560},
       {1200, 2420, 200, 100}, {40, 40, 1360, 2480}, {50, 50, 60, 60}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    canvas()->scale_mode = k.mode;
    Screen::set_size(int(k.screen.x), int(k.screen.y));
    // Read straight away (the layout follows on demand) and again after a frame.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(c->screen_rect(), k.corner);
      EXPECT_EQ(p->screen_rect(), k.panel);
      EXPECT_EQ(b->screen_rect(), k.badge);
      EXPECT_EQ(c->anchored_position(), Vec2(-20, -20));
      EXPECT_EQ(b->anchored_position(), Vec2(5, 5));
      step();
    }
  }
}

// The frame's layout pass goes from the canvas down, handing each element
// its parent's area: transforms read straight after a frame must be where
// asking each element (which walks its parents) puts them, through nesting,
// stretched parents and a plain object without an element in between.
TEST_F(RectElementTest, FramePassPlacesNestedElementsAsAskingEachWould) {
  auto element = [&](const char* name, GameObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 size, Vec2 at) {
    GameObject* o = world.create_object(name, parent);
    auto* e = o->add_component<RectElement>();
    e->anchor_min = amin;
    e->anchor_max = amax;
    e->pivot = pivot;
    e->size_delta = size;
    e->set_anchored_position(at);
    return e;
  };
  RectElement* panel = element("panel", canvas_object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {});
  RectElement* bar = element("bar", &panel->game_object(), {0, 1}, {1, 1}, {0.5f, 1}, {-10, 60}, {0, -5});
  RectElement* knob = element("knob", &bar->game_object(), {1, 0}, {1, 1}, {1, 0.5f}, {30, -8}, {-4, 0});
  GameObject* plain = world.create_object("plain", &knob->game_object());
  RectElement* dot = element("dot", plain, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {6, 6}, {1, 1});
  RectElement* all[] = {panel, bar, knob, dot};
  step();

  const Vec2 screens[] = {{1280, 720}, {500, 900}, {720, 1280}};
  for (Vec2 screen : screens) {
    SCOPED_TRACE(screen.x);
    Vec3 before[4];
    for (int i = 0; i < 4; ++i) before[i] = all[i]->transform().position();
    Screen::set_size(int(screen.x), int(screen.y));
    step();
    Vec3 after_pass[4];
    for (int i = 0; i < 4; ++i) after_pass[i] = all[i]->transform().position();
    EXPECT_NE(after_pass[1], before[1]) << "the bar follows the top edge";
    for (int i = 0; i < 4; ++i) {
      all[i]->sync();
      EXPECT_EQ(all[i]->transform().position(), after_pass[i]) << all[i]->game_object().name();
    }
  }
}

TEST_F(RectElementTest, TransformAndAnchoredPositionAreOneValue) {
  // Like a floating stick: the base is moved to a screen point through its
  // transform, its knob is moved to a world point, and both are read back
  // as anchored positions.
  GameObject* base = make_element(canvas_object, "base", {0, 0}, {200, 200});
  auto* base_rect = base->get_component<RectElement>();
  base->transform().set_position({100, 300, 0});
  EXPECT_EQ(base_rect->anchored_position(), Vec2(100 - 360, 300 - 640));
  EXPECT_EQ(base_rect->screen_rect(), (Rect{0, 200, 200, 200}));

  GameObject* knob = make_element(canvas_object, "knob", {0, 0}, {60, 60});
  knob->set_parent(base, true);  // keeps its world place: the canvas centre
  auto* knob_rect = knob->get_component<RectElement>();
  EXPECT_EQ(knob_rect->anchored_position(), Vec2(360 - 100, 640 - 300));
  knob->transform().set_position({130, 260, 0});
  EXPECT_EQ(knob_rect->anchored_position(), Vec2(30, -40));
  knob_rect->set_anchored_position({0, 0});
  EXPECT_EQ(knob->transform().position(), Vec3(100, 300, 0));

  // Changing the base's size moves nothing when the knob is anchored at the centre...
  base_rect->size_delta = {300, 300};
  EXPECT_EQ(knob_rect->anchored_position(), Vec2(0, 0));
  // ...and a new anchor carries the knob along, keeping its anchored position.
  knob_rect->anchor_min = knob_rect->anchor_max = {1, 1};
  EXPECT_EQ(knob_rect->anchored_position(), Vec2(0, 0));
  EXPECT_EQ(knob->transform().position(), Vec3(250, 450, 0));
}

// An element asked for its place again before the next frame answers from
// what it kept only while nothing that place depends on has changed. Each
// case makes one change between two reads; the second read must be what a
// placement from scratch gives (everything kept forgotten first).
TEST_F(RectElementTest, PlacesAskedForBetweenFramesFollowEveryChange) {
  struct Case {
    const char* what;
    std::function<void(GameObject* panel, GameObject* knob, GameObject* outside)> change;
  };
  const Case cases[] = {
      {"panel anchors", [](GameObject* p, GameObject*, GameObject*) { p->get_component<RectElement>()->anchor_max = {0.5f, 1}; }},
      {"panel size", [](GameObject* p, GameObject*, GameObject*) { p->get_component<RectElement>()->size_delta = {-200, -40}; }},
      {"screen size", [](GameObject*, GameObject*, GameObject*) { Screen::set_size(480, 800); }},
      {"canvas scale", [this](GameObject*, GameObject*, GameObject*) { canvas()->scale_factor = 2; }},
      {"knob into an element outside the canvas, that element into the panel",
       [](GameObject* p, GameObject* k, GameObject* o) {
         k->set_parent(o, false);
         k->get_component<RectElement>()->anchored_position();
         o->transform().set_local_position({-100, 0, 0});
         o->set_parent(p, false);
       }},
      {"knob's holder outside the canvas put into another element there",
       [this](GameObject*, GameObject* k, GameObject* o) {
         auto* oe = o->get_component<RectElement>();
         oe->anchor_min = {0, 0};
         oe->anchor_max = {1, 1};
         oe->size_delta = {0, 0};
         GameObject* box = world.create_object("box", o->parent());
         box->add_component<RectElement>()->size_delta = {100, 100};
         k->set_parent(o, false);
         k->get_component<RectElement>()->anchored_position();
         o->set_parent(box, false);  // nothing here is under a canvas: no change is counted
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::set_size(720, 1280);
    canvas()->scale_factor = 1;
    GameObject* panel = make_element(canvas_object, "panel", {0, 0}, {-40, -40});
    auto* pe = panel->get_component<RectElement>();
    pe->anchor_min = {0, 0};
    pe->anchor_max = {1, 1};
    GameObject* knob = make_element(panel, "knob", {-10, -10}, {30, 30});
    auto* ke = knob->get_component<RectElement>();
    ke->anchor_min = ke->anchor_max = {1, 1};
    GameObject* outside_root = world.create_object("outside root");
    GameObject* outside = world.create_object("outside", outside_root);
    outside->add_component<RectElement>()->size_delta = {300, 300};
    step();
    const Rect before = ke->screen_rect();
    ke->anchored_position();
    c.change(panel, knob, outside);
    // The element alone first (as the anchored position places it), then
    // with its parents (as a screen rectangle syncs them).
    ke->anchored_position();
    const Vec3 got_local = knob->transform().local_position();
    const Rect got = ke->screen_rect();
    LayoutChanges::bump();
    ke->anchored_position();
    EXPECT_EQ(knob->transform().local_position(), got_local) << "a kept place was stale";
    EXPECT_EQ(ke->screen_rect(), got) << "a kept place was stale";
    EXPECT_FALSE(got == before) << "the change should move the knob";
    world.destroy(panel);
    world.destroy(outside_root);
    step();
  }
}

TEST_F(RectElementTest, NewElementSitsAtItsAnchors) {
  GameObject* o = world.create_object("late", canvas_object);
  auto* r = o->add_component<RectElement>();
  r->anchor_min = r->anchor_max = {0, 1};
  r->pivot = {0, 1};
  r->size_delta = {10, 10};
  EXPECT_EQ(r->anchored_position(), Vec2(0, 0));
  EXPECT_EQ(r->screen_rect(), (Rect{0, 1270, 10, 10}));
}

TEST_F(RectElementTest, CameraCanvasFacesItsCamera) {
  GameObject* cam_object = world.create_object("camera");
  cam_object->transform().set_position({0, 10, -5});
  cam_object->transform().set_rotation(Quat::euler(30, 0, 0));
  Camera* cam = cam_object->add_component<Camera>();
  Canvas* cv = canvas();
  cv->render_mode = CanvasRenderMode::ScreenSpaceCamera;
  cv->camera = cam;
  cv->plane_distance = 10;

  GameObject* o = make_element(canvas_object, "quarter", {-180, 320}, {100, 100});
  auto* r = o->get_component<RectElement>();
  // The element still lands on the same screen pixels as on an overlay.
  Rect sr = r->screen_rect();
  EXPECT_NEAR(sr.x, 130, 1e-2);
  EXPECT_NEAR(sr.y, 910, 1e-2);
  EXPECT_NEAR(sr.width, 100, 1e-2);
  Vec3 centre = o->transform().position();
  EXPECT_NEAR(cam->world_to_screen_point(centre).z, 10, 1e-3);

  // Screen points meet the canvas plane in front of the camera.
  Vec3 hit;
  ASSERT_TRUE(screen_point_to_world_point_in_rectangle(*r, {180, 960}, cam, hit));
  EXPECT_LT(distance(hit, centre), 1e-3f);
  Vec2 local;
  ASSERT_TRUE(screen_point_to_local_point_in_rectangle(*r, {200, 950}, cam, local));
  EXPECT_NEAR(local.x, 20, 1e-2);
  EXPECT_NEAR(local.y, -10, 1e-2);

  // Switched to an overlay, the same point is the screen point itself.
  cv->render_mode = CanvasRenderMode::ScreenSpaceOverlay;
  ASSERT_TRUE(screen_point_to_world_point_in_rectangle(*r, {200, 950}, nullptr, hit));
  EXPECT_EQ(hit, Vec3(200, 950, 0));
}

TEST_F(RectElementTest, DrawListInDrawingOrder) {
  GameObject* top_canvas = make_canvas("popup canvas", 5);
  GameObject* back = make_element(canvas_object, "back", {0, 0}, {100, 100});
  GameObject* front = make_element(canvas_object, "front", {0, 0}, {50, 50});
  GameObject* popup = make_element(top_canvas, "popup", {0, 0}, {10, 10});
  GameObject* hidden = make_element(canvas_object, "hidden", {0, 0}, {10, 10});
  hidden->set_active(false);
  GameObject* off = make_element(canvas_object, "image off", {0, 0}, {10, 10});
  off->get_component<Image>()->set_enabled(false);
  GameObject* label = make_element(front, "label", {0, 0}, {50, 20}, false);
  auto* text = label->add_component<Text>();
  text->text = "42";
  text->font_size = 18;
  canvas()->scale_mode = CanvasScaleMode::ScaleWithScreenSize;
  Screen::set_size(1440, 2560);

  UiDrawList list;
  list.build(world);
  std::vector<std::string> names;
  for (const UiDrawItem& item : list.items()) names.push_back(item.element->game_object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"back", "front", "label", "popup"}));
  const UiDrawItem& t = list.items()[2];
  ASSERT_NE(t.text(), nullptr);
  EXPECT_EQ(t.text()->text, "42");
  EXPECT_FLOAT_EQ(t.pixels_per_unit, 2);
  EXPECT_EQ(t.corners[0], Vec2(720 - 50, 1280 - 20));
  EXPECT_EQ(list.items()[0].image(), back->get_component<Image>());
  (void)popup;
}

}  // namespace
}  // namespace platform::testing
