// The menu's economy through the real scenes and their buttons, at 1/60 s
// frames: buying, equipping and upgrading weapons, the store, the coin panel
// and the panels it returns to, the language pages and cycler, and the
// level's consumable buttons.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ads/ad_manager.h"
#include "ads/ads_count_analytics.h"
#include "ads/ostrel_ads.h"
#include "level/mob_player_movement.h"
#include "platform/services/analytics.h"
#include "platform/services/prefs_dump.h"
#include "platform/services/scripted_ad_network.h"
#include "scenes/menu_scene.h"
#include "state/game_manager.h"

namespace {

using platform::GameObject;
using test::MenuScene;

// Plays the menu as a player would: a test seeds the stored preferences, opens the menu, taps
// objects by their canvas paths and then compares three views of the result, namely the stored
// values, the label texts and which panels are up. EconomyScene adds the shortcuts for this, and
// RewardMenu puts a scripted ad network behind it for the rewarded videos. Coins, weapons and
// counts live in the preferences, so a purchase is checked there as well as on screen.
// GameManager::level_no is static and not part of a fixture, so the tests of the time offer set it
// themselves.
const std::string kWeapons = "Canvas/WeaponSelection/";
const std::string kCard2 = kWeapons + "Cards/Card2/";
const std::string kUpgrade = "Canvas/WeaponUpgradePanel/Card/";
const std::string kStore = "Canvas/StorePanel/Card/";

// coins() reads the stored balance and label() the text on screen. Tests compare the two
// separately, so a purchase that is stored but not redrawn, or redrawn but not stored, still
// fails.
struct EconomyScene : MenuScene {
  int coins() { return prefs.get_int("total_coins"); }
  // The path must lead to an object that carries a Text component, because the result of the
  // lookup is used without a check.
  std::string label(const std::string& path) { return at(path)->get_component<platform::Text>()->text; }
  // Main panel -> arsenal -> sniper tab -> the tile of weapon 2: its card.
  void to_card2() {
    // The main panel must be on screen when this route begins, so a test that has wandered
    // elsewhere has to come back to it first.
    tap("Canvas/MainPanel/ArsenalButton");
    tap("Canvas/WeaponStorePanel/Card/SniperTab");
    tap("Canvas/WeaponStorePanel/Card/Pages/Sniper/Tile2");
  }
  // Frames until the active scene is `name` (or a limit).
  void until_scene(const std::string& name) {
    // The limit of 900 frames is 15 s at 1/60 s frames. Running into it raises no failure here, so
    // a test that depends on the scene should check the name afterwards.
    for (int i = 0; i < 900 && world.active_scene_name() != name; ++i) frames(1);
  }
  void until_shown(const char* name) {
    // The object is looked up again in each frame, since it may not exist yet while a scene is
    // still building up. After 300 frames, 5 s at 1/60, the loop simply ends, and what follows has
    // to notice.
    for (int i = 0; i < 300; ++i) {
      GameObject* o = world.find(name);
      if (o && o->active_in_hierarchy()) return;
      frames(1);
    }
  }
  void tap_named(const char* name) {
    GameObject* o = world.find(name);
    // A fatal assertion leaves this helper before the null pointer is used, but the test that
    // called it runs on.
    ASSERT_TRUE(o) << name << " is not on screen";
    tap_object(o);
  }
  void tap_object(GameObject* o) {
    // The press goes to a point on the screen and not to the object, so whatever lies on top at
    // that point receives it, as with a real finger.
    const platform::Vec2 p = o->get_component<platform::RectElement>()->screen_rect().center();
    auto& touches = platform::Touches::of(world);
    touches.press(0, p);
    // Frames run between press and release so that the world sees the finger down before it sees
    // it lifted. The frames after the release give the button's action time to show.
    frames(2);
    touches.release(0, p);
    frames(3);
  }
  platform::PrefType type_of(const std::string& key) {
    for (const platform::PrefEntry& e : prefs.entries())
      if (e.key == key) return e.type;
    ADD_FAILURE() << key << " was never stored";
    return platform::PrefType::String;
  }
};

TEST(EconomyScenes, BuyEquipPlayAndUpgradeWeaponTwoKeepTheBooksStraight) {
  EconomyScene m;
  m.second_visit(3);
  // 500 pays for the whole test: 500 - 300 for the weapon leaves 200, which covers the 120 of the
  // upgrade even without the level's reward.
  constexpr int kStart = 500;
  m.prefs.set_int("total_coins", kStart);
  GameManager::level_no = 3;  // the weapon screen's time offer
  m.open_menu();

  m.to_card2();
  ASSERT_TRUE(m.up(kCard2 + "Locked"));
  EXPECT_EQ(m.label(kCard2 + "Locked/PriceTag/Price"), "300");
  // Opening the weapon screen is enough to record the offer; nothing has been bought or confirmed
  // at this point.
  EXPECT_EQ(m.prefs.get_int("timeOffer"), 1);
  m.tap(kCard2 + "Locked/BuyButton");
  EXPECT_EQ(m.coins(), kStart - 300);
  EXPECT_EQ(m.label(kWeapons + "Coins/Value"), std::to_string(kStart - 300)) << "the new balance shows at once";
  // The unlock key carries the weapon's number in its name, while weapon_sel_1 carries it in its
  // value: it goes from 2 to 1 and back to 2 in the steps below.
  EXPECT_EQ(m.prefs.get_int("weapons_unlocked_2"), 1);
  EXPECT_EQ(m.prefs.get_int("weapon_sel_1"), 2) << "a bought weapon is equipped";
  EXPECT_TRUE(m.up(kCard2 + "Unlocked/Equipped"));

  // Equip another and back again by the cards' buttons.
  m.tap(kWeapons + "PrevButton");
  m.tap(kWeapons + "Cards/Card1/Unlocked/EquipButton");
  EXPECT_EQ(m.prefs.get_int("weapon_sel_1"), 1);
  m.tap(kWeapons + "NextButton");
  m.tap(kCard2 + "Unlocked/EquipButton");
  EXPECT_EQ(m.prefs.get_int("weapon_sel_1"), 2);
  EXPECT_EQ(m.prefs.get_int("MyWeapon"), 2);

  // On to the level from the weapon screen; the level runs weapon 2's character.
  m.tap(kWeapons + "PlayButton");
  ASSERT_TRUE(m.up("Canvas/ChapterSelection"));
  m.tap("Canvas/ChapterSelection/Chapter1/Chapter1Button");
  m.tap("Canvas/LevelSelection/Row/Levels/Level3");
  // The scene's name is not the level's number: level 3 was picked, and it runs in the scene named
  // "1".
  m.until_scene("1");
  ASSERT_EQ(m.world.active_scene_name(), "1") << m.log_text();
  m.until_shown("StartButton");
  m.tap_named("StartButton");
  GameObject* squad = m.world.find_with_tag("Player");
  ASSERT_TRUE(squad);
  EXPECT_EQ(squad->name(), "Character2");
  // The squad's collision handler is called with the finish object itself, which ends the level at
  // once instead of running the squad all the way there.
  squad->get_component<MobPlayerMovement>()->on_collision_enter(*m.world.find_with_tag("Victory"));
  m.seconds(1.6f);
  // The reward is read from the game and not written down as a number, so the sums below hold
  // whatever the level pays. The check that it is above zero keeps them from passing when nothing
  // was paid.
  const int reward = MobPlayerMovement::MyCoinsGot;
  EXPECT_GT(reward, 0);
  EXPECT_EQ(m.coins(), kStart - 300 + reward);
  m.until_shown("NextButton");
  m.tap_named("NextButton");
  m.until_scene("main_menu");
  m.frames(2);

  // One upgrade of weapon 2: stability, step 2 for 120.
  m.to_card2();
  m.tap(kCard2 + "Unlocked/UpgradeButton");
  ASSERT_TRUE(m.up(kUpgrade + "Weapon2"));
  EXPECT_FALSE(m.up(kUpgrade + "Weapon1"));
  // Weapon 2's rows have prices of their own: this step costs 120, while the stability row of
  // weapon 1 asks 100 in the next test.
  const std::string row = kUpgrade + "Weapon2/Rows/stability/";
  EXPECT_EQ(m.label(row + "PriceTag/Price"), "120");
  EXPECT_EQ(m.label(row + "Percent"), "20");
  m.tap(row + "UpgradeButton");
  EXPECT_EQ(m.label(row + "Percent"), "40");
  EXPECT_TRUE(m.up(row + "Tiers/Tier1"));

  // 500 + reward - 300 - 120, so 80 coins more than the reward.
  const int balance = kStart + reward - 300 - 120;
  EXPECT_EQ(m.coins(), balance);
  std::ostringstream dump;
  platform::dump_preferences(m.prefs, dump);
  // The type word in each line makes a right number stored under a wrong type fail. The newline
  // added in the search closes the value: without it "weapon_2_stability int 2" would also be
  // found in a stored 20.
  for (const std::string& line :
       {"total_coins int " + std::to_string(balance), std::string("weapons_unlocked_2 int 1"),
        std::string("weapon_sel_1 int 2"), std::string("MyWeapon int 2"), std::string("weapon_2_stability int 2"),
        std::string("weapon_2_stabilityscope int 1"), std::string("weapon_2_damage int 1"),
        std::string("weapon_2_damagescope int 0"), std::string("timeOffer int 1")})
    EXPECT_NE(dump.str().find(line + "\n"), std::string::npos) << line << " in\n" << dump.str();
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

// Every kind of purchase one coin short: nothing changes, the coin panel
// opens over the opener and its OK leaves the opener on screen.
TEST(EconomyScenes, OneCoinShortOfAnyPurchaseOpensTheCoinPanelAndOkReturns) {
  struct Case {
    const char* what;
    // The full price. The test first holds one coin less, 299 for the weapon, and later exactly
    // this much.
    int price;
    const char* key;
    std::string opener;  // the panel that must be back after OK
    std::string button;
  };
  const std::string stability = kUpgrade + "Weapon1/Rows/stability/";
  const Case cases[] = {
      {"weapon", 300, "weapons_unlocked_2", "Canvas/WeaponSelection", kCard2 + "Locked/BuyButton"},
      {"upgrade", 100, "weapon_1_stability", "Canvas/WeaponUpgradePanel", stability + "UpgradeButton"},
      {"medical kits", 60, "medic_pack_count", "Canvas/StorePanel", kStore + "MedicPanel/Offer_medkit_3/BuyButton"},
      {"air strikes", 80, "air_strike_count", "Canvas/StorePanel", kStore + "AirStrikePanel/Offer_airstrike_2/BuyButton"},
      {"armour", 400, "armour_equipped", "Canvas/StorePanel", kStore + "Offer_armour/BuyButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture per case keeps one purchase from changing the balance, the counts or the
    // open panel of the next.
    EconomyScene m;
    m.second_visit(3);
    m.prefs.set_int("total_coins", c.price - 1);
    m.open_menu();
    // The copy makes the comparisons below compare text; two const char pointers would be compared
    // by address.
    const std::string what = c.what;
    if (what == "weapon") {
      m.to_card2();
    } else if (what == "upgrade") {
      m.tap("Canvas/MainPanel/ArsenalButton");
      m.tap("Canvas/WeaponStorePanel/Card/Pages/Assault/Tile1");
      m.tap(kWeapons + "Cards/Card1/Unlocked/UpgradeButton");
    } else {
      m.tap("Canvas/MainPanel/StoreButton");
      // The air strikes are the one offer here that needs a tab. The store opens on the medical
      // kits, and the armour offer sits on the card itself, outside both pages.
      if (what == "air strikes") m.tap(kStore + "AirStrikeTab");
    }
    // The default of -1 tells a key that was never stored from one stored as 0, so a refused
    // purchase that wrote a 0 would still be noticed.
    const int before = m.prefs.get_int(c.key, -1);
    m.tap(c.button);
    EXPECT_EQ(m.coins(), c.price - 1);
    EXPECT_EQ(m.prefs.get_int(c.key, -1), before);
    ASSERT_TRUE(m.up("Canvas/CoinPanel"));
    EXPECT_EQ(m.label("Canvas/CoinPanel/Card/Coins/Value"), std::to_string(c.price - 1));
    m.tap("Canvas/CoinPanel/Card/OkButton");
    EXPECT_FALSE(m.up("Canvas/CoinPanel"));
    EXPECT_TRUE(m.up(c.opener));
    // With the coins it needs, the same button buys.
    m.prefs.set_int("total_coins", c.price);
    m.tap(c.button);
    // Holding exactly the price is enough: 300 coins buy the 300 weapon and leave 0.
    EXPECT_EQ(m.coins(), 0);
    // The cases store different things, a flag, a step or a count, so the shared check is that the
    // value moved.
    EXPECT_NE(m.prefs.get_int(c.key, -1), before);
    EXPECT_FALSE(m.up("Canvas/CoinPanel"));
  }
}

// The store goes back to whichever panel opened it.
TEST(EconomyScenes, TheStoreReturnsToEachOpener) {
  struct Case {
    const char* opener_name;
    std::string opener;
    std::string button;
  };
  const Case cases[] = {
      {"main panel", "Canvas/MainPanel", "Canvas/MainPanel/StoreButton"},
      {"weapon screen", "Canvas/WeaponSelection", kWeapons + "StoreButton"},
      {"arsenal", "Canvas/WeaponStorePanel", "Canvas/WeaponStorePanel/Card/AirStrikeButton"},
  };
  // Three openers at two frame times make six runs, at 60 and at 50 frames a second.
  for (const Case& c : cases)
    for (float dt : {1.0f / 60, 0.02f}) {
      SCOPED_TRACE(std::string(c.opener_name) + " at " + std::to_string(dt) + " s frames");
      EconomyScene m;
      m.dt = dt;
      m.second_visit(2);
      m.open_menu();
      // The arsenal is one tap from the main panel and the weapon screen one tap further, so the
      // two conditions build the route to the opener step by step.
      if (c.opener != "Canvas/MainPanel") m.tap("Canvas/MainPanel/ArsenalButton");
      if (c.opener == "Canvas/WeaponSelection") m.tap("Canvas/WeaponStorePanel/Card/Pages/Assault/Tile1");
      m.tap(c.button);
      ASSERT_TRUE(m.up("Canvas/StorePanel"));
      EXPECT_FALSE(m.up(c.opener)) << "the opener steps aside";
      // The arsenal's button asks for air strikes, so the store must open on that page; from the
      // other two openers it starts on the medical kits.
      const bool air = c.opener == "Canvas/WeaponStorePanel";
      EXPECT_EQ(m.up(kStore + "AirStrikePanel"), air);
      EXPECT_EQ(m.up(kStore + "MedicPanel"), !air);
      m.tap(kStore + "BackButton");
      EXPECT_FALSE(m.up("Canvas/StorePanel"));
      EXPECT_TRUE(m.up(c.opener));
      // Closing the store must leave the menu's clock running at normal speed, whichever panel it
      // returns to.
      EXPECT_EQ(m.world.time().time_scale, 1.0f);
    }
}

TEST(EconomyScenes, StorePurchaseAddsTheItemsAndShowsBothCounts) {
  EconomyScene m;
  m.second_visit(2);
  // With 100 coins and 3 kits, the offer of three for 60 must leave 40 coins and 6 kits, both in
  // the store of preferences and on the labels.
  m.prefs.set_int("total_coins", 100);
  m.prefs.set_int("medic_pack_count", 3);
  m.open_menu();
  m.tap("Canvas/MainPanel/StoreButton");
  EXPECT_EQ(m.label(kStore + "MedicPanel/Offer_medkit_3/BuyButton/Price"), "60");
  m.tap(kStore + "MedicPanel/Offer_medkit_3/BuyButton");
  EXPECT_EQ(m.coins(), 40);
  EXPECT_EQ(m.prefs.get_int("medic_pack_count"), 6);
  EXPECT_EQ(m.label(kStore + "Coins/Value"), "40");
  EXPECT_EQ(m.label(kStore + "MedicPanel/OwnedRow/Count"), "6");
  EXPECT_GE(m.plays_of("PurchaseButton"), 1);
}

TEST(EconomyScenes, LanguagePagesAndCyclerSwitchTheWholeMenu) {
  EconomyScene m;
  m.second_visit(2);
  m.open_menu();
  m.tap("Canvas/MainPanel/SettingsButton");
  const std::string row = "Canvas/SettingsPanel/Card/LanguageRow/";
  EXPECT_TRUE(m.up(row + "Entries/English"));
  m.tap(row + "Next");
  EXPECT_EQ(m.languages.current_language(), "Spanish");
  EXPECT_TRUE(m.up(row + "Entries/Spanish"));
  EXPECT_FALSE(m.up(row + "Entries/English"));
  EXPECT_EQ(m.label("Canvas/SettingsPanel/Card/Title"), "AJUSTES");
  m.tap(row + "Prev");
  // The first press goes back from Spanish to English, the second steps past the start of the
  // list.
  m.tap(row + "Prev");
  EXPECT_EQ(m.languages.current_language(), "Turkish") << "before the first comes the last";

  // The pages: page 1 holds the first six; the next page the rest.
  m.tap("Canvas/SettingsPanel/Card/LanguageButton");
  const std::string pages = "Canvas/LanguagePages/Card/";
  EXPECT_TRUE(m.up(pages + "Page1"));
  m.tap(pages + "Page1/French");
  EXPECT_EQ(m.languages.current_language(), "French");
  EXPECT_EQ(m.prefs.get_int("SelLang"), 3);
  m.tap(pages + "NextPage");
  EXPECT_FALSE(m.up(pages + "Page1"));
  m.tap(pages + "Page2/Russian");
  // SelLang holds the language's number in the list. With six to a page, 3 falls on page 1 and 7
  // on page 2, which is the page the reopened list has to show.
  EXPECT_EQ(m.prefs.get_int("SelLang"), 7);
  m.tap(pages + "NextPage");
  EXPECT_TRUE(m.up(pages + "Page1")) << "after the last page comes the first";
  m.tap(pages + "PrevPage");
  EXPECT_TRUE(m.up(pages + "Page2"));
  // Reopened, the list shows the page of the stored language.
  m.tap(pages + "BackButton");
  m.tap("Canvas/SettingsPanel/Card/LanguageButton");
  EXPECT_TRUE(m.up(pages + "Page2"));
  EXPECT_EQ(m.label(pages + "Title"), "ВЫБЕРИТЕ ЯЗЫК");
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

// The menu with the ads object as the boot scene leaves it, on a network
// whose rewarded video has loaded and plays to the end when shown.
struct RewardMenu : EconomyScene {
  platform::ScriptedAdNetwork network;
  platform::RecordingAnalytics analytics;
  // Member initialisers run before the constructor's body, so these two still catch the services
  // that were in place before it swaps them.
  platform::AdNetwork* saved_ads = platform::services().ads;
  platform::Analytics* saved_analytics = platform::services().analytics;
  OstrelAds* ostrel = nullptr;

  RewardMenu() {
    // The scripted services go in first, so the ad components added below come to life with them
    // already in place.
    platform::services().ads = &network;
    platform::services().analytics = &analytics;
    GameObject* ads = world.create_object("AdsObject");
    ads->set_tag("ads_obj");
    world.keep_alive(ads);
    ads->add_component<AdManager>();
    ostrel = ads->add_component<OstrelAds>();
    ads->add_component<Ads_Count_Analytics>();
    // Two sides have to agree that a video is there: the network, which will be asked to show it,
    // and OstrelAds, which hears of it through its loaded callback.
    network.set_ready(ostrel->RewardVideoString, true);
    ostrel->OnOstrelAdsAdLoaded(ostrel->RewardVideoString);
  }
  ~RewardMenu() {
    // The services are global while the network and the analytics die with this fixture, so
    // leaving the pointers would let the next test reach destroyed objects.
    platform::services().ads = saved_ads;
    platform::services().analytics = saved_analytics;
  }
  // A tap on the reward button, the video to its end, and the next one loaded
  // by the time the button looks again (every second).
  void watch(const std::string& button) {
    tap(button);
    network.pump();  // the show and its completion
    network.pump();  // the reload the completion asked for
    // A little longer than the button's one-second check, so it has looked at least once since the
    // reload.
    seconds(1.2f, dt);
  }
};

// Each reward button of the menu pays its kind, and the reward notice goes
// back to the panel the reward came from.
TEST(EconomyScenes, MenuRewardButtonsPayAndTheNoticeReturnsToTheirPanel) {
  {
    SCOPED_TRACE("free coins on the coin panel");
    RewardMenu m;
    m.second_visit(2);
    // With no coins the 60 for the kits falls short, and that refusal is this test's way to the
    // coin panel.
    m.prefs.set_int("total_coins", 0);
    m.open_menu();
    m.tap("Canvas/MainPanel/StoreButton");
    m.tap(kStore + "MedicPanel/Offer_medkit_3/BuyButton");
    ASSERT_TRUE(m.up("Canvas/CoinPanel"));
    m.watch("Canvas/CoinPanel/Card/FreeCoinsButton");
    EXPECT_EQ(m.coins(), 50);
    ASSERT_TRUE(m.up("Canvas/RewardPanel"));
    EXPECT_EQ(m.label("Canvas/RewardPanel/Card/Coins/Value"), "50");
    m.tap("Canvas/RewardPanel/Card/OkButton");
    EXPECT_FALSE(m.up("Canvas/RewardPanel"));
    EXPECT_TRUE(m.up("Canvas/CoinPanel"));
    EXPECT_FALSE(m.up("Canvas/MainPanel"));
    // The returns are nested: the notice gives way to the coin panel, and the coin panel to the
    // store that opened it.
    m.tap("Canvas/CoinPanel/Card/OkButton");
    EXPECT_TRUE(m.up("Canvas/StorePanel"));
  }
  {
    SCOPED_TRACE("one more level on the level selection");
    RewardMenu m;
    m.second_visit(2);
    m.open_menu();
    m.tap("Canvas/MainPanel/PlayButton");
    m.tap("Canvas/ChapterSelection/Chapter1/Chapter1Button");
    ASSERT_TRUE(m.up("Canvas/LevelSelection"));
    m.watch("Canvas/LevelSelection/UnlockLevelButton");
    // The visit began with 2, so one video opens exactly one more level.
    EXPECT_EQ(m.prefs.get_int("levels_unlocked"), 3);
    ASSERT_TRUE(m.up("Canvas/RewardPanel"));
    EXPECT_FALSE(m.up("Canvas/LevelSelection"));
    m.tap("Canvas/RewardPanel/Card/OkButton");
    EXPECT_TRUE(m.up("Canvas/LevelSelection"));
    EXPECT_FALSE(m.up("Canvas/MainPanel"));
  }
  {
    SCOPED_TRACE("a weapon over three videos on its card");
    RewardMenu m;
    m.second_visit(3);
    m.open_menu();
    m.tap("Canvas/MainPanel/ArsenalButton");
    m.tap("Canvas/WeaponStorePanel/Card/GunnerTab");
    m.tap("Canvas/WeaponStorePanel/Card/Pages/Gunner/Tile3");
    const std::string video = kWeapons + "Cards/Card3/Locked/VideoButton";
    ASSERT_TRUE(m.up(video + "/Count"));
    EXPECT_EQ(m.label(video + "/Count"), "0/3");
    m.watch(video);
    EXPECT_EQ(m.label(video + "/Count"), "1/3");
    m.watch(video);
    EXPECT_EQ(m.label(video + "/Count"), "2/3");
    // Two of three videos must not unlock anything; the third both unlocks the weapon and equips
    // it.
    EXPECT_EQ(m.prefs.get_int("weapons_unlocked_3"), 0);
    m.watch(video);
    EXPECT_EQ(m.prefs.get_int("weapons_unlocked_3"), 1);
    EXPECT_EQ(m.prefs.get_int("weapon_sel_1"), 3);
    // A weapon has its own notice, separate from the RewardPanel that announces coins and levels.
    ASSERT_TRUE(m.up("Canvas/WeaponRewardPanel"));
    EXPECT_FALSE(m.up("Canvas/WeaponSelection"));
    m.tap("Canvas/WeaponRewardPanel/Card/OkButton");
    EXPECT_TRUE(m.up(kWeapons + "Cards/Card3/Unlocked")) << "back on the new weapon, owned and equipped";
    EXPECT_TRUE(m.up(kWeapons + "Cards/Card3/Unlocked/Equipped"));
    EXPECT_EQ(m.prefs.get_int("3VideoAds"), 3);
    EXPECT_EQ(m.network.count("show", "Rewarded_Android"), 3);
  }
}

// The weapon screen's one-time offer shows on the visit that makes it, once.
TEST(EconomyScenes, TheTimeOfferShowsOnceAtLevelThree) {
  EconomyScene m;
  m.second_visit(3);
  m.open_menu();
  // The number has to be 3 by the time the weapon screen opens, since the offer is made there and
  // not when the menu loads.
  GameManager::level_no = 3;
  const std::string offer = kWeapons + "TimeOffer";
  m.tap("Canvas/MainPanel/ArsenalButton");
  m.tap("Canvas/WeaponStorePanel/Card/Pages/Assault/Tile1");
  ASSERT_TRUE(m.up(offer));
  // The offer is marked as made as soon as it shows, before its OK is pressed, and this mark is
  // what the second visit is tested against.
  EXPECT_EQ(m.prefs.get_int("timeOffer"), 1);
  m.tap(offer + "/OkButton");
  EXPECT_FALSE(m.up(offer));
  m.tap(kWeapons + "BackButton");
  m.tap("Canvas/MainPanel/ArsenalButton");
  m.tap("Canvas/WeaponStorePanel/Card/Pages/Assault/Tile1");
  EXPECT_TRUE(m.up("Canvas/WeaponSelection"));
  EXPECT_FALSE(m.up(offer)) << "made once";
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

}  // namespace
