/*
 * Runs the store page against a small catalogue, from opening through buying to leaving. The Store
 * fixture wires the page, its buttons and the coin panel; open() picks the page and activates the
 * store, and buy() sends the same kind of message a button would. Results are read from the
 * preferences, the visible panels, the sounds and the world's time scale. Prices in the
 * expectations are 60 for the medical kit of three, 80 for the air strike pack of two and 400 for
 * the armour. Later tests cover failed saves, the held game in a level, and the return to
 * whichever panel opened the store.
 */
#include <gtest/gtest.h>

#include "hud/load_requests.h"

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "hud/show_values.h"
#include "menu_fixture.h"
#include "menus/main_menu_1.h"
#include "menus/nec_selection.h"
#include "menus/purchase_meta.h"
#include "menus/store_selection.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

using test::LoadRequests;

// The store with its two pages, three buy buttons priced from the
// catalogue, the coin panel and a loading panel; `in_level` adds a squad
// tagged "Player", as the level scene has.
struct Store : test::MenuFixture {
  test::CatalogueScope catalogue{test::small_catalogue()};
  GameObject *store, *coin_panel, *loading, *medic_page, *air_page, *medic_tab, *air_tab, *back_to;
  GameObject *medkit_btn, *airstrike_btn, *armour_btn;
  store_selection* sel;
  nec_selection* nec;
  LoadRequests* loads;
  Text* coins_label;

  // The squad is created first because its "Player" tag is what makes the store treat the scene as
  // a level; without it the store belongs to the main menu. The panels are wired last, ahead of
  // the activation in open().
  explicit Store(bool in_level = false) {
    add_camera(world);
    if (in_level) object("Squad")->set_tag("Player");
    back_to = panel(world, "PausePanel");
    coin_panel = panel(world, "CoinPanel");
    coin_panel->set_tag("nec");
    nec = coin_panel->add_component<nec_selection>();
    loading = panel(world, "Loading");
    loads = loading->add_component<LoadRequests>();
    GameObject* label = object("Coins");
    coins_label = label->add_component<Text>();
    label->add_component<show_values>()->text = coins_label;
    store = panel(world, "Store");
    medic_page = object("MedicPage", store);
    air_page = object("AirPage", store);
    medic_tab = object("MedicTab", store);
    air_tab = object("AirTab", store);
    medkit_btn = button("medkit_3");
    airstrike_btn = button("airstrike_2");
    armour_btn = button("armour");
    sel = store->add_component<store_selection>();
    sel->nec_panel = coin_panel;
    sel->loading_panel = loading;
    sel->MedicPanel = medic_page;
    sel->AirStrikePanel = air_page;
    sel->MedicBtnActive = medic_tab;
    sel->AirStrikeActive = air_tab;
  }
  // The object's name doubles as the catalogue item, so world.find with the item name returns the
  // matching button.
  GameObject* button(const char* item) {
    GameObject* b = object(item, store);
    b->add_component<purchase_meta>()->item = item;
    return b;
  }
  // The page number has to be set before the activation, which reads it to choose between the two
  // pages.
  void open(int page = 0) {
    sel->active_panel_no = page;
    store->set_active(true);
    frames(1);
  }
  // The button travels as the argument, since the handler takes the item and its price from the
  // button's purchase_meta. A button other than the first two is treated as the armour.
  void buy(GameObject* b) {
    const char* method = b == medkit_btn ? "buy_medic_pack" : b == airstrike_btn ? "buy_air_strike_pack" : "buy_armour_pack";
    world.send_message(store, method, Value(b));
  }
};

TEST(Store, AMedicalKitPurchasePaysAndAddsTheButtonsItems) {
  Store s;
  s.prefs.set_int("total_coins", 100);
  s.prefs.set_int("medic_pack_count", 1);
  s.open();
  EXPECT_EQ(s.medkit_btn->get_component<purchase_meta>()->price, 60) << "from the catalogue";
  s.buy(s.medkit_btn);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 40);
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 4);
  // The component's own copies must follow the stored values: 100 - 60 = 40 coins and 1 + 3 = 4
  // kits.
  EXPECT_EQ(s.sel->total_coins, 40);
  EXPECT_EQ(s.sel->total_medi_pack, 4);
  EXPECT_EQ(s.coins_label->text, "40");
  EXPECT_EQ(s.last_sound(), "PurchaseButton");

  s.prefs.set_int("total_coins", 500);
  s.buy(s.airstrike_btn);
  s.buy(s.armour_btn);
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 2);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(s.prefs.get_int("armour_selected", -1), 0);
  EXPECT_EQ(s.prefs.get_int("armour_equipped"), 1);
  // 500 - 80 - 400 = 20, so both purchases were paid from the same balance.
  EXPECT_EQ(s.prefs.get_int("total_coins"), 20);
}

TEST(Store, ShortCoinsOnEveryKindOpenTheCoinPanelWhichReturnsToTheStore) {
  struct Case {
    const char* item;
    int coins;
  };
  // Each balance is one coin below the price: 60, 80 and 400.
  for (const Case& c : {Case{"medkit_3", 59}, Case{"airstrike_2", 79}, Case{"armour", 399}}) {
    Store s;
    s.prefs.set_int("total_coins", c.coins);
    s.open();
    // Counted after opening, so keys that the opening itself writes do not disturb the comparison.
    const auto before = s.prefs.entries().size();
    s.buy(s.world.find(c.item));
    SCOPED_TRACE(c.item);
    EXPECT_EQ(s.prefs.get_int("total_coins"), c.coins);
    EXPECT_EQ(s.prefs.entries().size(), before) << "no key written";
    EXPECT_TRUE(s.coin_panel->active_self());
    EXPECT_EQ(s.nec->prev_panel.get(), s.store);
    EXPECT_EQ(s.last_sound(), "Click");
    s.nec->ok_pressed();
    EXPECT_FALSE(s.coin_panel->active_self());
    EXPECT_TRUE(s.store->active_self());
  }
}

// Coins and items credited while the store is open (a video reward) are
// not overwritten by the store's earlier copy.
TEST(Store, PurchasesReadTheStoredBalanceAndCountNow) {
  Store s;
  s.prefs.set_int("total_coins", 50);
  s.prefs.set_int("medic_pack_count", 2);
  s.open();
  // With the copy taken at opening, 50 coins would not cover the 60 for the kit. With the stored
  // values, 1000 - 60 = 940 coins remain and 7 + 3 = 10 kits are held.
  s.prefs.set_int("total_coins", 1000);
  s.prefs.set_int("medic_pack_count", 7);
  s.buy(s.medkit_btn);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 940);
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 10);
  s.buy(s.armour_btn);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 540) << "the armour too compares with the stored balance";
}

// A batch that cannot be saved (or a kill before it commits) keeps neither
// the payment nor the item.
TEST(Store, AFailedPurchaseBatchLeavesCoinsAndItemsUnchanged) {
  // Declared before the fixture so that it is destroyed after it; the services point at this store
  // while the purchases run.
  test::FailingBatches store;
  Store s;
  services().prefs = &store;
  store.set_int("total_coins", 1000);
  store.set_int("medic_pack_count", 3);
  store.set_int("air_strike_count", 2);
  s.open();
  store.fail = true;
  for (GameObject* b : {s.medkit_btn, s.airstrike_btn, s.armour_btn}) s.buy(b);
  // Each press makes one batch attempt. As none of them takes any coins, 1000 is enough for all
  // three, and the failures come from saving rather than from a short balance.
  EXPECT_EQ(store.batches, 3);
  EXPECT_EQ(store.get_int("total_coins"), 1000);
  EXPECT_EQ(store.get_int("medic_pack_count"), 3);
  EXPECT_EQ(store.get_int("air_strike_count"), 2);
  EXPECT_FALSE(store.has_key("armour_equipped"));
  // The purchase sound belongs to a saved purchase, so it must stay silent when the batch fails.
  EXPECT_EQ(s.count("PurchaseButton"), 0);
  store.fail = false;
  s.buy(s.medkit_btn);
  EXPECT_EQ(store.get_int("total_coins"), 940);
  EXPECT_EQ(store.get_int("medic_pack_count"), 6);
  // The services hold a bare pointer, so it is turned back to the fixture's preferences before the
  // failing store goes out of scope.
  services().prefs = &s.prefs;
}

TEST(Store, TheOpenerPicksThePage) {
  // Page 0 is the medical page and 1 the air strike page; 5 shows that another number also falls
  // to the air strike page.
  for (int page : {0, 1, 5}) {
    Store s;
    s.open(page);
    const bool medic = page == 0;
    EXPECT_EQ(s.medic_page->active_self(), medic) << page;
    EXPECT_EQ(s.medic_tab->active_self(), medic) << page;
    EXPECT_EQ(s.air_page->active_self(), !medic) << page;
    EXPECT_EQ(s.air_tab->active_self(), !medic) << page;
  }
  Store s;
  s.open(1);
  s.sel->ChangePanel(0);
  EXPECT_TRUE(s.medic_page->active_self());
  EXPECT_EQ(s.last_sound(), "Click");
}

TEST(Store, InTheLevelItHoldsTheGameAndClosingGivesBackTheScaleItFound) {
  struct Case {
    float scale_at_open;
    const char* how;
  };
  for (const Case& c : {Case{1, "running"}, Case{0, "paused or ended"}}) {
    Store s(true);
    s.world.set_time_scale(c.scale_at_open);
    s.sel->set_prev_panel(s.back_to);
    // Hidden beforehand, so that finding it active at the end proves back_pressed showed it.
    s.back_to->set_active(false);
    s.open();
    EXPECT_TRUE(s.sel->is_game_play);
    EXPECT_EQ(s.world.time().time_scale, 0) << c.how;
    // Short coins: the coin panel over the store holds the game too.
    s.buy(s.armour_btn);
    EXPECT_TRUE(s.log_has("Enter 1"));
    s.nec->ok_pressed();
    EXPECT_EQ(s.world.time().time_scale, 0) << c.how << ": the store is still open";
    s.sel->back_pressed();
    // The scale found at opening comes back, not a fixed 1: a game that was already stopped at 0
    // stays stopped.
    EXPECT_EQ(s.world.time().time_scale, c.scale_at_open) << c.how;
    EXPECT_TRUE(s.back_to->active_self()) << c.how << ": back to the panel that opened the store";
  }
}

TEST(Store, LeavingTheLevelFromTheStoreKeepsTheScaleTheWayOutSet) {
  Store s(true);
  s.world.set_time_scale(0);  // paused
  s.open();
  // The store found 0 when it opened. Closing must not write that 0 back over a scale changed in
  // the meantime, or the next scene would begin frozen.
  s.world.set_time_scale(1);  // the way out of a stopped level
  s.store->set_active(false);
  EXPECT_EQ(s.world.time().time_scale, 1);
}

// Three ways out are tried: outside a level a load of level 1 is requested, after the end of a
// game the loaded level is requested again, and during play the store just gives way to the panel
// under it.
TEST(Store, PlayLeavesTowardsTheLevelTheReplayOrThePanelUnder) {
  {
    Store s;
    s.open();
    s.sel->play_btn_pressed();
    EXPECT_EQ(s.loads->requests, std::vector<std::string>{"start_loading 1"});
    EXPECT_FALSE(s.store->active_self());
  }
  {
    Store s(true);
    auto* manager = s.object("GameManager")->add_component<GameManager>();
    s.open();
    // Set after the opening, so play_btn_pressed has to look at the flag when it is pressed.
    manager->game_end_called = true;
    s.sel->play_btn_pressed();
    EXPECT_EQ(s.loads->requests, std::vector<std::string>{"start_loading_loaded"});
    EXPECT_TRUE(s.loading->active_self());
  }
  {
    Store s(true);
    s.open();
    s.sel->set_prev_panel(s.back_to);
    s.sel->play_btn_pressed();
    EXPECT_TRUE(s.loads->requests.empty());
    EXPECT_TRUE(s.back_to->active_self());
    EXPECT_FALSE(s.store->active_self());
  }
}

// The menu opens the store and the coin panel from several panels; each
// comes back to the one it was opened from.
TEST(Store, TheMenusOpenersGetTheirPanelBack) {
  const char* openers[] = {"MainPanel", "Settings", "LevelSelection", "WeaponSelection", "WeaponUpgrade"};
  for (const char* opener : openers) {
    for (bool coin_panel : {false, true}) {
      Store s;
      s.prefs.set_int("language_selected", 1);
      GameObject* from[5];
      for (int i = 0; i < 5; ++i) from[i] = test::MenuFixture::panel(s.world, openers[i]);
      auto* menu = s.object("GameManager")->add_component<main_menu_1>();
      menu->main_menu_panel = from[0];
      menu->setting_menu_panel = from[1];
      menu->level_selection_panel = from[2];
      menu->Weapon_Selection = from[3];
      menu->Weapon_Upgrade_panel = from[4];
      menu->store_panel = s.store;
      menu->nec_panel = s.coin_panel;
      s.frames(1);
      GameObject* shown = nullptr;
      // Exactly one opener is left visible, and its visibility is the only hint: neither nec_open
      // nor store_open is told which panel it was called from. This runs after the frame, so it
      // overrides whatever the menu showed at its start.
      for (GameObject* p : from) {
        p->set_active(p->name() == opener);
        if (p->name() == opener) shown = p;
      }
      SCOPED_TRACE(std::string(opener) + (coin_panel ? " -> coin panel" : " -> store"));
      if (coin_panel) {
        menu->nec_open();
        EXPECT_FALSE(shown->active_self());
        s.nec->ok_pressed();
        EXPECT_FALSE(s.coin_panel->active_self());
      } else {
        // The argument is the page, not the opener; 1 asks for the air strike page.
        menu->store_open(1);
        EXPECT_TRUE(s.air_page->active_self());
        EXPECT_FALSE(shown->active_self());
        s.sel->back_pressed();
        EXPECT_FALSE(s.store->active_self());
      }
      EXPECT_TRUE(shown->active_self());
    }
  }
}

}  // namespace
