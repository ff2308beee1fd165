/*
 * Plays the end of a level and the reward-video buttons against a simulated ad network, then reads
 * the results from preferences, labels and panel states. Level builds the results interface with
 * its panels hidden and its videos loaded; Buttons extends it with a factory for reward buttons
 * and a helper that runs a whole video. A test sets the static counters and preferences first,
 * triggers the end of the level or a press, and then advances simulated time. Rewards reach
 * preferences before the panels appear, so several tests check the same outcome at more than one
 * moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_object.h"
#include "hud/in_game_gui.h"
#include "hud/reward_video_interface.h"
#include "hud/reward_weapon_images.h"
#include "level/mob_player_movement.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

// Stands in for the weapon screen: records what it was asked to buy.
class weapon_selection : public Component {
  DM_COMPONENT_UNREGISTERED(weapon_selection)
 public:
  std::vector<int> bought;
  void BuyThisWeapon(int num) { bought.push_back(num); }
  static void bind(Methods& m) { m("BuyThisWeapon", &weapon_selection::BuyThisWeapon); }
};

// The level's interface with its result panels and labels, beside the ads
// object with both videos loaded.
struct Level : test::AdsWorld {
  GameObject* manager_obj = object("GameManager");
  InGameGUI* gui = nullptr;
  GameObject* pause = object("PausePanel");
  GameObject* success = object("LevelSuccess");
  GameObject* fail = object("LevelFail");
  GameObject* doubled = object("Doubled");
  Text* coins_label = object("Coins")->add_component<Text>();
  Text* kills_label = object("Kills")->add_component<Text>();
  Text* doubled_label = object("DoubledCoins")->add_component<Text>();

  explicit Level(int level_no = 4) {
    make_ads();
    load_all();
    GameManager::level_no = level_no;
    for (GameObject* p : {pause, success, fail, doubled}) p->set_active(false);
    // The object is inactive while the component is added and its fields are filled, so InGameGUI
    // first becomes active with every panel and label already assigned. Activating it earlier
    // would run its start-up against null pointers.
    manager_obj->set_active(false);
    gui = manager_obj->add_component<InGameGUI>();
    gui->pause_panel = pause;
    gui->level_success_panel = success;
    gui->level_fail_panel = fail;
    gui->doubled_panel = doubled;
    gui->game_end_total_coins = coins_label;
    gui->game_end_enimies_killed_count = kills_label;
    gui->double_coins_text = doubled_label;
    manager_obj->set_active(true);
    frames(1);
    // Drops the calls made while loading, so later counts cover only what the test itself causes.
    network.clear_calls();
  }
  int interstitials() const { return network.count("show", "Interstitial_Android"); }
};

TEST(LevelResults, WonLevelCreditsDoubledCoinsAndProgressThenTheSuccessPanel) {
  // Each pass builds a fresh Level, showing that the results do not depend on the frame length.
  for (float dt : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(dt);
    Level l(4);
    // The level played equals the highest unlocked one, so the win earns the bonus and moves
    // levels_unlocked from 4 to 5.
    l.prefs.set_int("levels_unlocked", 4);
    l.prefs.set_int("total_coins", 1000);
    GameManager::soldier_killed = 10;
    GameManager::head_shot_count = 2;
    GameManager::heli_destroyed = 1;
    l.gui->game_is_ended(true);
    l.frames(1, dt);
    const int coins = l.gui->total_coins;
    // The total is already doubled: 520 to 600 in steps of 20 means 260 to 300 in steps of 10
    // before doubling. A range is checked because the bonus is not one fixed amount.
    EXPECT_TRUE(coins >= 520 && coins <= 600 && coins % 20 == 0) << coins;
    EXPECT_EQ(l.prefs.get_int("total_coins"), 1000 + coins);
    EXPECT_EQ(l.prefs.get_int("levels_unlocked"), 5);
    // The key was never set, and a win adds one to it, so a missing value counts as 1.
    EXPECT_EQ(l.prefs.get_int("RunningLevel"), 2);
    EXPECT_EQ(l.prefs.get_int("TutSecondLevel"), 1);
    EXPECT_FALSE(l.success->active_self());
    // The two equal steps bracket the delay: the panel is still hidden after about 0.3 s and
    // visible after about 0.6 s.
    l.seconds(0.3f, dt);
    EXPECT_FALSE(l.success->active_self());
    l.seconds(0.3f, dt);
    EXPECT_TRUE(l.success->active_self());
    EXPECT_EQ(l.interstitials(), 1);
    // At this moment the labels do not hold the final figures: the coin label is under 150 while
    // at least 520 coins were credited.
    const int shown = std::stoi(l.coins_label->text), kills = std::stoi(l.kills_label->text);
    EXPECT_TRUE(shown >= 50 && shown < 150);
    EXPECT_TRUE(kills >= 250 && kills < 550);
  }
}

TEST(LevelResults, NoBonusForAnOldLevelAndArmourEverySixthRunningLevel) {
  Level l(4);
  // Level 4 is below the unlocked 9, so no bonus is added and the total is exact: 3 vehicles at 5
  // coins give 15, doubled to 30.
  l.prefs.set_int("levels_unlocked", 9);
  l.prefs.set_int("RunningLevel", 5);
  GameManager::soldier_killed = 0;
  GameManager::humvee_destroyed = 3;  // 15 coins, doubled
  l.gui->game_is_ended(true);
  l.frames(1);
  EXPECT_EQ(l.gui->total_coins, 30);
  EXPECT_EQ(l.prefs.get_int("RunningLevel"), 6);
  // The armour is granted as the running count goes from 5 to 6.
  EXPECT_FLOAT_EQ(l.prefs.get_float("PlayerArmour"), 330.0f);
}

TEST(LevelResults, LostLevelsCreditNothing) {
  {
    Level l(2);  // the normal mode: the failure panel 2.2 s later
    l.prefs.set_int("total_coins", 50);
    l.gui->game_is_ended(false);
    l.seconds(2.1f);
    EXPECT_FALSE(l.fail->active_self());
    l.seconds(0.2f);
    EXPECT_TRUE(l.fail->active_self());
    EXPECT_EQ(l.prefs.get_int("total_coins"), 50);
    // A loss must not advance the running count either; checking for the key also catches a write
    // of the default value.
    EXPECT_FALSE(l.prefs.has_key("RunningLevel"));
  }
  {
    Level l(2);  // another mode: the success panel after 2.75 s, labels untouched
    GameManager::ModeNum = 1;
    l.coins_label->text = "untouched";
    l.gui->game_is_ended(false);
    l.seconds(2.7f);
    EXPECT_FALSE(l.success->active_self());
    l.seconds(0.1f);
    EXPECT_TRUE(l.success->active_self());
    EXPECT_EQ(l.interstitials(), 1);
    EXPECT_EQ(l.coins_label->text, "untouched");
  }
}

TEST(LevelResults, ShareRewardAndTheDoubledNotice) {
  Level l;
  l.prefs.set_int("total_coins", 0);
  l.gui->total_coins = 40;
  l.gui->share_add_coins();
  l.gui->share_add_coins();
  // Each share credits 100 to the account. The label adds both shares to the level's own 40 coins,
  // giving 240, but those 40 are not credited again here.
  EXPECT_EQ(l.prefs.get_int("total_coins"), 200);
  EXPECT_EQ(l.coins_label->text, "240");
  MobPlayerMovement::MyCoinsGot = 87;
  l.gui->reward_video_add_coins();
  // The video raises the level's coins to five times their number, and 87 were credited earlier,
  // so only the other four parts are added: 4 * 87 = 348. Both labels show the full 5 * 87 = 435.
  EXPECT_EQ(l.prefs.get_int("total_coins"), 200 + 348);
  EXPECT_TRUE(l.doubled->active_self());
  EXPECT_EQ(l.doubled_label->text, "435");
  EXPECT_EQ(l.coins_label->text, "435");
  l.gui->ok_pressed_doubled();
  EXPECT_FALSE(l.doubled->active_self());
  GameObject* gift = l.object("Gift");
  // Called by name, the way an interface event would reach it, so the assertion also proves that
  // the method is bound.
  ASSERT_TRUE(l.world.call_method(l.gui, "GiftOkPressed", gift));
  EXPECT_FALSE(gift->active_self());
}

// --- reward buttons ---

struct Buttons : Level {
  GameObject* panel = object("RewardPanel");
  Text* amount = object("Amount")->add_component<Text>();

  Buttons() { panel->set_active(false); }
  // The set callback runs while the object is inactive, so the flags that choose the kind of
  // reward are in place before the component starts. It is a plain function pointer, so a lambda
  // passed here cannot capture; references to a test's local objects have to be assigned after
  // this returns.
  reward_video_interface* button(const char* name, void (*set)(reward_video_interface&)) {
    GameObject* b = object(name);
    b->set_active(false);
    b->add_component<Image>();
    object("Label", b);
    auto* r = b->add_component<reward_video_interface>();
    r->panel_to_enable_for_reward = panel;
    r->coins_text = amount;
    set(*r);
    b->set_active(true);
    frames(1);
    return r;
  }
  // A button is hidden by disabling its image and deactivating its label, not by deactivating its
  // object, so its repeated checks can go on running. The label has to be the first child.
  static bool shown(reward_video_interface* r) {
    return r->game_object().get_component<Image>()->enabled() && r->game_object().children()[0]->active_self();
  }
  // A press, the video watched to the end, and its completion delivered.
  void watch(reward_video_interface* r) {
    // Reports a loaded video before the press, so the helper can be used several times in a row
    // without waiting for a reload.
    ostrel->OnOstrelAdsAdLoaded("Rewarded_Android");
    network.set_ready("Rewarded_Android", true);
    r->double_coins_pressed();
    pump();
  }
};

TEST(RewardButtons, DoubleCoinsThroughAWatchedVideo) {
  Buttons b;
  MobPlayerMovement::MyCoinsGot = 87;
  b.prefs.set_int("total_coins", 87);
  auto* r = b.button("Double", [](reward_video_interface& x) { x.is_double_coins = true; });
  EXPECT_TRUE(Buttons::shown(r));
  b.watch(r);
  // The 87 coins already in the account plus 4 * 87 make 435.
  EXPECT_EQ(b.prefs.get_int("total_coins"), 435);
  EXPECT_TRUE(b.doubled->active_self());
  // The test never assigns this reference; the button has found the interface by itself.
  EXPECT_EQ(r->ingameGUI_script.get(), b.gui);
  EXPECT_FALSE(Buttons::shown(r));  // once per level
}

TEST(RewardButtons, FreeCoinsFixedOrRandom) {
  Buttons b;
  b.prefs.set_int("total_coins", 0);
  auto* fixed = b.button("Free", [](reward_video_interface& x) { x.is_any_panel_to_enable = true; });
  b.watch(fixed);
  EXPECT_EQ(b.prefs.get_int("total_coins"), 10);
  EXPECT_TRUE(b.panel->active_self());
  EXPECT_EQ(b.amount->text, "10");
  auto* random = b.button("Random", [](reward_video_interface& x) {
    x.is_any_panel_to_enable = true;
    x.random_coins_or_not = true;
  });
  for (int i = 0; i < 10; ++i) {
    const int before = b.prefs.get_int("total_coins");
    // Completes the reward directly, with no video shown. The draw may be 0, and the label must
    // still match what was credited.
    random->VideoAdCompleted();
    const int got = b.prefs.get_int("total_coins") - before;
    EXPECT_TRUE(got >= 0 && got <= 9) << got;
    EXPECT_EQ(b.amount->text, std::to_string(got));
  }
}

TEST(RewardButtons, LevelUnlock) {
  Buttons b;
  GameObject* selection = b.object("LevelSelection");
  b.prefs.set_int("levels_unlocked", 3);
  auto* r = b.button("Unlock", [](reward_video_interface& x) { x.IsUnlockLevels = true; });
  r->LevelSelection = selection;
  b.watch(r);
  EXPECT_EQ(b.prefs.get_int("levels_unlocked"), 4);
  EXPECT_TRUE(b.panel->active_self());
  EXPECT_FALSE(selection->active_self());
}

// Three videos toward weapon 5: the counter reads 0/3, 1/3, 2/3, and the
// third unlocks and equips it.
TEST(RewardButtons, WeaponUnlockCountsVideos) {
  Buttons b;
  auto* screen = b.object("WeaponScreen")->add_component<weapon_selection>();
  b.panel->add_component<RewardWeaponImages>();
  Text* counter = b.object("Counter")->add_component<Text>();
  auto* r = b.button("Weapon", [](reward_video_interface& x) {
    x.IsUnlockCarsOrWeapons = true;
    x.num = 5;
    x.HowManyAds = 3;
  });
  r->NumberText = counter;
  r->ScriptWeaponSelection = screen;
  // The counter was assigned after the button's first check had run, so another check is needed to
  // write its text.
  r->visibility_check();
  EXPECT_EQ(counter->text, "0/3");
  // The fallback of -1 tells a stored 0 from a missing key: the check itself creates the counter
  // entry.
  EXPECT_EQ(b.prefs.get_int("5VideoAds", -1), 0);
  std::vector<std::string> labels;
  for (int i = 0; i < 3; ++i) {
    b.watch(r);
    EXPECT_FALSE(Buttons::shown(r));
    b.pump();          // the network answers the reload
    b.seconds(1.05f);  // the repeated check: shown again with the next video
    EXPECT_TRUE(Buttons::shown(r));
    labels.push_back(counter->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  // One entry after three videos: the purchase happens only when the count reaches HowManyAds, and
  // it passes the button's num.
  EXPECT_EQ(screen->bought, (std::vector<int>{5}));
  EXPECT_EQ(b.prefs.get_int("weapons_unlocked_5"), 1);
  EXPECT_EQ(b.prefs.get_int("weapon_sel_1"), 5);
  EXPECT_TRUE(b.panel->active_self());
  r->Weaponpanel_close_button();
  EXPECT_FALSE(b.panel->active_self());
}

TEST(RewardButtons, MedicalKitAndAirStrikeComeBackWithTheNextVideo) {
  Buttons b;
  auto* kit = b.button("Kit", [](reward_video_interface& x) { x.ifMedicKit = true; });
  auto* strike = b.button("Strike", [](reward_video_interface& x) { x.IfAirstrike = true; });
  b.watch(kit);
  b.watch(strike);
  EXPECT_EQ(b.prefs.get_int("medic_pack_count"), 1);
  EXPECT_EQ(b.prefs.get_int("air_strike_count"), 1);
  EXPECT_FALSE(Buttons::shown(kit));
  b.ostrel->RewardVideoBool = false;  // nothing loaded yet: the checks go on
  // Long enough for two of the repeated checks, about a second apart, to find no video and leave
  // the button hidden.
  b.seconds(2.1f);
  EXPECT_FALSE(Buttons::shown(kit));
  b.ostrel->RewardVideoBool = true;
  b.seconds(1.05f);
  EXPECT_TRUE(Buttons::shown(kit));
  EXPECT_TRUE(Buttons::shown(strike));
  // Once a check has shown the button, the repetition ends; the next watched video has to start it
  // again.
  EXPECT_FALSE(kit->is_invoking("visibility_check"));
}

TEST(RewardButtons, HiddenWithoutAdsOrAnAdsObject) {
  Buttons b;
  GameObject* ammo_panel = b.object("AmmoPanel");
  auto* ammo = b.button("Ammo", [](reward_video_interface& x) { x.IsGetAmmoButton = true; });
  ammo->PanelToOffAfterAd_GetAmmo = ammo_panel;
  auto* kit = b.button("Kit", [](reward_video_interface& x) { x.ifMedicKit = true; });
  auto* coins = b.button("Double", [](reward_video_interface& x) { x.is_double_coins = true; });
  EXPECT_TRUE(Buttons::shown(ammo));
  EXPECT_TRUE(Buttons::shown(kit));
  ammo->VideoAdCompleted();  // the ammunition kind grants nothing

  b.set_offline(true);
  for (auto* r : {ammo, kit, coins}) r->visibility_check();
  // For the ammunition kind, a check made offline also closes the panel linked to it.
  EXPECT_FALSE(ammo_panel->active_self());
  EXPECT_FALSE(Buttons::shown(kit));
  EXPECT_FALSE(Buttons::shown(coins));
  // Back online, so that the missing ads object is the only reason left for the next button to
  // stay hidden.
  b.set_offline(false);

  b.world.destroy(b.ads);
  // Gives the destruction a frame to take effect before the new button looks for the ads object.
  b.frames(1);
  auto* lone = b.button("Lone", [](reward_video_interface& x) { x.IsUnlockLevels = true; });
  EXPECT_FALSE(Buttons::shown(lone));
  lone->double_coins_pressed();  // asks nothing of anyone
  EXPECT_EQ(b.network.count("show"), 0);
}

}  // namespace
