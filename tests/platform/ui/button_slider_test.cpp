/*
 * Checks that touches on a Button or Slider reach code listeners and scene bindings, with the
 * right arguments and in the right order. A Wallet component stands at the receiving end and
 * records the calls made to it by name. Tests convert canvas points with at, then press, drag and
 * lift, and compare the record or the slider's value. Bindings name a target object and a method,
 * so a bad one shows up when the click runs it, as a log line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// What a scene binds buttons to: plain methods by name.
class Wallet : public Component {
  DM_COMPONENT(Wallet)
 public:
  // Calls in the order they arrived, arguments included, so one comparison checks both. The button
  // fixture's listener writes here too.
  std::vector<std::string> calls;
  void add_coins(int n) { calls.push_back("add_coins " + std::to_string(n)); }
  void open_shop() { calls.push_back("open_shop"); }
  // std::to_string prints a float with six decimals, so 3 is recorded as "on_volume 3.000000".
  void on_volume(float v) { calls.push_back("on_volume " + std::to_string(v)); }
  // Bindings find methods through the names registered here. A method left out is not callable
  // from a scene binding, whatever its C++ name.
  static void bind(Methods& m) {
    m("add_coins", &Wallet::add_coins);
    m("open_shop", &Wallet::open_shop);
    m("on_volume", &Wallet::on_volume);
  }
};

class ButtonTest : public UiTest {
 protected:
  // The wallet must exist before a click, since the listener writes to it. That listener stays on
  // the button for the whole test, so a successful click adds "listener" after any binding calls.
  ButtonTest() {
    wallet_object = world.create_object("wallet");
    wallet = wallet_object->add_component<Wallet>();
    GameObject* o = make_element(canvas_object, "buy", {0, 0}, {200, 100});
    button = o->add_component<Button>();
    button->add_listener([this] { wallet->calls.push_back("listener"); });
  }
  // Appends, so bindings run in the order of the bind calls. Without an argument the binding
  // carries an empty Value, which suits methods that take none.
  void bind(const char* method, Value arg = {}) {
    SceneBinding b;
    b.target = wallet_object;
    b.method = method;
    b.argument = std::move(arg);
    button->on_click.push_back(b);
  }
  void tap(Vec2 canvas_point) {
    press(at(canvas_point));
    lift();
  }

  GameObject* wallet_object = nullptr;
  Wallet* wallet = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonTest, NoClickWhileItsGraphicIsSwitchedOff) {
  struct Case {
    const char* name;
    std::function<void(GameObject* button, GameObject* art)> setup;
    bool clicks;
  };
  const Case cases[] = {
      {"shown", [](GameObject*, GameObject*) {}, true},
      {"own image disabled", [](GameObject* b, GameObject*) { b->get_component<Image>()->set_enabled(false); }, false},
      {"no image at all (a bare hit area)",
       [](GameObject* b, GameObject*) { b->world().destroy(b->get_component<Image>()); }, true},
      {"set graphic on an inactive object",
       [this](GameObject*, GameObject* art) {
         button->graphic = art->get_component<Image>();
         art->set_active(false);
       },
       false},
      {"set graphic disabled, own image shown",
       [this](GameObject*, GameObject* art) {
         button->graphic = art->get_component<Image>();
         art->get_component<Image>()->set_enabled(false);
       },
       false},
      {"set graphic shown, own image off",
       [this](GameObject* b, GameObject* art) {
         button->graphic = art->get_component<Image>();
         b->get_component<Image>()->set_enabled(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* b = make_element(canvas_object, "case", {0, -400}, {200, 100});
    GameObject* art = make_element(b, "art", {0, 0}, {50, 50});
    // The art covers the middle of the button, where the tap lands; with raycasting off it does
    // not take the touch itself.
    art->get_component<RectElement>()->raycast_target = false;
    // The setups capture the fixture and set button->graphic through this member, so it has to
    // point to the case's button before c.setup runs.
    button = b->add_component<Button>();
    int clicks = 0;
    button->add_listener([&] { ++clicks; });
    c.setup(b, art);
    step();
    tap({0, -400});
    // A direct click obeys the same rule as a touch. The tap and this call give 2 when the graphic
    // shows, and 0 when it does not.
    button->click();
    EXPECT_EQ(clicks, c.clicks ? 2 : 0);
    // The next case puts its button on the same spot, so this one has to be gone first.
    world.destroy(b);
    step();
  }
}

TEST_F(ButtonTest, BindingCallsTheMethodByNameWithItsArgument) {
  bind("add_coins", 50);
  bind("open_shop");
  wallet_object->set_active(false);  // bindings reach hidden objects too
  tap({10, 10});
  EXPECT_EQ(wallet->calls, (std::vector<std::string>{"add_coins 50", "open_shop", "listener"}));

  // Drops the fixture's listener, so the second tap adds two calls to the first three and
  // "open_shop" is the last.
  button->remove_all_listeners();
  tap({10, 10});
  EXPECT_EQ(wallet->calls.size(), 5u) << "the scene bindings stay";
  EXPECT_EQ(wallet->calls.back(), "open_shop");
}

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOverIt) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // press at the first point, drag through the rest, lift
    bool clicks;
  };
  const Case cases[] = {
      {"tap", {{0, 0}}, true},
      {"drag within", {{-90, 0}, {90, 40}}, true},
      {"leave and come back", {{0, 0}, {0, 400}, {50, 0}}, true},
      {"drag off and lift", {{0, 0}, {0, 400}}, false},
      {"press beside, lift over it", {{300, 0}, {0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wallet->calls.clear();
    press(at(c.path[0]));
    // The starts at x 0 and -90 lie on the 200-wide button and 300 lies beside it. A new case that
    // starts on the button at another x needs this condition extended.
    EXPECT_EQ(button->pressed(), c.path[0].x == 0 || c.path[0].x == -90);
    for (size_t i = 1; i < c.path.size(); ++i) drag(at(c.path[i]));
    lift();
    // No binding is set in this test, so the listener's entry is the one call a click makes.
    EXPECT_EQ(wallet->calls.size(), c.clicks ? 1u : 0u);
    EXPECT_FALSE(button->pressed());
  }
}

TEST_F(ButtonTest, NoClickWhileNotInteractableOrCancelled) {
  button->interactable = false;
  tap({0, 0});
  button->click();
  EXPECT_TRUE(wallet->calls.empty());

  button->interactable = true;
  press(at({0, 0}));
  // A cancelled touch ends the press without a click. The click call afterwards shows that the
  // button still works.
  touches().cancel(0);
  step();
  EXPECT_TRUE(wallet->calls.empty());
  button->click();
  EXPECT_EQ(wallet->calls.size(), 1u);
}

TEST_F(ButtonTest, BadBindingsAreLoggedAndTheRestRuns) {
  ScopedLogCapture log;
  bind("spend_all");       // no such method
  bind("add_coins", "a lot");  // wrong argument kind
  SceneBinding lost;
  lost.method = "add_coins";
  button->on_click.push_back(lost);  // no target
  bind("add_coins", 2);
  tap({0, 0});
  EXPECT_EQ(wallet->calls, (std::vector<std::string>{"add_coins 2", "listener"}));
  EXPECT_TRUE(logged(log, "no component of \"wallet\" has a method \"spend_all\""));
  EXPECT_TRUE(logged(log, "add_coins takes int, not string"));
  EXPECT_TRUE(logged(log, "binding \"add_coins\" has no target object"));
}

// Code listeners that are components are held by handle; a clone of the
// button starts without the template's code listeners.
TEST_F(ButtonTest, ComponentListenerGoneIsDroppedAndAClonedButtonKeepsNone) {
  GameObject* shop_object = world.create_object("shop");
  auto* shop = shop_object->add_component<Wallet>();
  button->add_listener<&Wallet::open_shop>(shop);
  // Cloned after both listeners were added, so clicking the copy would show up in either wallet if
  // they had been carried over.
  GameObject* copy = world.instantiate(button->game_object(), canvas_object);
  copy->get_component<Button>()->click();
  EXPECT_TRUE(wallet->calls.empty());
  EXPECT_TRUE(shop->calls.empty());

  button->click();
  EXPECT_EQ(shop->calls, std::vector<std::string>{"open_shop"});
  // The button holds no claim on the shop. The next click finds the handle's component gone, calls
  // nothing for it and leaves one entry in clicked.
  world.destroy(shop_object);
  step();
  button->click();
  EXPECT_EQ(button->clicked.size(), 1u) << "only the test's own listener is left";
  EXPECT_EQ(wallet->calls, (std::vector<std::string>{"listener", "listener"}));
}

TEST_F(ButtonTest, SetActiveBindingSwitchesTheTarget) {
  GameObject* panel = world.create_object("panel");
  panel->set_active(false);
  SceneBinding show;
  show.target = panel;
  // This name acts on the target object itself, so the panel needs no component with such a
  // method; the argument is the new active state.
  show.method = SceneBinding::kSetActive;
  show.argument = true;
  button->on_click.push_back(show);
  tap({0, 0});
  EXPECT_TRUE(panel->active_self());
}

class SliderTest : public UiTest {
 protected:
  SliderTest() {
    // A 200-unit slide area with a fill and a handle inside it.
    GameObject* o = make_element(canvas_object, "volume", {0, 0}, {200, 20});
    slider = o->add_component<Slider>();
    GameObject* fill = world.create_object("fill", o);
    auto* fr = fill->add_component<RectElement>();
    // Anchors from corner to corner with no extra size make the fill cover the whole slide area at
    // first. The slider then moves both rects to show its value.
    fr->anchor_min = {0, 0};
    fr->anchor_max = {1, 1};
    fr->size_delta = {0, 0};
    fill->add_component<Image>();
    GameObject* handle = world.create_object("handle", o);
    auto* hr = handle->add_component<RectElement>();
    hr->size_delta = {20, 20};
    handle->add_component<Image>();
    slider->fill_rect = fr;
    slider->handle_rect = hr;
    slider->add_listener([this](float v) { heard.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, DraggingSetsTheValue) {
  // The area runs from -100 to 100, so the value is (x + 100) / 200: -50 gives 0.25, 50 gives
  // 0.75, and 400 is held at 1.
  press(at({-50, 0}));  // a quarter of the way
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  drag(at({50, 300}));  // only the position along the slider counts
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  drag(at({400, 0}));  // past the end
  EXPECT_FLOAT_EQ(slider->value(), 1);
  lift();
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1}));

  // The handle and the fill show the value.
  Rect handle = slider->handle_rect->screen_rect();
  EXPECT_FLOAT_EQ(handle.center().x, at({100, 0}).x);
  slider->set_value(0.5f);
  Rect fill = slider->fill_rect->screen_rect();
  EXPECT_FLOAT_EQ(fill.x, at({-100, 0}).x);
  EXPECT_FLOAT_EQ(fill.width, 100);

  // A press at the left end would set 0 if it were accepted, so the 0.5 set above has to survive.
  slider->interactable = false;
  press(at({-100, 0}));
  lift();
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(SliderTest, WholeNumbersAndSceneBindings) {
  GameObject* target = world.create_object("settings");
  auto* w = target->add_component<Wallet>();
  SceneBinding pass;
  pass.target = target;
  pass.method = "on_volume";
  // Hands the slider's new value to the method in place of a fixed argument. The second binding
  // leaves this off and calls a method without parameters.
  pass.pass_value = true;
  SceneBinding fixed;
  fixed.target = target;
  fixed.method = "open_shop";
  slider->on_value_changed = {pass, fixed};
  slider->min_value = 0;
  slider->max_value = 4;
  slider->whole_numbers = true;
  slider->direction = SliderDirection::RightToLeft;

  press(at({-60, 0}));  // 80% from the right end: 3.2 rounds to 3
  // 155 of 200 units from the right end is 77.5%, and 0.775 * 4 = 3.1. Notifications compare the
  // rounded value, so the drag adds nothing to either record.
  drag(at({-55, 0}));   // still 3: no notification
  lift();
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"on_volume 3.000000", "open_shop"}));
  EXPECT_EQ(heard, (std::vector<float>{3}));
}

}  // namespace
}  // namespace platform::testing
