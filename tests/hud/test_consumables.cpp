/*
 * Covers the consumables of a level and two small display components. The stored counts are the
 * truth, while InGameGUI holds a copy for its buttons; a press goes through the interface to the
 * store controller, which spends from the store and pushes the new counts back. The tests let the
 * two disagree on purpose to see which one wins. The label and image tests at the end use their
 * own small fixtures and share nothing with the level's interface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/image_fill_controller.h"
#include "hud/in_game_gui.h"
#include "hud/show_values.h"
#include "hud/store_item_controller.h"
#include "menus/screen_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

// Records sound messages in the order they arrive. It sits on the object tagged MainCamera in
// place of the real player, so a test can compare the whole list.
class LevelSounds : public Component {
  DM_COMPONENT_UNREGISTERED(LevelSounds)
 public:
  std::vector<std::string> played;
  void air_strike() { played.push_back("play_request_air_strike"); }
  void click() { played.push_back("play_click_sound"); }
  // Messages are found by the names bound here; a sound sent under another name leaves no trace in
  // the list.
  static void bind(Methods& m) {
    m("play_request_air_strike", &LevelSounds::air_strike);
    m("play_click_sound", &LevelSounds::click);
  }
};

// The level's interface and its consumables controller on the object
// tagged "store_item_controller", with the pause and result panels.
struct Consumables : test::ScreenFixture {
  LevelSounds* sounds;
  GameObject *manager, *pause, *fail, *success, *store;
  InGameGUI* gui;
  store_item_controller* items;

  Consumables() {
    GameObject* cam = object("Main Camera");
    cam->set_tag("MainCamera");
    sounds = cam->add_component<LevelSounds>();
    pause = panel("Pause");
    fail = panel("Fail");
    success = panel("Success");
    manager = panel("GameManager");
    gui = manager->add_component<InGameGUI>();
    gui->pause_panel = pause;
    gui->level_fail_panel = fail;
    gui->level_success_panel = success;
    store = panel("Store");
    // The tag is how the interface finds the controller, since the fixture never assigns
    // store_controller itself. One test removes the tag to get a level without a controller.
    store->set_tag("store_item_controller");
    items = store->add_component<store_item_controller>();
    // The link back from controller to interface, over which the counts are pushed.
    items->gui_script = gui;
  }
  void play() {
    // Tests store their counts before calling play, because activation is when missing keys are
    // created and the counts are first read. The frame lets both components finish starting.
    store->set_active(true);
    manager->set_active(true);
    frames(1);
  }
};

TEST(Consumables, MissingCountsAreCreatedAndMirroredIntoTheInterface) {
  {
    Consumables s;
    s.play();
    // A fresh save gets one air strike, one medical kit and no shield. The fallback of -1 shows
    // that the keys were really written.
    EXPECT_EQ(s.prefs.get_int("air_strike_count", -1), 1);
    EXPECT_EQ(s.prefs.get_int("medic_pack_count", -1), 1);
    EXPECT_EQ(s.prefs.get_int("shield_count", -1), 0);
    EXPECT_EQ(s.gui->total_air_strikes, 1);
    EXPECT_EQ(s.gui->store_controller.get(), s.items);
  }
  Consumables s;  // after the first run's values
  s.prefs.set_int("air_strike_count", 2);
  s.prefs.set_int("medic_pack_count", 3);
  s.play();
  EXPECT_EQ(s.gui->total_air_strikes, 2);
  EXPECT_EQ(s.gui->total_medic_packs, 3);
  EXPECT_EQ(s.gui->total_shields, 0);
  // A purchase in the level's store reaches the mirror on refresh.
  s.prefs.set_int("medic_pack_count", 6);
  // Writing the key alone does not change the copy; the refresh is what carries the 6 over.
  s.gui->refresh_values();
  EXPECT_EQ(s.gui->total_medic_packs, 6);
}

TEST(Consumables, OneAirStrikeIsSpentOnceAndSoundsOnce) {
  Consumables s;
  s.prefs.set_int("air_strike_count", 1);
  s.play();
  // The first press takes the count from 1 to 0 in the store and in the copy. The second finds
  // nothing left, so it neither spends nor sounds.
  s.world.call_method(s.gui, "air_strike_pressed");
  s.world.call_method(s.gui, "air_strike_pressed");
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 0);
  EXPECT_EQ(s.gui->total_air_strikes, 0);
  EXPECT_EQ(s.sounds->played, std::vector<std::string>{"play_request_air_strike"});
}

// The interface's copy can lag the stored count (a video reward writes only
// the key): spending works from the stored count and never goes below 0.
TEST(Consumables, SpendingUsesTheStoredCountAndNeverGoesBelowZero) {
  Consumables s;
  s.prefs.set_int("medic_pack_count", 1);
  s.prefs.set_int("air_strike_count", 1);
  s.play();
  s.prefs.set_int("medic_pack_count", 5);  // a reward meanwhile
  // The copy says 1 and the store 5. The result is 4 in both, so the spending started from the
  // store and then corrected the copy.
  s.gui->medi_kit_pressed();
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 4);
  EXPECT_EQ(s.gui->total_medic_packs, 4);

  s.prefs.set_int("medic_pack_count", 0);
  s.prefs.set_int("air_strike_count", 0);
  // A scale that is neither 0 nor 1 shows whether anything touched it: a kit that is really used
  // sets the scale to 1.
  s.world.set_time_scale(0.5f);
  s.gui->medi_kit_pressed();  // the copy still says 4
  s.gui->air_strike_pressed();
  s.items->use_medic_kit();
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 0);
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 0);
  EXPECT_EQ(s.gui->total_medic_packs, 0) << "the counts are pushed again";
  EXPECT_EQ(s.world.time().time_scale, 0.5f) << "nothing used, nothing resumed";
  EXPECT_EQ(s.sounds->played, std::vector<std::string>{"play_request_air_strike"})
      << "the controller had none, the copy one: the request still sounds";
}

TEST(Consumables, AMedicalKitSetsTheGameRunningAndIsRecorded) {
  Consumables s;
  s.prefs.set_int("medic_pack_count", 2);
  s.play();
  // Starts from a stopped game, as if a panel had stopped it, so the change to 1 can only come
  // from using the kit.
  s.world.set_time_scale(0);
  s.items->use_medic_kit();
  EXPECT_EQ(s.world.time().time_scale, 1);
  EXPECT_EQ(s.prefs.get_int("MedKitUsed"), 1);
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 1);
  // The call is only scheduled at this point; the test does not wait for it to run.
  EXPECT_TRUE(s.items->is_invoking("OffOanel"));
}

// Over a pause or result panel the buttons cannot be reached; a binding or
// message that still arrives changes nothing, so an ended level stays ended.
TEST(Consumables, TheButtonsDoNothingWhilePausedOrAfterTheEnd) {
  struct Case {
    const char* name;
    void (*stop)(Consumables&);
  };
  // Four ways for play to be over: the pause button, either result panel being active, and a
  // reported end without any panel. Each alone must block the buttons.
  const Case cases[] = {
      {"paused", [](Consumables& s) { s.gui->paused_btn_pressed(); }},
      {"failed", [](Consumables& s) { s.fail->set_active(true); }},
      {"won", [](Consumables& s) { s.success->set_active(true); }},
      {"ended", [](Consumables& s) { s.gui->game_is_ended(false); }},
  };
  for (const Case& c : cases) {
    Consumables s;
    s.prefs.set_int("medic_pack_count", 2);
    s.prefs.set_int("air_strike_count", 2);
    s.play();
    c.stop(s);
    // Not all of the stops above halt time themselves, so it is halted here for each. A kit that
    // got through would set it running again and be caught by the first check.
    s.world.set_time_scale(0);
    s.gui->medi_kit_pressed();
    s.gui->air_strike_pressed();
    EXPECT_EQ(s.world.time().time_scale, 0) << c.name;
    EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 2) << c.name;
    EXPECT_EQ(s.prefs.get_int("air_strike_count"), 2) << c.name;
  }
}

TEST(Consumables, WithoutAControllerTheButtonsSpendAndPlayNothing) {
  Consumables s;
  s.store->set_tag("Untagged");
  s.play();
  // The copies are raised to 3 so that an empty count is not what stops the buttons; the missing
  // controller is.
  s.gui->total_air_strikes = 3;
  s.gui->total_medic_packs = 3;
  s.gui->air_strike_pressed();
  s.gui->medi_kit_pressed();
  EXPECT_TRUE(s.sounds->played.empty());
  // The store object is still active and its controller still wrote the first-run count of 1. The
  // presses took nothing from it.
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 1);
}

TEST(Consumables, FailurePanelStoreButtonRocketsAndReplay) {
  Consumables s;
  s.play();
  s.fail->set_active(true);
  // Pressed on the failure panel, the button closes that panel and clicks.
  s.gui->buy_button_pressed();
  EXPECT_FALSE(s.fail->active_self());
  EXPECT_EQ(s.sounds->played, std::vector<std::string>{"play_click_sound"});

  s.prefs.set_int("saved_missiles", 5);
  // With no rockets remaining, the check overwrites the 5 saved missiles with 0.
  s.gui->rocket_remaining = 0;
  s.gui->check_for_rockets();
  EXPECT_EQ(s.prefs.get_int("saved_missiles"), 0);

  int builds = 0;
  // The scene builder only counts, so the number of builds shows how often the level was loaded:
  // once directly below, and once more by start_play.
  s.world.register_scene("1", [&](World&) { ++builds; });
  s.world.load_scene_now("1");
  s.world.set_time_scale(0);
  // The interface built by the fixture belonged to the scene before the load, so a new one is made
  // and the old pointer is dropped.
  s.gui = nullptr;
  GameObject* gm = s.object("GameManager");
  auto* gui = gm->add_component<InGameGUI>();
  s.frames(1);
  gui->start_play();
  s.frames(1);
  EXPECT_EQ(builds, 2) << "reloaded at once";
  EXPECT_EQ(s.world.time().time_scale, 1);
}

// --- show_values ---

struct Label : test::GameFixture {
  GameObject* obj;
  Text* text;
  show_values* values;
  explicit Label(int type) {
    obj = world.create_object("Label");
    obj->set_active(false);
    text = obj->add_component<Text>();
    text->text = "untouched";
    values = obj->add_component<show_values>();
    // The type comes in as a number so that a test can pass one without a case of its own, such as
    // 7.
    values->type = static_cast<show_values::value_type>(type);
    values->text = text;
  }
  void show() { obj->set_active(true); }
};

TEST(ShowValues, EachTypeShowsItsStoredValue) {
  struct Case {
    int type;
    const char* shown;
  };
  // Type 1 adds up stars, so "0300" shows as 3; types 0, 2 and 3 show a stored number as it is.
  // Type 7 leaves the text alone and logs a message instead.
  for (const Case& c : {Case{0, "250"}, Case{1, "3"}, Case{2, "4"}, Case{3, "2"}, Case{7, "untouched"}}) {
    Label l(c.type);
    l.prefs.set_int("total_coins", 250);
    l.prefs.set_int("medic_pack_count", 4);
    l.prefs.set_int("air_strike_count", 2);
    l.prefs.set_string("stars_value1", "0300");
    l.show();
    EXPECT_EQ(l.text->text, c.shown) << c.type;
    EXPECT_EQ(l.log_has("select your type"), c.type == 7) << c.type;
  }
}

TEST(ShowValues, StarsCountPositionsOneToThirtyOfWhatExists) {
  struct Case {
    const char* s1;
    const char* s2;
    int total;
  };
  const std::string zeros(61, '0');
  // Position 0, then thirty ones, then thirty nines. Only positions 1 to 30 count, so the sum is
  // 30; reading one position too far would add a 9.
  const std::string ones = "0" + std::string(30, '1') + std::string(30, '9');
  // In "0123" the positions 1 to 3 give 1 + 2 + 3 = 6. In "0x2" the stray x counts as -1, so the
  // sum is -1 + 2 = 1.
  const Case cases[] = {
      {zeros.c_str(), zeros.c_str(), 0},
      {ones.c_str(), zeros.c_str(), 30},
      {"0123", "", 6},   // a short string: only what is there
      {"9", "5", 0},     // position 0 never counts
      {"0x2", "", 1},    // a stray character costs one
  };
  for (const Case& c : cases) {
    Label l(1);
    l.prefs.set_string("stars_value1", c.s1);
    l.prefs.set_string("stars_value2", c.s2);
    l.show();
    EXPECT_EQ(l.values->total_str, c.total) << c.s1;
    EXPECT_EQ(l.text->text, std::to_string(c.total));
  }
}

// --- ImageFillController ---

TEST(ImageFillController, StepsThroughPicturesOneToLastInGameTime) {
  // Two frame lengths, one of which does not divide the half second evenly, so the order of the
  // pictures must not depend on the step.
  for (float dt : {1.0f / 60, 0.02f}) {
    test::GameFixture f;
    GameObject* o = f.world.create_object("Fill");
    auto* image = o->add_component<Image>();
    std::vector<std::shared_ptr<Sprite>> pics;
    for (int i = 0; i < 4; ++i) {
      pics.push_back(std::make_shared<Sprite>());
      pics.back()->name = "pic" + std::to_string(i);
    }
    image->sprite = pics[0];
    auto* cycle = o->add_component<ImageFillController>();
    cycle->images = pics;
    cycle->timePerImage = 0.5f;
    std::vector<std::string> seen;
    // Steps the world for a span of real time and notes a picture only when it differs from the
    // last one noted. The small amount taken off the end keeps rounding from adding a frame.
    auto watch = [&](float seconds) {
      const double end = f.world.time().unscaled_time + seconds - 1e-6;
      while (f.world.time().unscaled_time < end) {
        f.world.step(dt);
        if (seen.empty() || seen.back() != image->sprite->name) seen.push_back(image->sprite->name);
      }
    };
    // Four changes fall into this span, at about 0.5, 1.0, 1.5 and 2.0 seconds. The first goes
    // from the starting picture to number 2, and after number 3 the cycle returns to 1, so picture
    // 0 does not come back.
    watch(2.05f);
    EXPECT_EQ(seen, (std::vector<std::string>{"pic0", "pic2", "pic3", "pic1", "pic2"})) << dt;
    f.world.set_time_scale(0);
    // The span is measured in unscaled time, so the loop ends although game time stands still. Six
    // changes would be due in it if the cycle ran on real time.
    watch(3);
    EXPECT_EQ(seen.back(), "pic2") << "stands still while the game is stopped";
  }
}

}  // namespace
