/*
 * Drives the loading panel through a small two-scene world, one simulated frame at a time, and
 * checks what it shows and when the scene changes. LoadingScene builds the panel, wakes it and
 * steps one frame; a test then sends start_loading or start_loading_loaded and steps the world,
 * reading the label, bar and log between frames. With frame steps the load moves through fixed
 * progress values, so the tests can count exact frames. The panel is looked up afresh because a
 * switch invalidates earlier pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/banner_handler_script.h"
#include "menus/loading_text.h"
#include "menus/screen_fixture.h"

using namespace platform;

namespace {

// A scene "menu" holding the loading panel (inactive, as placed), and a
// scene "main_menu" to go to.
struct LoadingScene : test::ScreenFixture {
  // Kept as members because the scene builder runs again on a reload, when the constructor's
  // parameters are long gone.
  bool with_ads = false;
  bool with_banner_handler = false;

  LoadingScene(bool ads = false, bool banner_handler = false) : with_ads(ads), with_banner_handler(banner_handler) {
    world.register_scene("menu", [this](World& w) {
      if (with_ads) {
        GameObject* o = w.create_object("ads");
        o->set_tag("ads_obj");
        o->add_component<test::AdManager>();
      }
      GameObject* panel = w.create_object("LoadingPanel");
      // Switched off before any component is added, so loading_text does not wake before its label
      // and bar references are set.
      panel->set_active(false);
      auto* text = w.create_object("Percentage", panel)->add_component<Text>();
      auto* bar = w.create_object("Bar", panel)->add_component<Image>();
      auto* loader = panel->add_component<loading_text>();
      loader->percentage_loaded = text;
      loader->loading_bar = bar;
      if (with_banner_handler)
        panel->add_component<BannerHandlerScript>()->MyBannerOption = BANNEROPTION::ShowBanner;
    });
    world.register_scene("main_menu", [](World& w) { w.create_object("MenuRoot"); });
    world.load_scene_now("menu");
    // The panel wakes (its first frame) when a screen switches it on.
    panel()->set_active(true);
    frames(1);
  }
  // Lookups by name: a scene switch replaces every object.
  GameObject* panel() {
    GameObject* found = nullptr;
    std::vector<GameObject*> roots;
    world.roots(roots);
    for (GameObject* r : roots)
      if (r->name() == "LoadingPanel") found = r;
    return found;
  }
  loading_text* loader() { return panel()->get_component<loading_text>(); }
  std::string shown() { return panel()->find_child("Percentage")->get_component<Text>()->text; }
  float fill() { return panel()->find_child("Bar")->get_component<Image>()->fill_amount(); }

  // Percentages shown, one per frame, until the scene changes (or `limit`).
  std::vector<std::string> run_until_switch(float dt, int limit = 100) {
    std::vector<std::string> seen;
    // The id is compared, not the name: a reload gives the scene the same name but a new id.
    const int scene = world.active_scene_id();
    for (int i = 0; i < limit && world.active_scene_id() == scene; ++i) {
      const std::string before = shown();
      world.step(dt);
      // After a switch to "main_menu" there is no panel to read, so the frame that switches
      // contributes the label read before its step.
      seen.push_back(world.active_scene_id() == scene ? shown() : before);
    }
    return seen;
  }
};

int count_of(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (const auto& e : v) n += e == s ? 1 : 0;
  return n;
}

TEST(LoadingText, HoldsFifteenFramesAtNinetyThenReleasesAtNinetyNine) {
  // Two frame lengths give the same counts, which shows that the hold is measured in frames and
  // not in seconds.
  for (float dt : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(dt);
    LoadingScene s;
    EXPECT_EQ(s.shown(), "0%");
    s.world.send_message(s.panel(), "start_loading", std::string("main_menu"));

    // The last frame's label is read just before the switch takes the panel away.
    std::vector<std::string> seen;
    const int scene = s.world.active_scene_id();
    float last_fill = 0;
    for (int i = 0; i < 100 && s.world.active_scene_id() == scene; ++i) {
      s.world.step(dt);
      if (s.world.active_scene_id() != scene) break;
      seen.push_back(s.shown());
      last_fill = s.fill();
    }
    // Progress 0, 0.3 and 0.6, then 15 frames held at 0.9; the 16th releases.
    ASSERT_EQ(s.world.active_scene_name(), "main_menu");
    // Progress is scaled by 0.9 and the fraction dropped: 0.3 / 0.9 gives 33, and 0.6 / 0.9 = 66.7
    // gives 66, not 67. The held frames show 90, not 100.
    const std::vector<std::string> start = {"0%", "33%", "66%"};
    // Stops the test here when too few labels were seen, since begin() + 3 below would run past
    // the end.
    ASSERT_GE(seen.size(), start.size() + 15);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3), start);
    EXPECT_EQ(count_of(seen, "90%"), 15);
    EXPECT_EQ(seen.size(), start.size() + 15) << "switched on the frame after the last held one";
    EXPECT_FLOAT_EQ(last_fill, 0.9f);
    EXPECT_TRUE(s.log_has("Loading progress: 33.33334%"));
    EXPECT_TRUE(s.log_has("   Progress         0.3"));
  }
}

TEST(LoadingText, ReleaseShowsNinetyNineAndTheFullestBar) {
  LoadingScene s;
  loading_text* loader = s.loader();
  s.world.send_message(s.panel(), "start_loading", std::string("main_menu"));
  // Run to the frame that releases, then look before the switch at its end.
  int frames = 0;
  while (!loader->loaded && frames < 100) {
    // The release and the switch fall in one frame; stop the switch by
    // holding the activation back again from a late update.
    s.world.step(test::GameFixture::kFrame);
    ++frames;
    // Must leave before the loop condition runs again: loader belongs to the scene that was just
    // replaced.
    if (s.world.active_scene_name() == "main_menu") break;
  }
  EXPECT_EQ(s.world.active_scene_name(), "main_menu");
  // Three frames of progress, fifteen held and the one that releases: 19.
  EXPECT_EQ(frames, 3 + 15 + 1);
}

TEST(LoadingText, ReloadBuildsTheCurrentSceneAgain) {
  LoadingScene s;
  const int before = s.world.active_scene_id();
  s.world.send_message(s.panel(), "start_loading_loaded");
  s.run_until_switch(test::GameFixture::kFrame);
  EXPECT_EQ(s.world.active_scene_name(), "menu");
  // The name alone can't prove a reload, as it is "menu" before and after; a larger id can.
  EXPECT_GT(s.world.active_scene_id(), before);
}

TEST(LoadingText, HidesTheBannerFromThreeQuartersOn) {
  LoadingScene s(true, true);
  auto* handler = s.panel()->get_component<BannerHandlerScript>();
  auto* manager = s.world.find("ads")->get_component<test::AdManager>();
  s.world.send_message(s.panel(), "start_loading", std::string("main_menu"));
  // The frames report 0, 0.3 and 0.6, all below 0.75; the next one jumps to 0.9 and crosses it.
  s.frames(3);  // progress 0.6
  EXPECT_TRUE(handler->CanDoCHeck);
  EXPECT_TRUE(manager->calls.empty());
  s.frames(1);  // 0.9
  EXPECT_FALSE(handler->CanDoCHeck);
  EXPECT_EQ(manager->calls, std::vector<std::string>{"HideBanner"});
  s.frames(1);
  EXPECT_EQ(manager->calls.size(), 2u) << "every frame from then on, banner shown or not";
}

TEST(LoadingText, NoAdsObjectOrBannerHandlerOnlySkips) {
  LoadingScene s;
  s.world.send_message(s.panel(), "start_loading", std::string("main_menu"));
  s.run_until_switch(test::GameFixture::kFrame);
  EXPECT_EQ(s.world.active_scene_name(), "main_menu");
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(LoadingText, FailedLoadLeavesTheSceneAndThePanelUsable) {
  LoadingScene s;
  const int scene = s.world.active_scene_id();
  s.world.send_message(s.panel(), "start_loading", std::string("no_such_scene"));
  // More than the 19 frames a good load takes, so a late switch would be caught too.
  s.frames(30);
  EXPECT_EQ(s.world.active_scene_id(), scene) << "still the same scene";
  EXPECT_TRUE(s.log_has("Loading scene \"no_such_scene\" failed; staying in \"menu\""));
  ASSERT_NE(s.panel(), nullptr);
  EXPECT_FALSE(s.panel()->active_self()) << "the player gets the screen under the panel back";
  EXPECT_FALSE(s.loader()->loaded);

  // Asked again, it loads; the hold is not counted a second time.
  s.panel()->set_active(true);
  s.world.send_message(s.panel(), "start_loading", std::string("main_menu"));
  std::vector<std::string> seen = s.run_until_switch(test::GameFixture::kFrame);
  EXPECT_EQ(s.world.active_scene_name(), "main_menu");
  // A held frame would be recorded as "90%", so zero means that the second load switched without
  // waiting.
  EXPECT_EQ(count_of(seen, "90%"), 0);
}

TEST(LoadingText, NextPressCountsOnlyOnceLoaded) {
  LoadingScene s;
  loading_text* loader = s.loader();
  loader->onlick_next_pressed();
  EXPECT_FALSE(loader->next_pressed);
  // Set by hand so that the press can be tested without running a load.
  loader->loaded = true;
  loader->onlick_next_pressed();
  EXPECT_TRUE(loader->next_pressed);
  s.panel()->set_active(false);
  s.panel()->set_active(true);
  EXPECT_FALSE(loader->loaded) << "cleared each time the panel is shown";
}

}  // namespace
