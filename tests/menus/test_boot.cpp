/*
 * Runs the boot controller and its loading bar in a small scene and checks what they store, show
 * and load. BootScene builds its objects switched off and wires them; a test then adjusts the
 * store, the build kind or the controller's fields, and launch() switches the controller on. The
 * first frame fills in first-run preferences, logged by WriteLog, and either leaves the consent
 * question up or starts the bar. An answer goes through yes_consent to the store and the ad
 * network and starts the bar, whose end releases scene "1".
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menus/fake_loading.h"
#include "menus/preloadingscene.h"
#include "menus/screen_fixture.h"

using namespace platform;

namespace {

// Remembers every write, in order, with the type written.
class WriteLog : public MemoryPreferenceStore {
 public:
  // Repeats are kept, so a key written twice shows as two entries, which the final contents of the
  // store would not reveal.
  std::vector<std::pair<std::string, PrefType>> writes;
  // Logs first, then hands the value to the base store; without the second step the boot code
  // could not read back what it wrote.
  void set_int(std::string_view key, int32_t v) override {
    writes.emplace_back(std::string(key), PrefType::Int);
    MemoryPreferenceStore::set_int(key, v);
  }
  void set_float(std::string_view key, float v) override {
    writes.emplace_back(std::string(key), PrefType::Float);
    MemoryPreferenceStore::set_float(key, v);
  }
  void set_string(std::string_view key, std::string_view v) override {
    writes.emplace_back(std::string(key), PrefType::String);
    MemoryPreferenceStore::set_string(key, v);
  }
};

// Redraws when the first-run values are in.
class show_values : public Component {
  // No test calls show() directly, so the count it keeps comes from the boot code.
  DM_COMPONENT_UNREGISTERED(show_values)
 public:
  int shown = 0;
  void show() { ++shown; }
  static void bind(Methods& m) { m("show", &show_values::show); }
};

// The first-run table: key, type and value, in the order it is written.
struct FirstRunValue {
  // number holds the value of Int and Float rows, text that of String rows; the field that does
  // not apply is not read.
  const char* key;
  PrefType type;
  double number;
  const char* text;
};
// Must stay above kFirstRun: the table keeps c_str() pointers into this string, and globals of one
// source file are constructed in the order they are written.
const std::string kNoStars(61, '0');
// Row i is compared with write i, so a key added to the boot code must be added here at the same
// position.
const std::vector<FirstRunValue> kFirstRun = {
    {"level_no_1_fail_count", PrefType::Int, 1, nullptr},
    {"level_no_2_fail_count", PrefType::Int, 1, nullptr},
    {"level_no_3_fail_count", PrefType::Int, 1, nullptr},
    {"level_no_4_fail_count", PrefType::Int, 1, nullptr},
    {"level_no_5_fail_count", PrefType::Int, 1, nullptr},
    {"stars_value1", PrefType::String, 0, kNoStars.c_str()},
    {"stars_value2", PrefType::String, 0, kNoStars.c_str()},
    {"stars_value3", PrefType::String, 0, kNoStars.c_str()},
    {"tutorial", PrefType::Int, 0, nullptr},
    {"weapons_unlocked_1", PrefType::Int, 1, nullptr},
    {"Admob_ad_count", PrefType::Int, 1, nullptr},
    {"Ostrel_ad_count", PrefType::Int, 1, nullptr},
    {"Home_ad_count", PrefType::Int, 1, nullptr},
    {"Reward_ad_count", PrefType::Int, 1, nullptr},
    {"level_start_count", PrefType::Int, 1, nullptr},
    {"consent", PrefType::Int, -1, nullptr},
    {"which_country", PrefType::String, 0, ""},
    {"fake_loading_time_factor", PrefType::Float, 6.0, nullptr},
    {"total_coins", PrefType::Int, 10, nullptr},
    {"level_end_total_fps", PrefType::Float, 60.0, nullptr},
    {"air_strike_count", PrefType::Int, 2, nullptr},
    {"medic_pack_count", PrefType::Int, 3, nullptr},
    {"yes_no_rate_us", PrefType::Int, 1, nullptr},
    {"sound_value", PrefType::Float, 0.5, nullptr},
    {"music_value", PrefType::Float, 0.5, nullptr},
    {"grenade_count", PrefType::Int, 2, nullptr},
    {"tut", PrefType::Int, 0, nullptr},
    {"rate_us_pressed", PrefType::Int, 0, nullptr},
    {"sen_value", PrefType::Float, 0.5, nullptr},
};

// The boot scene in small: camera, consent dialog, the loading panel with
// its bar and label, the controller; scene "1" waits to be loaded.
struct BootScene : test::ScreenFixture {
  // Members are initialised from top to bottom, after the fixture base, so an object must be
  // declared above the components added to it: loading before bar and label, boot before
  // controller.
  WriteLog store;
  test::SoundLog* sounds = camera();
  GameObject* dialog = panel("ConsentDialog");
  GameObject* loading = panel("LoadingPanel");
  Image* bar = loading->add_component<Image>();
  Text* label = object("Percentage", loading)->add_component<Text>();
  fake_loading* bar_script = loading->add_component<fake_loading>();
  GameObject* boot = panel("Boot");
  preloadingscene* controller = boot->add_component<preloadingscene>();

  // The wiring is done while the loading panel and the controller's object are still switched off,
  // so both scripts wake with their references filled in.
  BootScene() {
    services().prefs = &store;
    world.register_scene("1", [](World& w) { w.create_object("LevelRoot"); });
    bar_script->PercentageText = label;
    bar_script->buttonToLoad = bar;
    bar_script->preloadingscene_script = controller;
    controller->dialog = dialog;
    controller->loading_panel = loading;
    controller->can_show_direct_rate_us = true;
  }
  // Wakes the controller with its scene-set values in place.
  void launch() { boot->set_active(true); }
  bool in_level() const { return world.active_scene_name() == "1"; }
};

TEST(Boot, FirstLaunchWritesTheFirstRunTableInOrderBeforeAnyAnswer) {
  BootScene s;
  // The listener has to be in the scene before launch(), because the redraw it counts is sent only
  // once.
  s.object("Stars")->add_component<show_values>();
  show_values* stars = s.world.find("Stars")->get_component<show_values>();
  s.launch();
  s.frames(1);

  // Stops the test on a wrong count; the loop below indexes writes by table row and could
  // otherwise read past the end.
  ASSERT_EQ(s.store.writes.size(), kFirstRun.size());
  for (size_t i = 0; i < kFirstRun.size(); ++i) {
    const FirstRunValue& v = kFirstRun[i];
    SCOPED_TRACE(v.key);
    EXPECT_EQ(s.store.writes[i].first, v.key) << "position " << i;
    EXPECT_EQ(s.store.writes[i].second, v.type);
    switch (v.type) {
      // The fallbacks -99 and "?" appear nowhere in the table, so a missing key cannot pass by
      // returning its fallback.
      case PrefType::Int: EXPECT_EQ(s.store.get_int(v.key, -99), static_cast<int>(v.number)); break;
      case PrefType::Float: EXPECT_FLOAT_EQ(s.store.get_float(v.key, -99), static_cast<float>(v.number)); break;
      case PrefType::String: EXPECT_EQ(s.store.get_string(v.key, "?"), v.text); break;
    }
  }
  EXPECT_EQ(s.store.entries().size(), kFirstRun.size()) << "nothing else before the consent answer";
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.5f);
  EXPECT_FLOAT_EQ(GameManager1::music_volume, 0.5f);
  EXPECT_TRUE(s.log_has("dddd"));
  EXPECT_EQ(stars->shown, 1) << "the star totals are redrawn after the last key";

  EXPECT_TRUE(s.dialog->active_self()) << "the consent question is up";
  EXPECT_FALSE(s.loading->active_self()) << "no bar before the answer";
  EXPECT_FALSE(s.store.has_key("PlayerConsent"));
  EXPECT_EQ(s.ads.count("metadata"), 0);
}

TEST(Boot, SecondLaunchSkipsTheDialogAndOverwritesOnlyTheFirstWeapon) {
  BootScene s;
  // 7, 0.25 and "kept" differ from the first-run values of their types, so a key written afresh
  // would show.
  for (const FirstRunValue& v : kFirstRun) {
    if (v.type == PrefType::Int) s.store.set_int(v.key, 7);
    if (v.type == PrefType::Float) s.store.set_float(v.key, 0.25f);
    if (v.type == PrefType::String) s.store.set_string(v.key, "kept");
  }
  // 0 is a stored "no". The dialog is skipped because the key exists, not because the answer was
  // yes.
  s.store.set_int("PlayerConsent", 0);
  // Drops the writes made by this setup, so that the log holds only what the launch itself writes.
  s.store.writes.clear();
  s.dialog->set_active(true);  // as placed in the scene

  s.launch();
  s.frames(1);

  ASSERT_EQ(s.store.writes.size(), 1u);
  EXPECT_EQ(s.store.writes[0].first, "weapons_unlocked_1");
  EXPECT_EQ(s.store.get_int("weapons_unlocked_1"), 1);
  EXPECT_EQ(s.store.get_int("total_coins"), 7);
  EXPECT_FLOAT_EQ(s.store.get_float("sound_value"), 0.25f);
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0) << "volumes are set only with their first value";
  EXPECT_FALSE(s.log_has("dddd"));

  EXPECT_FALSE(s.dialog->active_self());
  EXPECT_TRUE(s.loading->active_self()) << "the bar runs from the first frame";
  EXPECT_GT(s.bar->fill_amount(), 0);
  EXPECT_EQ(s.ads.count("metadata"), 0) << "the answer is handed to the network only when given";
}

TEST(Boot, EitherAnswerIsRecordedAndTheLevelFollowsTheBar) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    BootScene s;
    s.launch();
    s.frames(30);
    EXPECT_FALSE(s.in_level()) << "the level waits for the answer";

    // Sent by method name with a bool argument, which exercises the binding too; the ads test
    // below calls the method directly.
    s.world.call_method(s.controller, "yes_consent", yes);
    EXPECT_EQ(s.ads.metadata("gdpr", "consent"), yes ? "true" : "false");
    // The fallback -1 keeps a missing key apart from a stored "no", which is 0.
    EXPECT_EQ(s.store.get_int("PlayerConsent", -1), yes ? 1 : 0);
    EXPECT_FALSE(s.dialog->active_self());
    EXPECT_TRUE(s.loading->active_self());
    EXPECT_EQ(s.sounds->played, std::vector<std::string>{"Click"});
    EXPECT_EQ(s.ads.count("initialize"), 0) << "no ads object in this scene: the ads are not started";

    // 4.9 s is just short of the bar's 5 s, and the next 0.15 s brings the total to 5.05 s, so the
    // release has to fall between the two checks.
    s.seconds(4.9f);
    EXPECT_FALSE(s.in_level());
    s.seconds(0.15f);
    EXPECT_TRUE(s.in_level()) << "released a little over 5 s after the bar is shown";
    EXPECT_EQ(s.warnings_and_errors(), 0);
  }
}

TEST(Boot, ConsentStartsTheAdsOfAnAdsObject) {
  BootScene s;
  test::AdManager* manager = s.ads_object();
  s.controller->ads_obj = &manager->game_object();
  s.launch();
  s.frames(1);
  // The ads wait for the answer: no call after the first frame, then exactly one once consent is
  // given.
  EXPECT_TRUE(manager->calls.empty());
  s.controller->yes_consent(true);
  EXPECT_EQ(manager->calls, std::vector<std::string>{"InitializeAds"});
}

TEST(Boot, BarFillsOverItsTimeAtEitherFrameLength) {
  for (float dt : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(dt);
    BootScene s;
    s.store.set_int("PlayerConsent", 1);
    s.launch();
    s.frames(1, dt);
    EXPECT_EQ(s.bar->type, ImageType::Filled);
    // One frame is 0.0167 s or 0.02 s out of 5 s, which is 0.33% or 0.4% and shows as 0%.
    EXPECT_EQ(s.label->text, "0%");
    // Together with the frame already run this makes 2.5 s, half of the 5 s.
    s.seconds(2.5f - dt, dt);
    EXPECT_NEAR(s.bar->fill_amount(), 0.5f, 0.01f) << "linear";
    // Summed float steps can end slightly to either side of half, so both whole numbers are
    // accepted.
    EXPECT_TRUE(s.label->text == "49%" || s.label->text == "50%") << s.label->text;
    s.seconds(2.6f, dt);
    EXPECT_TRUE(s.in_level());
  }
}

TEST(Boot, BarWithNoTimeIsFullAtOnce) {
  BootScene s;
  // A time of 0 gives no share of elapsed time to work out, so this case needs a full bar instead
  // of a division by zero.
  s.bar_script->timeToLoad = 0;
  s.store.set_int("PlayerConsent", 1);
  s.launch();
  s.frames(1);
  EXPECT_EQ(s.label->text, "100%");
  EXPECT_FLOAT_EQ(s.bar->fill_amount(), 1);
  s.frames(4);
  EXPECT_TRUE(s.in_level()) << "once the background load holds";
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(Boot, PlayerWhoNeverAnswersStaysInBoot) {
  BootScene s;
  s.launch();
  // Four times the length of the bar, so a bar running unseen behind the dialog would have
  // released the level by now.
  s.seconds(20);
  EXPECT_FALSE(s.in_level());
  EXPECT_TRUE(s.dialog->active_self());
}

TEST(Boot, BuildKindDecidesStartingCoinsAndTheCountryRule) {
  struct Case {
    bool dev, do_not_increase;
    int coins;
  };
  // A normal build starts with 10 coins whatever the flag says. A development build starts with
  // 999999, or with 20 when doNotIncreaseCoins is set.
  for (Case c : {Case{false, false, 10}, Case{false, true, 10}, Case{true, false, 999999}, Case{true, true, 20}}) {
    SCOPED_TRACE(std::to_string(c.dev) + std::to_string(c.do_not_increase));
    BootScene s;
    s.app.set_development_build(c.dev);
    s.controller->doNotIncreaseCoins = c.do_not_increase;
    s.launch();
    // The value is static, and the last case follows one that left it true, so false here also
    // shows that it does not carry over between scenes.
    EXPECT_FALSE(preloadingscene::ignore_country) << "copied before the first frame, not when created";
    s.frames(1);
    EXPECT_EQ(s.store.get_int("total_coins"), c.coins);
    EXPECT_EQ(preloadingscene::ignore_country, c.dev);
  }
}

TEST(Boot, RateUsFirstValueFollowsTheScene) {
  BootScene s;
  // Replaces the true set by BootScene, and must come before launch(). With true the first-run
  // table expects 1 for this key; with false the stored value is -1.
  s.controller->can_show_direct_rate_us = false;
  s.launch();
  s.frames(1);
  EXPECT_EQ(s.store.get_int("yes_no_rate_us"), -1);
}

}  // namespace
