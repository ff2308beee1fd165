#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/vertical_layout.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Sets one field by its reflected name, as scene data and the game's
// set-by-name helpers do: the value is written in place, not assigned.
template <class T>
class SetByName : public Fields {
 public:
  SetByName(std::string_view name, T value) : name_(name), value_(value) {}
  void field(std::string_view name, T& v) override {
    if (name == name_) v = value_;
  }

 private:
  std::string_view name_;
  T value_;
};
template <class T>
void set_by_name(Component& c, std::string_view name, T value) {
  SetByName<T> setter(name, value);
  c.reflect(setter);
}

// The frame's layout skips canvases whose inputs did not change. These check
// that every kind of change still reaches the layout (a full pass afterwards
// must find nothing left to move) and that a still interface costs no pass.
class LayoutChangeTest : public UiTest {
 protected:
  // canvas / panel (stretched over the canvas, 20 in from every edge)
  //   row: a horizontal group at the panel's top left, three children
  //   grid: a grid group at the panel's bottom right, four cells
  //   free: a plain element, not in any group
  void build() {
    panel = make_element(canvas_object, "panel", {0, 0}, {-40, -40}, false);
    auto* pe = panel->get_component<RectElement>();
    pe->anchor_min = {0, 0};
    pe->anchor_max = {1, 1};
    pe->set_anchored_position({0, 0});

    row_object = make_element(panel, "row", {0, 0}, {400, 100}, false);
    auto* re = row_object->get_component<RectElement>();
    re->anchor_min = re->anchor_max = re->pivot = {0, 1};
    re->set_anchored_position({0, 0});
    row = row_object->add_component<HorizontalLayout>();
    row->spacing = 4;
    for (float w : {50.0f, 60.0f, 70.0f}) row_children.push_back(make_element(row_object, "item", {0, 0}, {w, 30}));

    grid_object = make_element(panel, "grid", {0, 0}, {250, 250}, false);
    auto* ge = grid_object->get_component<RectElement>();
    ge->anchor_min = ge->anchor_max = ge->pivot = {1, 0};
    ge->set_anchored_position({0, 0});
    grid = grid_object->add_component<GridLayout>();
    grid->cell_size = {50, 50};
    for (int i = 0; i < 4; ++i) grid_children.push_back(make_element(grid_object, "cell", {0, 0}, {10, 10}));

    free_object = make_element(panel, "free", {30, 30}, {40, 40});
  }

  struct Placed {
    Vec3 position;
    Vec2 size_delta, anchor_min, anchor_max;
    bool operator==(const Placed&) const = default;
  };
  // Every element below the canvas, in hierarchy order.
  std::vector<Placed> snapshot() {
    std::vector<Placed> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      if (auto* e = o->get_component<RectElement>())
        out.push_back({o->transform().position(), e->size_delta, e->anchor_min, e->anchor_max});
      for (GameObject* c : o->children()) walk(c);
    };
    walk(canvas_object);
    return out;
  }

  GameObject* panel = nullptr;
  GameObject* row_object = nullptr;
  GameObject* grid_object = nullptr;
  GameObject* free_object = nullptr;
  HorizontalLayout* row = nullptr;
  GridLayout* grid = nullptr;
  std::vector<GameObject*> row_children, grid_children;
};

TEST_F(LayoutChangeTest, EveryChangeTheLayoutReadsIsLaidOutInTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool put_back = false;  // the group undoes the change
  };
  const Case cases[] = {
      {"child size", [this] { row_children[0]->get_component<RectElement>()->size_delta = {80, 30}; }},
      {"child pivot", [this] { row_children[1]->get_component<RectElement>()->pivot = {0, 0}; }},
      {"child moved by its transform", [this] { row_children[2]->transform().set_local_position({5, 5, 0}); }, true},
      {"child switched off", [this] { row_children[0]->set_active(false); }},
      {"child element disabled", [this] { row_children[0]->get_component<RectElement>()->set_enabled(false); }},
      {"child element destroyed", [this] { world.destroy(row_children[0]->get_component<RectElement>()); }},
      {"child added", [this] { make_element(row_object, "late", {0, 0}, {20, 20}); }},
      {"child destroyed", [this] { world.destroy(row_children[0]); }},
      {"child moved to the grid", [this] { row_children[0]->set_parent(grid_object, false); }},
      {"row spacing", [this] { row->spacing = 12; }},
      {"row padding", [this] { row->padding.left = 9; }},
      {"row alignment", [this] { row->child_alignment = LayoutAlignment::LowerRight; }},
      {"row controls heights", [this] { row->control_child_height = true; }},
      {"row fits its width", [this] { row->fit_content = true; }},
      {"grid cell size", [this] { grid->cell_size = {60, 40}; }},
      {"grid start axis", [this] { grid->start_axis = GridStartAxis::Vertical; }},
      {"grid line count", [this] { grid->constraint_count = 1; }},
      {"panel anchors", [this] { panel->get_component<RectElement>()->anchor_max = {0.5f, 1}; }},
      {"panel size", [this] { panel->get_component<RectElement>()->size_delta = {-100, -40}; }},
      {"screen size", [] { Screen::set_size(480, 800); }},
      {"canvas scale", [this] { canvas()->scale_factor = 2; }},
      // The same kinds of change made other ways than the plain ones above.
      {"panel size by its field name", [this] { set_by_name(*panel->get_component<RectElement>(), "size_delta", Vec2{-90, -40}); }},
      {"row spacing by its field name", [this] { set_by_name(*row, "spacing", 15.0f); }},
      {"child moved by its world position", [this] { row_children[1]->transform().set_position({3, 4, 0}); }, true},
      {"element from outside the canvas parented into the row",
       [this] {
         GameObject* outside = world.create_object("outside");
         outside->add_component<RectElement>()->size_delta = Vec2{25, 25};
         outside->set_parent(row_object, false);
       }},
      {"template copy added to the grid",
       [this] {
         GameObject* tpl = world.create_template("cell");
         tpl->add_component<RectElement>();
         world.instantiate(*tpl, grid_object);
       }},
      {"group added to the panel", [this] { panel->add_component<VerticalLayout>(); }},
      {"child made while its panel was off, switched off after the panel came back",
       [this] {
         panel->set_active(false);
         step();
         GameObject* late = make_element(row_object, "late", {0, 0}, {20, 20});
         panel->set_active(true);
         step();
         late->set_active(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::set_size(720, 1280);
    canvas()->scale_factor = 1;
    build();
    step();
    const std::vector<Placed> before = snapshot();
    const uint64_t passes = events().canvas_layouts();
    c.change();
    step();
    const std::vector<Placed> after = snapshot();
    if (c.put_back)
      EXPECT_EQ(after, before);
    else
      EXPECT_NE(after, before) << "the change should move something";
    EXPECT_GT(events().canvas_layouts(), passes);
    events().layout_all(world);
    EXPECT_EQ(snapshot(), after) << "a full pass found a change the frame's layout missed";
    world.destroy(panel);
    row_children.clear();
    grid_children.clear();
    step();
  }
}

TEST_F(LayoutChangeTest, AStillInterfaceIsNotLaidOutAgain) {
  build();
  // Objects outside every canvas, busy as a level's are.
  GameObject* mover = world.create_object("mover");
  GameObject* pooled = world.create_object("pooled", mover);
  step();
  step();  // a pass that changed something is followed by one that confirms it
  const uint64_t passes = events().canvas_layouts();
  const uint64_t looks = events().marked_looks();
  // Both frame lengths a player's device has; an element outside any group
  // may be moved by code (an animation) without a pass, and stays moved.
  for (float dt : {1.0f / 60, 0.02f}) {
    for (int i = 0; i < 30; ++i) {
      free_object->transform().set_local_position({float(i), 0, 0});
      row_object->transform().set_local_scale({1 + i * 0.01f, 1, 1});
      mover->transform().set_position({float(i), 0, 0});
      pooled->set_active(i % 2 == 0);
      pooled->set_parent(i % 2 ? nullptr : mover);
      row->padding = row->padding;  // the same values written again
      world.step(dt);
    }
  }
  EXPECT_EQ(events().canvas_layouts(), passes);
  EXPECT_EQ(events().marked_looks(), looks) << "nothing the layout reads changed: no walk over the elements either";
  EXPECT_EQ(free_object->transform().local_position(), (Vec3{29, 0, 0}));
}

// A frame whose layout inputs did not move skips the look at the canvases
// too. Each change below concerns a canvas itself (its activity, its place,
// its parents, its camera): the next frame must place it and lay it out as a
// full pass would.
TEST_F(LayoutChangeTest, EveryChangeOfACanvasReachesTheNextFrame) {
  struct Scene {
    GameObject* holder;
    GameObject* second;  // a canvas under holder, with one corner element
    GameObject* corner;
    GameObject* camera;
  };
  struct Case {
    const char* what;
    std::function<void(Scene&)> before, change;
  };
  const Case cases[] = {
      {"switched on for the first time, after the screen changed while it was off",
       [](Scene& s) { s.second->set_active(false); }, [this](Scene& s) {
         Screen::set_size(480, 800);
         step();
         s.second->set_active(true);
       }},
      {"its holder switched on, after the screen changed while it was off",
       [](Scene& s) { s.holder->set_active(false); }, [this](Scene& s) {
         Screen::set_size(480, 800);
         step();
         s.holder->set_active(true);
       }},
      {"enabled, after the screen changed while it was disabled",
       [](Scene& s) { s.second->get_component<Canvas>()->set_enabled(false); }, [this](Scene& s) {
         Screen::set_size(480, 800);
         step();
         s.second->get_component<Canvas>()->set_enabled(true);
       }},
      {"moved by its transform", nullptr, [](Scene& s) { s.second->transform().set_position({5, 6, 0}); }},
      {"its holder moved", nullptr, [](Scene& s) { s.holder->transform().set_position({5, 6, 0}); }},
      {"its holder scaled", nullptr, [](Scene& s) { s.holder->transform().set_local_scale({2, 2, 2}); }},
      {"taken out of its holder", nullptr, [](Scene& s) { s.second->set_parent(nullptr, true); }},
      {"put under the first canvas", nullptr, [this](Scene& s) { s.second->set_parent(canvas_object, true); }},
      {"drawn by a camera that moves",
       [](Scene& s) {
         auto* c = s.second->get_component<Canvas>();
         c->render_mode = CanvasRenderMode::ScreenSpaceCamera;
         c->camera = s.camera->get_component<Camera>();
       },
       [](Scene& s) { s.camera->transform().set_position({1, 2, -10}); }},
      {"switched to a camera", nullptr, [](Scene& s) {
         auto* c = s.second->get_component<Canvas>();
         c->render_mode = CanvasRenderMode::ScreenSpaceCamera;
         c->camera = s.camera->get_component<Camera>();
       }},
  };
  auto positions = [](const Scene& s) {
    std::vector<Vec3> out;
    for (GameObject* o : {s.second, s.corner}) out.push_back(o->transform().position());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::set_size(720, 1280);
    Scene s;
    s.holder = world.create_object("holder");
    s.second = world.create_object("second", s.holder);
    s.second->add_component<Canvas>()->scale_mode = CanvasScaleMode::ConstantPixelSize;
    s.second->add_component<RectElement>();
    s.corner = make_element(s.second, "corner", {0, 0}, {40, 40});
    auto* ce = s.corner->get_component<RectElement>();
    ce->anchor_min = ce->anchor_max = Vec2{1, 1};
    ce->set_anchored_position({-20, -20});
    s.camera = world.create_object("camera");
    s.camera->add_component<Camera>();
    s.camera->transform().set_position({0, 0, -10});
    if (c.before) c.before(s);
    step();
    step();
    c.change(s);
    step();
    const std::vector<Vec3> after = positions(s);
    events().layout_all(world);
    EXPECT_EQ(positions(s), after) << "a full pass found a change the frame's layout missed";
    // And the frames after it stay put.
    step();
    EXPECT_EQ(positions(s), after);
    world.destroy(s.holder);
    world.destroy(s.second);
    world.destroy(s.camera);
    step();
  }
}

}  // namespace
}  // namespace platform::testing
