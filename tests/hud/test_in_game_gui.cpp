/*
 * Drives the level's interface by operation name, as its buttons do, and checks what it changes
 * around it: panels, time scale, stored preferences, sounds and loading requests. The fixture
 * places the interface on an inactive manager object beside small recording components. A test
 * sets up the store and the static level number first, calls play to start the interface, and then
 * presses. Most of the rules concern order and repetition: what a second press, a late panel or a
 * repeated end report may still change.
 */
#include <gtest/gtest.h>

#include "hud/load_requests.h"

#include <limits>
#include <string>
#include <vector>

#include "hud/in_game_gui.h"
#include "menus/loading_text.h"
#include "menus/screen_fixture.h"

using namespace platform;

namespace {

using test::LoadRequests;

// The toggle button's picture switch.
class SpriteSwaps : public Component {
  DM_COMPONENT(SpriteSwaps)
 public:
  std::vector<std::string> swaps;
  void sprite_swap() { swaps.push_back("sprite_swap"); }
  void sprite_swap2() { swaps.push_back("sprite_swap2"); }
  // The two messages differ in which stored switch the picture follows, so they are recorded under
  // separate names.
  static void bind(Methods& m) {
    m("sprite_swap", &SpriteSwaps::sprite_swap);
    m("sprite_swap2", &SpriteSwaps::sprite_swap2);
  }
};

// Counts how often the interface hands a refusal over. It is placed on an object of its own and
// the test gives the interface no reference to it.
class rate_us_check : public Component {
  DM_COMPONENT_UNREGISTERED(rate_us_check)
 public:
  int asked = 0;
  void Do_Rate_Us_Things() { ++asked; }
  static void bind(Methods& m) { m("Do_Rate_Us_Things", &rate_us_check::Do_Rate_Us_Things); }
};

// The level's interface on its game-manager object, with the panels it
// switches (all inactive, as placed) and a recording loading panel.
struct LevelHud : test::ScreenFixture {
  // Members are initialised in the order they are declared, so an object must stand above the
  // components added to it: manager before gui, loading before loads, toggle before swaps.
  test::SoundLog* sounds = camera();
  GameObject* manager = panel("GameManager");
  GameManager* game_manager = manager->add_component<GameManager>();
  InGameGUI* gui = manager->add_component<InGameGUI>();
  GameObject* loading = panel("LoadingPanel");
  LoadRequests* loads = loading->add_component<LoadRequests>();
  GameObject* pause = panel("PausePanel");
  GameObject* success = panel("LevelSuccess");
  GameObject* fail = panel("LevelFail");
  GameObject* rate_us = panel("RateUs");
  GameObject* menu = panel("MainMenuPanel", true);
  GameObject* settings = panel("SettingsPanel");
  GameObject* exit_confirm = panel("ExitPanel");
  GameObject* characters = panel("CharacterPanel");
  GameObject* toggle = object("Toggle");
  SpriteSwaps* swaps = toggle->add_component<SpriteSwaps>();

  LevelHud() {
    // The interface reaches its panels through these references and not by name, so clearing one,
    // as a later test does with loading_obj, removes that panel for it.
    gui->loading_obj = loading;
    gui->pause_panel = pause;
    gui->level_success_panel = success;
    gui->level_fail_panel = fail;
    gui->rate_us_panel = rate_us;
    gui->main_menu_panel = menu;
    gui->setting_menu_panel = settings;
    gui->exit_panel = exit_confirm;
    gui->CharSlectionPanel = characters;
  }
  void play() {
    // Starting is put off to this call so that tests can first set the preferences and level
    // number that the interface reads when it starts.
    manager->set_active(true);
    frames(1);
  }
  float scale() const { return world.time().time_scale; }
  // Fails when the operation name is not bound, which catches a renamed button handler. The
  // assertion leaves only this helper; the calling test goes on.
  void press(const char* operation, const Value& arg = {}) { ASSERT_TRUE(world.call_method(gui, operation, arg)); }
};

TEST(InGameGUI, SettlesTheScreenAndReadsTheLevelWhenItStarts) {
  LevelHud s;
  // Rate and orientation start at values other than the expected ones, so the checks below prove
  // that the interface set them.
  s.app.set_target_frame_rate(30);
  s.app.set_screen_orientation(ScreenOrientation::Portrait);
  GameManager::level_no = 4;
  s.prefs.set_int("saved_missiles", 3);
  GameObject* store = s.object("Store");
  // The store has the right tag but no controller component. The lookup must then give null and
  // the start must still finish.
  store->set_tag("store_item_controller");
  s.ads_object();
  s.play();
  EXPECT_EQ(s.app.target_frame_rate(), 60);
  EXPECT_EQ(s.app.sleep_timeout(), kSleepNever);
  EXPECT_EQ(s.app.screen_orientation(), ScreenOrientation::AutoRotation);
  EXPECT_EQ(s.gui->level_no, 4);
  EXPECT_EQ(s.gui->last_saved_missile_count, 3);
  EXPECT_EQ(s.gui->manager_script.get(), s.game_manager);
  EXPECT_EQ(s.gui->ads_obj.get(), s.world.find("ads"));
  EXPECT_EQ(s.gui->store_controller.get(), nullptr) << "the tagged object carries no controller";
  EXPECT_TRUE(s.prefs.has_key("video_watched"));
  // Reading with -1 as the fallback tells a stored 0 from a missing key.
  EXPECT_EQ(s.prefs.get_int("video_watched", -1), 0);
  EXPECT_EQ(s.gui->player_health, 100);
  EXPECT_EQ(s.gui->Mode, 0);
}

TEST(InGameGUI, ExistingVideoFlagIsKept) {
  LevelHud s;
  // Only a missing flag is set to 0 at the start; overwriting an existing 1 would forget that a
  // video had been watched.
  s.prefs.set_int("video_watched", 1);
  s.play();
  EXPECT_EQ(s.prefs.get_int("video_watched"), 1);
}

TEST(InGameGUI, PauseStopsTheLevelAndResumeRestoresItsTimeScale) {
  LevelHud s;
  s.play();
  s.press("paused_btn_pressed");
  // Pausing stops time and sets Mode to 1; resuming undoes both and hides the panel. The two
  // presses use different click sounds.
  EXPECT_EQ(s.scale(), 0);
  EXPECT_EQ(s.gui->Mode, 1);
  EXPECT_TRUE(s.pause->active_self());
  s.press("resume_pressed");
  EXPECT_EQ(s.scale(), 1);
  EXPECT_EQ(s.gui->Mode, 0);
  EXPECT_FALSE(s.pause->active_self());
  EXPECT_EQ(s.sounds->played, (std::vector<std::string>{"PlayPauseClick", "Click"}));
  EXPECT_EQ(s.warnings_and_errors(), 0) << "no ads object: the pause interstitial is skipped";
}

// Resume used to set the time scale to 1 whatever it was: a won level
// paused before its panel came up would start running again.
TEST(InGameGUI, ResumeNeverSetsAStoppedLevelRunning) {
  struct Case {
    const char* name;
    float before;       // time scale when the pause button is pressed
    bool panel_during;  // a result panel comes up while paused
    bool twice;         // the pause button is pressed again while paused
    float after;
  };
  // Resume returns to the scale found by the first press. In the second row that scale is 0 and
  // stays 0. In the third, the second press must not save the paused 0 over the 1. In the last,
  // the failure panel wins over the saved 1 and the level stays stopped.
  for (Case c : {Case{"running", 1, false, false, 1}, Case{"won, panel on its way", 0, false, false, 0},
                 Case{"paused twice", 1, false, true, 1}, Case{"level failed while paused", 1, true, false, 0}}) {
    SCOPED_TRACE(c.name);
    LevelHud s;
    s.play();
    s.world.set_time_scale(c.before);
    s.press("paused_btn_pressed");
    if (c.twice) s.press("paused_btn_pressed");
    if (c.panel_during) s.fail->set_active(true);
    // Frames pass while paused, so a scale that something restores during the pause would show up
    // as well.
    s.frames(5);
    s.press("resume_pressed");
    EXPECT_EQ(s.scale(), c.after);
  }
}

TEST(InGameGUI, WaysOutOfTheLevelGoThroughTheLoadingPanelRunning) {
  struct Case {
    const char* operation;
    const char* request;
    bool first_play_cleared;
  };
  for (Case c : {Case{"restart_btn_pressed", "start_loading_loaded", true},
                 Case{"home_btn_pressed", "start_loading main_menu", true},
                 Case{"next_button_pressed", "start_loading main_menu", false}}) {
    // Both ways of standing still are tried: with a paused scale to restore and with a scale of 0
    // set from outside. Each way out must end at 1 so that the loading panel can run.
    for (bool paused : {false, true}) {
      SCOPED_TRACE(std::string(c.operation) + (paused ? " paused" : " ended"));
      LevelHud s;
      s.play();
      if (paused) {
        s.press("paused_btn_pressed");
      } else {
        s.world.set_time_scale(0);  // won or lost
      }
      // Drops the click of the pause button, so both variants expect the same single sound.
      s.sounds->played.clear();
      s.press(c.operation);
      EXPECT_EQ(s.scale(), 1);
      EXPECT_TRUE(s.loading->active_self());
      EXPECT_EQ(s.loads->requests, std::vector<std::string>{c.request});
      EXPECT_EQ(s.sounds->played, std::vector<std::string>{"Click"});
      // Restart and home write the key with 0. Next does not create it, which is why the check
      // asks for the key and not for its value.
      EXPECT_EQ(s.prefs.has_key("Playing_first_time"), c.first_play_cleared);
      if (c.first_play_cleared) EXPECT_EQ(s.prefs.get_int("Playing_first_time", -1), 0);
    }
  }
}

TEST(InGameGUI, NextRaisesTheLevelNumberAndGoesToTheMenu) {
  LevelHud s;
  GameManager::level_no = 6;
  GameManager1::make_weapon_selection = true;
  s.play();
  s.press("next_button_pressed");
  // The raised number must reach the interface's own copy and the static field alike: 6 becomes 7
  // in both.
  EXPECT_EQ(s.gui->level_no, 7);
  EXPECT_EQ(GameManager::level_no, 7);
  EXPECT_FALSE(GameManager1::make_weapon_selection);
  EXPECT_EQ(s.loads->requests, std::vector<std::string>{"start_loading main_menu"});
}

// A save edited to the largest level number: NEXT keeps it, never wraps it.
TEST(InGameGUI, NextFromTheLargestLevelStaysThere) {
  LevelHud s;
  // One more would overflow an int, which is undefined in C++, so the number has to be checked
  // before it is raised.
  GameManager::level_no = std::numeric_limits<int>::max();
  s.play();
  s.press("next_button_pressed");
  EXPECT_EQ(GameManager::level_no, std::numeric_limits<int>::max());
}

TEST(InGameGUI, HomeThroughARealLoadingPanelReachesTheMenu) {
  LevelHud s;
  s.world.register_scene("main_menu", [](World& w) { w.create_object("MenuRoot"); });
  // Swaps the recording component for the real loader on the same panel, so the request leads to
  // an actual scene change.
  s.world.destroy(s.loads);
  auto* loader = s.loading->add_component<loading_text>();
  (void)loader;
  s.play();
  // Starts from a stopped level, to show that the way home gets through the real loader from a
  // scale of 0.
  s.world.set_time_scale(0);
  s.press("home_btn_pressed");
  // The loader may take several frames; the loop stops at the menu and gives up after 60, so a
  // stuck load fails the check below and does not hang.
  for (int i = 0; i < 60 && s.world.active_scene_name() != "main_menu"; ++i) s.frames(1);
  EXPECT_EQ(s.world.active_scene_name(), "main_menu");
  EXPECT_EQ(s.scale(), 1);
}

TEST(InGameGUI, WithoutALoadingPanelTheWayOutStillLoads) {
  LevelHud s;
  s.world.register_scene("main_menu", [](World& w) { w.create_object("MenuRoot"); });
  // Without the panel the interface loads the scene directly and logs the gap, so the player is
  // not kept in the level.
  s.gui->loading_obj = {};
  s.play();
  s.press("home_btn_pressed");
  s.frames(1);
  EXPECT_EQ(s.world.active_scene_name(), "main_menu");
  EXPECT_TRUE(s.log_has("no loading panel"));
}

TEST(InGameGUI, MuteTogglesFlipTheStoredSwitchAndItsFlag) {
  struct Case {
    const char* operation;
    const char* key;
    bool* flag;
    const char* swap;
    size_t clicks;
  };
  // The sound button sends sprite_swap2 and the music button sprite_swap, matching the key each of
  // them changes. The music button also clicks twice for one press, which the table records as the
  // expected count.
  for (Case c : {Case{"sound_clicked", "Sound", &GameManager1::isSoundMute, "sprite_swap2", 1},
                 Case{"music_clicked", "Music", &GameManager1::isMusicMute, "sprite_swap", 2}}) {
    SCOPED_TRACE(c.operation);
    LevelHud s;
    s.prefs.set_float("sound_value", 0.3f);
    s.prefs.set_float("music_value", 0.4f);
    s.play();
    s.press(c.operation, s.toggle);
    // A missing switch counts as not muted, so the first press stores "yes" and the second "no".
    // The static flag follows each time.
    EXPECT_EQ(s.prefs.get_string(c.key), "yes") << "a fresh install's first press mutes";
    EXPECT_TRUE(*c.flag);
    EXPECT_EQ(s.swaps->swaps, std::vector<std::string>{c.swap});
    EXPECT_EQ(s.sounds->played.size(), c.clicks);
    s.press(c.operation, s.toggle);
    EXPECT_EQ(s.prefs.get_string(c.key), "no");
    EXPECT_FALSE(*c.flag);
    // Muting is kept apart from the volume, so the player's setting is still there when the sound
    // comes back.
    EXPECT_FLOAT_EQ(s.prefs.get_float("sound_value"), 0.3f) << "volumes stay";
    EXPECT_FLOAT_EQ(s.prefs.get_float("music_value"), 0.4f);
  }
}

TEST(InGameGUI, RateUsPromptComesOnMultiplesOfThreeAfterLevelThree) {
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    LevelHud s;
    s.prefs.set_int("yes_no_rate_us", 1);
    s.prefs.set_int("rate_us_pressed", 0);
    GameManager::level_no = level;
    s.play();
    s.press("success_effect_completed");
    // Among levels 1 to 12 the prompt comes at 6, 9 and 12. Level 3 is a multiple of three but not
    // above three, so it stays out.
    EXPECT_EQ(s.rate_us->active_self(), level > 3 && level % 3 == 0);
  }
}

TEST(InGameGUI, RateUsPromptFollowsTheStoredAnswers) {
  struct Case {
    const char* name;
    int yes_no, pressed, level;
    bool panel_before, panel_after;
  };
  // A visited rate page hides a panel that is already showing, while a stored 0 leaves it as it
  // was. With -1 the prompt stays away even at level 6, where it would be due.
  for (Case c : {Case{"rate page opened", 1, 1, 6, true, false}, Case{"declined", 0, 0, 6, true, true},
                 Case{"never to be asked", -1, 0, 6, false, false}, Case{"level 1 is below the threshold", 1, 0, 1, false, false}}) {
    SCOPED_TRACE(c.name);
    LevelHud s;
    s.prefs.set_int("yes_no_rate_us", c.yes_no);
    s.prefs.set_int("rate_us_pressed", c.pressed);
    GameManager::level_no = c.level;
    s.rate_us->set_active(c.panel_before);
    s.play();
    s.press("success_effect_completed");
    EXPECT_EQ(s.rate_us->active_self(), c.panel_after);
  }
}

TEST(InGameGUI, RateUsAnswers) {
  LevelHud s;
  auto* check = s.object("RateCheck")->add_component<rate_us_check>();
  GameManager::level_no = 1;
  s.play();

  // Answering yes shows the panel even at level 1, although the prompt that comes by itself starts
  // only after level 3.
  s.press("yes_or_no", 1);
  EXPECT_EQ(s.prefs.get_int("yes_no_rate_us"), 1);
  EXPECT_TRUE(s.rate_us->active_self()) << "yes at level 1 shows it";
  EXPECT_TRUE(s.gui->should_show_rate_us);

  // Answering no stores 0 and passes the matter to the component on the other object, which is
  // called once.
  s.press("yes_or_no", 0);
  EXPECT_EQ(s.prefs.get_int("yes_no_rate_us", -5), 0);
  EXPECT_EQ(check->asked, 1);

  s.press("yes_or_no", 7);
  EXPECT_EQ(s.prefs.get_int("yes_no_rate_us", -5), 0) << "other answers change nothing";
  // Three answers, three clicks: the unknown answer 7 also sounds although it stores nothing.
  EXPECT_EQ(s.sounds->played.size(), 3u);

  s.press("rate_us_pressed");
  EXPECT_EQ(s.prefs.get_int("rate_us_pressed"), 1);
  // The stored 1 alone does not hide the panel in this sequence; the hiding is checked after this
  // second operation.
  s.press("check_is_heyzap_avail");
  EXPECT_FALSE(s.rate_us->active_self()) << "once the rate page was opened it is hidden";
}

TEST(InGameGUI, GameEndIsTakenOnceAndTheModeFollowsASecondLater) {
  LevelHud s;
  s.play();
  s.world.call_method(s.gui, "game_is_ended", true);
  EXPECT_TRUE(s.gui->is_game_ended);
  EXPECT_TRUE(s.gui->game_status);
  EXPECT_EQ(s.prefs.get_int("Playing_first_time", -1), 0);
  // The mode changes after one second of game time: still 0 at 0.9 s, and 2 by 1.05 s.
  s.seconds(0.9f);
  EXPECT_EQ(s.gui->Mode, 0);
  s.seconds(0.15f);
  EXPECT_EQ(s.gui->Mode, 2);

  // The key and the mode are put back so that a second report can be seen: the key is written
  // again, the outcome stays the first one, and the mode stays 0.
  s.prefs.delete_key("Playing_first_time");
  s.gui->Mode = 0;
  s.world.call_method(s.gui, "game_is_ended", false);
  EXPECT_EQ(s.prefs.get_int("Playing_first_time", -1), 0) << "written on every report";
  EXPECT_TRUE(s.gui->game_status) << "the first outcome stands";
  s.seconds(2);
  EXPECT_EQ(s.gui->Mode, 0) << "no second game-end mode call";
}

TEST(InGameGUI, GameEndModeWaitsForGameTime) {
  LevelHud s;
  s.play();
  // The delay runs in game time, so three seconds with the scale at 0 do not count towards it.
  // Once the scale is 1 again, a little over a second is enough.
  s.world.set_time_scale(0);
  s.gui->game_is_ended(false);
  s.seconds(3);
  EXPECT_EQ(s.gui->Mode, 0);
  s.world.set_time_scale(1);
  s.seconds(1.05f);
  EXPECT_EQ(s.gui->Mode, 2);
}

// A reported end starts the level results once: a second report credits
// nothing more.
TEST(InGameGUI, ReportedEndRunsTheResultsOnce) {
  LevelHud s;
  GameManager::level_no = 3;
  s.play();
  s.prefs.set_int("levels_unlocked", 3);
  s.prefs.set_int("total_coins", 40);
  s.world.call_method(s.game_manager, "game_won_called");
  s.seconds(5);
  EXPECT_TRUE(s.gui->is_game_ended);
  EXPECT_TRUE(s.gui->game_status);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 4);
  const int coins = s.prefs.get_int("total_coins");
  // For level 3 the bonus is 3 * 5 + 20 = 35, doubled to 70, so the 40 coins become 110.
  EXPECT_EQ(coins, 40 + 2 * (3 * 5 + 20));  // nothing killed: the new level's bonus, doubled
  // The report is repeated straight on the interface after the results have run. Paying again
  // would raise the coins, and unlocking again would give 5 levels.
  s.gui->game_is_ended(true);
  s.seconds(5);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 4);
  EXPECT_EQ(s.prefs.get_int("total_coins"), coins);
  EXPECT_TRUE(s.success->active_self());
}

TEST(InGameGUI, FailedPanelSwitchesOffTheEnemies) {
  LevelHud s;
  std::vector<GameObject*> enemies;
  for (const char* name : {"e1", "e2", "e3"}) {
    GameObject* e = s.object(name);
    // The tag is what marks an object as an enemy here. The objects exist before play, so the
    // interface can find them when it starts.
    e->set_tag("Flesh");
    enemies.push_back(e);
  }
  s.play();
  // One enemy dies after the start, before the panel is shown. Switching off the others has to
  // pass over it without a warning.
  s.world.destroy(enemies[1]);
  s.press("failed_panel");
  EXPECT_FALSE(enemies[0]->active_self());
  EXPECT_FALSE(enemies[2]->active_self());
  EXPECT_TRUE(s.fail->active_self());
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(InGameGUI, MenuPanelsSwitchAsTheirButtonsSay) {
  struct Case {
    const char* operation;
    bool menu, settings, exit, characters;
  };
  // Each button opens its own panel and closes the main menu. A new fixture per row keeps one
  // panel from staying open into the next.
  for (Case c : {Case{"setting_btn_pressed", false, true, false, false}, Case{"exit", false, false, true, false},
                 Case{"OpenChar", false, false, false, true}}) {
    SCOPED_TRACE(c.operation);
    LevelHud s;
    s.play();
    s.press(c.operation);
    EXPECT_EQ(s.menu->active_self(), c.menu);
    EXPECT_EQ(s.settings->active_self(), c.settings);
    EXPECT_EQ(s.exit_confirm->active_self(), c.exit);
    EXPECT_EQ(s.characters->active_self(), c.characters);
    EXPECT_EQ(s.sounds->played, std::vector<std::string>{"Click"});
  }
  LevelHud s;
  s.play();
  s.press("setting_btn_pressed");
  // The way back is the reverse: settings close and the menu returns.
  s.press("backOfSettingPressed");
  EXPECT_TRUE(s.menu->active_self());
  EXPECT_FALSE(s.settings->active_self());
}

TEST(InGameGUI, HealthBookkeeping) {
  struct Case {
    int damage, health, shield;
  };
  LevelHud s;
  s.play();
  // The amounts do not add up from one call to the next: after 150 has brought health to 0, a
  // damage of 30 gives 100 - 30 = 70. Health stays within 0 and 100, and a negative damage becomes
  // shield, so -20 gives 100 health and 20 shield.
  for (Case c : {Case{-20, 100, 20}, Case{150, 0, 0}, Case{30, 70, 0}, Case{0, 100, 0}}) {
    SCOPED_TRACE(c.damage);
    s.press("health_changes", c.damage);
    EXPECT_EQ(s.gui->player_health, c.health);
    EXPECT_EQ(s.gui->shield_value, c.shield);
  }
}

TEST(InGameGUI, HeadsUpOperationsDoTheirLittle) {
  LevelHud s;
  s.play();
  for (const char* op : {"OffHeadShot", "UpdateDeathCounts", "GetAutoShootFromPref", "update_time_gui", "bullet_fired",
                         "update_soldier_killed", "OffAllEnemies", "open_fb_link", "UpdateLoadOutGui", "Hide_Banner",
                         "make_game_end_mode"})
    s.press(op);
  // Pressed after make_game_end_mode, the last of the list, and the mode is still 2 afterwards.
  s.press("Show_Banner", 1);
  EXPECT_EQ(s.gui->Mode, 2);
  s.press("ContinuePressed");
  s.press("AutoShootButtonPressed");
  // None of the operations in the list above makes a sound; the two clicks come from the two
  // presses just before this check.
  EXPECT_EQ(s.sounds->played, (std::vector<std::string>{"Click", "Click"}));

  s.press("PlayHeadShot");
  // Showing the head shot schedules its own hiding, which is no longer pending after about three
  // seconds.
  EXPECT_TRUE(s.gui->is_invoking("OffHeadShot"));
  s.seconds(3.05f);
  EXPECT_FALSE(s.gui->is_invoking("OffHeadShot"));

  s.gui->start_routine(s.gui->permit_to_fire());
  // Firing is still barred at 0.25 s and allowed by 0.35 s, so the wait of the routine ends
  // between the two.
  s.seconds(0.25f);
  EXPECT_FALSE(s.gui->can_fire);
  s.seconds(0.1f);
  EXPECT_TRUE(s.gui->can_fire);
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(InGameGUI, EveryAdRequestSkipsWithoutAnAdsObject) {
  LevelHud s;
  s.play();
  for (const char* op : {"paused_btn_pressed", "resume_pressed", "setting_btn_pressed", "exit", "failed_panel"})
    s.press(op);
  // The two requests are also made directly with an interstitial number, to cover the paths that
  // do not start from a button.
  s.press("show_ad_with_date_checker", InGameGUI::ExitInterstitial);
  s.press("show_ad_without_date_checker", InGameGUI::LevelEndInterstitial);
  EXPECT_TRUE(s.ads.calls().empty());
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(InGameGUI, ASceneWithoutASoundPlayerStaysQuiet) {
  LevelHud s;
  // The whole camera object goes before the level starts, so there is no main camera and no
  // receiver for any click.
  s.world.destroy(&s.sounds->game_object());
  s.play();
  for (const char* op : {"paused_btn_pressed", "resume_pressed", "setting_btn_pressed", "backOfSettingPressed", "exit",
                         "OpenChar", "privacy_btn", "rate_us_pressed", "ContinuePressed"})
    s.press(op);
  // Pressed apart from the list because it needs the toggle object as its argument.
  s.press("sound_clicked", s.toggle);
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

}  // namespace
