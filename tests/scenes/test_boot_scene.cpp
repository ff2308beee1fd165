// The boot scene and the shared loading panel as the game loads them, from
// assets/scenes, pressed by a finger on the buttons' rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "menus/screen_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/scene_file.h"
#include "platform/input/touches.h"
#include "platform/ui/rect_element.h"
#include "scenes/game_scenes.h"

using namespace platform;

namespace {

const std::string kAssets = DROVENMARK_SOURCE_DIR "/assets";

// Registers the scenes on construction but loads none, so a test can put preferences in place
// before launch() and play a later run of the game instead of a first one.
struct BootScene : test::ScreenFixture {
  BootScene() { scenes::register_game_scenes(world, kAssets); }

  void launch() {
    // A failed ASSERT returns from launch() only; the test that called it goes on.
    ASSERT_TRUE(world.load_scene_now(scenes::kBootScene)) << log_text();
    frames(1);
  }
  std::string log_text() const {
    std::string all;
    for (const auto& l : log.lines()) all += l.text + "\n";
    return all;
  }
  GameObject* at(const char* name) { return world.find(name); }
  bool shown(const char* name) {
    GameObject* o = at(name);
    // An object that is not found counts as not shown, the same as one that is switched off.
    return o && o->active_in_hierarchy();
  }
  // A finger down and up on the middle of the object's rectangle.
  void tap(const char* name, float dt = kFrame) {
    GameObject* o = at(name);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << name << " is not on screen";
    tap_at(o->get_component<RectElement>()->screen_rect().center(), dt);
  }
  void tap_at(Vec2 p, float dt = kFrame) {
    Touches::of(world).press(0, p);
    // The finger stays down for two frames before it lifts, and two more pass before the caller
    // looks at the result. At 1/60 s a frame, a tap takes about 0.07 s of game time.
    frames(2, dt);
    Touches::of(world).release(0, p);
    frames(2, dt);
  }
  std::string percent() { return at("Percent")->get_component<Text>()->text; }
  int clicks() {
    int n = 0;
    auto* out = world.system<AudioSystem>().backend_as<NullAudioBackend>();
    // Counts over all records the backend holds, so this is a running total and not the clicks
    // since the last tap.
    for (const PlayRecord& r : out->records()) n += r.clip_name() == "Click" ? 1 : 0;
    return n;
  }
  bool in_level() const { return world.active_scene_name() == scenes::kLevelScene; }
};

TEST(BootScene, TheSceneFileChecksClean) {
  EXPECT_EQ(check_scene_file(scenes::scene_path(kAssets, scenes::kBootScene)), "");
}

TEST(BootScene, FirstLaunchAsksBeforeTheBarAndStoresOnlyTheFirstRunValues) {
  BootScene s;
  s.launch();
  EXPECT_TRUE(s.shown("ConsentDialog"));
  EXPECT_FALSE(s.shown("LoadingPanel"));
  EXPECT_TRUE(s.shown("Splash"));

  std::set<std::string> keys;
  for (const PrefEntry& e : s.prefs.entries()) keys.insert(e.key);
  EXPECT_EQ(keys.size(), 30u) << "29 first-run values and the release gate's";
  EXPECT_TRUE(keys.count("dev_rel"));
  EXPECT_TRUE(keys.count("sen_value"));
  EXPECT_FALSE(keys.count("PlayerConsent"));
  EXPECT_EQ(s.prefs.get_int("total_coins"), 10);
  EXPECT_EQ(s.prefs.get_int("yes_no_rate_us"), -1) << "the in-level rate prompt is not offered";

  // A touch on the dimmed backdrop answers nothing.
  s.tap_at({20, 20});
  // Longer than the bar needs: the later-launch test sees the level arrive between 4.8 and 5.2 s.
  // Had the touch started the bar, the level would be up by now.
  s.seconds(8);
  EXPECT_TRUE(s.shown("ConsentDialog"));
  EXPECT_FALSE(s.in_level());
  EXPECT_EQ(s.clicks(), 0);
}

TEST(BootScene, EitherAnswerClicksStartsTheBarAndTheLevelFollowsIt) {
  for (const char* button : {"YesButton", "NoButton"}) {
    SCOPED_TRACE(button);
    const bool yes = std::string(button) == "YesButton";
    // A new fixture for each button, so preferences, ad metadata and the click count start afresh
    // and the single click is this button's.
    BootScene s;
    s.launch();
    s.tap(button);
    // The default of -1 keeps "nothing stored" apart from a stored No, which is 0.
    EXPECT_EQ(s.prefs.get_int("PlayerConsent", -1), yes ? 1 : 0);
    EXPECT_EQ(s.ads.metadata("gdpr", "consent"), yes ? "true" : "false");
    EXPECT_EQ(s.clicks(), 1);
    EXPECT_FALSE(s.shown("ConsentDialog"));
    ASSERT_TRUE(s.shown("LoadingPanel"));

    s.seconds(2.5f);
    const float fill = s.at("Fill")->get_component<Image>()->fill_amount();
    EXPECT_NEAR(fill, 0.5f, 0.05f);
    // The label drops the fraction: a fill of 0.508 reads "50%", not "51%".
    EXPECT_EQ(s.percent(), std::to_string(static_cast<int>(fill * 100)) + "%");
    EXPECT_FALSE(s.in_level());
    s.seconds(3);
    EXPECT_TRUE(s.in_level()) << s.log_text();
    EXPECT_EQ(s.warnings_and_errors(), 0) << s.log_text();
  }
}

TEST(BootScene, LaterLaunchesGoStraightToTheBarAtEitherFrameLength) {
  for (float dt : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(dt);
    BootScene s;
    // A stored No is an answer too, so the dialog must stay away; the 345 coins show that a later
    // launch does not put the first-run 10 back.
    s.prefs.set_int("PlayerConsent", 0);
    s.prefs.set_int("total_coins", 345);
    s.launch();
    EXPECT_FALSE(s.shown("ConsentDialog"));
    EXPECT_TRUE(s.shown("LoadingPanel"));
    EXPECT_EQ(s.ads.count("metadata"), 0) << "the answer is handed over only when given";
    s.seconds(4.8f, dt);
    EXPECT_FALSE(s.in_level());
    s.seconds(0.4f, dt);
    EXPECT_TRUE(s.in_level());
    EXPECT_EQ(s.prefs.get_int("total_coins"), 345);
  }
}

// The prefab as another scene includes it: pointed at its label and bar, sent
// "start_loading", it holds at "90%" for 15 frames and releases at "99%".
TEST(LoadingPanelPrefab, IncludedWithItsReferencesItLoadsTheNamedScene) {
  BootScene s;
  s.world.register_scene("next", [](World& w) { w.create_object("NextRoot"); });
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "scene": "panel_test",
    "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"prefab": "prefabs/loading_panel.json", "set": {"#loading_text": {
        "percentage_loaded": "Canvas/LoadingPanel/Percent#Text",
        "loading_bar": "Canvas/LoadingPanel/Bar/Fill#Image"}}}]}]})");
  s.world.register_scene("panel_test", [doc](World& w) {
    EXPECT_EQ(build_scene(w, doc, SceneSource{"panel_test", kAssets + "/scenes"}), "");
  });
  ASSERT_TRUE(s.world.load_scene_now("panel_test"));
  ASSERT_EQ(s.world.find("LoadingPanel"), nullptr) << "the panel waits switched off";
  // World::find does not return the switched-off panel, so it is reached as the first child of the
  // Canvas.
  GameObject* panel = s.world.find("Canvas")->children().front();
  panel->set_active(true);
  s.world.send_message(panel, "start_loading", std::string("next"));
  Image* bar = s.at("Fill")->get_component<Image>();
  EXPECT_EQ(bar->type, ImageType::Filled);

  int held = 0;
  // The limit of 120 frames ends the loop if the panel gets stuck; the scene name is then checked
  // after it.
  for (int i = 0; i < 120 && s.world.active_scene_name() != "next"; ++i) {
    s.frames(1);
    // Once the scene has changed, the panel's objects went with the old one, so neither percent()
    // nor bar may be used.
    if (s.world.active_scene_name() == "next") break;
    if (s.percent() == "90%") {
      ++held;
      EXPECT_FLOAT_EQ(bar->fill_amount(), 0.9f);
    }
  }
  EXPECT_EQ(held, 15);
  EXPECT_EQ(s.world.active_scene_name(), "next");
}

}  // namespace
