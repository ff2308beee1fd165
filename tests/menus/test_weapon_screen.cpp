/*
 * Exercises the weapon screen, the upgrade rows and the tabs of the combined store. WeaponScreen
 * builds eight cards, each with locked, unlocked, equip and equipped parts, and the tests browse,
 * buy and equip through weapon_selection and the card's own buttons. UpgradeRow sets up a single
 * row with prices, bar, tiers and effect, and follows one stored step number through all of them.
 * In both, wiring comes first and open() then activates the object and runs a frame. The outcome
 * is read from stored keys, visible objects, labels and sounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "hud/show_values.h"
#include "menu_fixture.h"
#include "menus/equip_weapon_buttons.h"
#include "menus/guns.h"
#include "menus/inventory.h"
#include "menus/nec_selection.h"
#include "menus/weapon_selection.h"
#include "menus/weapon_store_combined.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui_text/localized_text.h"

using namespace platform;

namespace {

// Plain pointers for the expectations; the objects belong to the fixture's world, so a Card must
// not be used after the fixture is gone.
struct Card {
  GameObject* obj;
  guns* gun;
  GameObject *locked, *unlocked, *equip, *equipped;
};

// The weapon screen with cards 0-7, the menu panels it moves between, the
// coin panel and a coin label.
struct WeaponScreen : test::MenuFixture {
  test::CatalogueScope catalogue{test::small_catalogue()};
  GameObject *screen, *menu, *level_sel, *upgrade, *coin_panel;
  weapon_selection* sel = nullptr;
  nec_selection* nec = nullptr;
  Text* coins = nullptr;
  std::vector<Card> cards;

  WeaponScreen() {
    add_camera(world);
    GameObject* canvas = object("Canvas");
    menu = panel(world, "MainMenu", canvas);
    level_sel = panel(world, "LevelSelection", canvas);
    upgrade = panel(world, "Upgrade", canvas);
    coin_panel = panel(world, "CoinPanel", canvas);
    nec = coin_panel->add_component<nec_selection>();
    GameObject* label = object("Coins", canvas);
    coins = label->add_component<Text>();
    label->add_component<show_values>()->text = coins;
    screen = panel(world, "WeaponScreen", canvas);
    // Card 0 fills the slot at index 0, so that a weapon's number is also its index in the list.
    // Browsing runs from 1 to 7.
    for (int k = 0; k <= 7; ++k) {
      GameObject* c = panel(world, ("Card" + std::to_string(k)).c_str(), screen);
      Card card{c, c->add_component<guns>(), object("Locked", c), object("Unlocked", c), object("Equip", c),
                object("Equipped", c)};
      card.gun->this_weapon_no = k;
      card.gun->locked_obj = card.locked;
      card.gun->unlocked_obj = card.unlocked;
      auto* buttons = c->add_component<equip_weapon_buttons>();
      buttons->equip_btn_obj = card.equip;
      buttons->equiped_btn_obj = card.equipped;
      cards.push_back(card);
    }
    sel = screen->add_component<weapon_selection>();
    // The order matters: guns[k] has to be the card of weapon k. Eight entries make a
    // total_weapons of 7.
    for (const Card& c : cards) sel->guns.push_back(c.obj);
    sel->main_menu = menu;
    sel->level_Selection_Panel = level_sel;
    sel->upgrade_panel = upgrade;
    sel->not_enough_coinobj = coin_panel;
  }
  void open() {
    screen->set_active(true);
    frames(1);
  }
  // Lists every visible card, so a comparison with one number also proves that the other cards are
  // hidden.
  std::vector<int> shown_cards() const {
    std::vector<int> out;
    for (int k = 0; k <= 7; ++k)
      if (cards[k].obj->active_self()) out.push_back(k);
    return out;
  }
  int equipped() { return prefs.get_int("weapon_sel_1"); }
};

TEST(WeaponScreen, FreshInstallOwnsWeapons147AndShowsTheEquippedCard) {
  WeaponScreen s;
  s.open();
  EXPECT_EQ(s.sel->total_weapons, 7);
  EXPECT_EQ(s.shown_cards(), std::vector<int>{1});
  EXPECT_EQ(s.sel->current_weapon, 1);
  EXPECT_EQ(s.equipped(), 1);
  // A card is brought up and given a frame before its parts are read. Only 1, 4 and 7 are owned,
  // and only 1 is equipped, so cards 4 and 7 are unlocked yet still offer the equip button.
  for (int k = 1; k <= 7; ++k) {
    const bool owned = k == 1 || k == 4 || k == 7;
    s.sel->next_weapon_btn_click(k);
    s.frames(1);
    EXPECT_EQ(s.prefs.get_int("weapons_unlocked_" + std::to_string(k)), owned ? 1 : 0) << k;
    EXPECT_EQ(s.cards[k].unlocked->active_self(), owned) << k;
    EXPECT_EQ(s.cards[k].locked->active_self(), !owned) << k;
    EXPECT_EQ(s.cards[k].equipped->active_self(), k == 1) << k;
    EXPECT_EQ(s.cards[k].equip->active_self(), k != 1) << k;
  }
  // The default of -1 makes sure that the 0 was really written.
  EXPECT_EQ(s.prefs.get_int("timeOffer", -1), 0);
}

TEST(WeaponScreen, BrowsingWrapsBothWaysAndAnArgumentPicksTheCard) {
  WeaponScreen s;
  s.open();
  // Going back from 1 leads to 7, not to card 0, and going forward from 7 leads to 1.
  s.sel->prev_weapon_btn_click();
  EXPECT_EQ(s.shown_cards(), std::vector<int>{7});
  s.sel->next_weapon_btn_click();
  EXPECT_EQ(s.shown_cards(), std::vector<int>{1});
  // The bound name takes an optional card number.
  s.world.send_message(s.screen, "next_weapon_btn_click", Value(5));
  EXPECT_EQ(s.shown_cards(), std::vector<int>{5});
  // 9 is past the last weapon, so it ends at 1, as a step beyond 7 would.
  s.world.send_message(s.screen, "next_weapon_btn_click", Value(9));
  EXPECT_EQ(s.shown_cards(), std::vector<int>{1});
  s.world.send_message(s.screen, "next_weapon_btn_click");
  EXPECT_EQ(s.shown_cards(), std::vector<int>{2});
  // Five moves, five sounds: one back, two forward without an argument, and two with a card
  // number.
  EXPECT_EQ(s.count("play_back_sound"), 5);
}

TEST(WeaponScreen, BuyingPaysTheCataloguePriceEquipsAndRedrawsTheBalance) {
  struct Case {
    int coins;
    const char* label;  // what the card's price label happens to read
    bool bought;
  };
  // The price is 500 whatever the label says. Exactly 500 coins are enough and 499 are not;
  // unreadable labels do not stop a purchase, and a label of "0" does not make the weapon free for
  // someone with 400.
  const Case cases[] = {{600, "500", true}, {500, "500", true}, {499, "500", false},
                        {600, "5 00 coins", true}, {600, "cinq cents", true}, {400, "0", false}};
  for (const Case& c : cases) {
    WeaponScreen s;
    s.prefs.set_int("total_coins", c.coins);
    s.open();
    // The purchase applies to the card on screen, so weapon 2 has to be selected first.
    s.sel->next_weapon_btn_click(2);
    GameObject* price = s.object("Price");
    price->add_component<Text>()->text = c.label;
    s.world.send_message(s.screen, "buy_weapon", Value(price));
    s.frames(1);
    SCOPED_TRACE(std::to_string(c.coins) + " coins, label " + c.label);
    EXPECT_EQ(s.prefs.get_int("weapons_unlocked_2"), c.bought ? 1 : 0);
    EXPECT_EQ(s.prefs.get_int("total_coins"), c.bought ? c.coins - 500 : c.coins);
    // A purchase also equips: both weapon keys move to 2. A refused one leaves them at the
    // starting weapon.
    EXPECT_EQ(s.equipped(), c.bought ? 2 : 1);
    EXPECT_EQ(s.prefs.get_int("MyWeapon"), c.bought ? 2 : 1);
    EXPECT_EQ(s.coins->text, std::to_string(s.prefs.get_int("total_coins")));
    EXPECT_EQ(s.coin_panel->active_self(), !c.bought);
    if (c.bought) {
      EXPECT_EQ(s.shown_cards(), std::vector<int>{2});
      EXPECT_TRUE(s.cards[2].unlocked->active_self());
      EXPECT_TRUE(s.cards[2].equipped->active_self());
      EXPECT_EQ(s.last_sound(), "play_buy_sound");
    } else {
      EXPECT_EQ(s.nec->prev_panel.get(), s.screen) << "the coin panel's OK comes back here";
      EXPECT_EQ(s.last_sound(), "play_back_sound");
    }
  }
}

// A reward credited while the screen is up is not lost by the purchase.
TEST(WeaponScreen, BuyingReadsTheBalanceAtTheMomentOfThePurchase) {
  WeaponScreen s;
  s.prefs.set_int("total_coins", 300);
  s.open();
  // The 300 coins present at opening would not pay for the weapon. Reading the balance again gives
  // 800 - 500 = 300.
  s.prefs.set_int("total_coins", 800);
  s.sel->next_weapon_btn_click(2);
  // A null label is accepted, because the price is taken from the catalogue.
  s.sel->buy_weapon(nullptr);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 300);
  EXPECT_EQ(s.prefs.get_int("weapons_unlocked_2"), 1);
}

TEST(WeaponScreen, AnOwnedWeaponIsNotPaidForTwiceAndAnUnpricedOneIsNotSold) {
  WeaponScreen s;
  s.prefs.set_int("total_coins", 5000);
  s.open();
  // Weapon 4 is owned from the start, so buying it only equips it and costs nothing.
  s.sel->next_weapon_btn_click(4);
  s.sel->buy_weapon(nullptr);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 5000);
  EXPECT_EQ(s.equipped(), 4);

  EconomyCatalogue without_3 = test::small_catalogue();
  // The weapons are listed from number 1, so the entry at index 2 is weapon 3.
  without_3.weapons.erase(without_3.weapons.begin() + 2);
  // Replaces the catalogue while the screen is already open, so the purchase must look the price
  // up when it is made.
  test::CatalogueScope scope(without_3);
  s.sel->next_weapon_btn_click(3);
  s.sel->buy_weapon(nullptr);
  EXPECT_EQ(s.prefs.get_int("weapons_unlocked_3"), 0);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 5000);
  EXPECT_TRUE(s.log_has("weapon 3 has no price"));
}

TEST(WeaponScreen, OnlyOwnedWeaponsAreEquipped) {
  WeaponScreen s;
  // These stored upgrade steps are expected in game_data once weapon 4 is equipped. No zoom step
  // is stored, so that one has to come out as 0.
  s.prefs.set_int("weapon_4_damage", 3);
  s.prefs.set_int("weapon_4_clipsize", 2);
  s.open();
  // A locked card on screen and play pressed: the owned weapon stays.
  s.sel->next_weapon_btn_click(2);
  s.sel->next_pressed();
  EXPECT_EQ(s.equipped(), 1);
  EXPECT_TRUE(s.level_sel->active_self());
  EXPECT_FALSE(s.screen->active_self());

  // next_pressed left the level selection showing; it is hidden by hand before the weapon screen
  // is opened again.
  s.level_sel->set_active(false);
  s.open();
  s.sel->next_weapon_btn_click(4);
  s.frames(1);
  auto* buttons = s.cards[4].obj->get_component<equip_weapon_buttons>();
  buttons->btn_equip();
  EXPECT_EQ(s.equipped(), 4);
  EXPECT_EQ(game_data::Instance()->ist_damage, 3);
  EXPECT_EQ(game_data::Instance()->ist_clip_size, 2);
  EXPECT_EQ(game_data::Instance()->zoom, 0);
  EXPECT_TRUE(s.cards[4].equipped->active_self());
  EXPECT_FALSE(s.cards[4].equip->active_self());
  EXPECT_EQ(s.last_sound(), "Click");

  // The equip button of a locked card equips nothing either.
  s.sel->next_weapon_btn_click(5);
  s.frames(1);
  s.cards[5].obj->get_component<equip_weapon_buttons>()->btn_equip();
  EXPECT_EQ(s.equipped(), 4);
}

TEST(WeaponScreen, GravityIsTheScreensWhileUpAndTimeOfferIsSetOnceAtLevel3) {
  WeaponScreen s;
  auto& physics = s.world.system<PhysicsSystem>();
  // Taken before the opening, since the screen replaces gravity while it is up and has to give
  // this value back when it closes.
  const Vec3 before = physics.gravity();
  // Set before the opening, which is when the offer key is written: 1 at level 3, while the fresh
  // install test finds 0.
  GameManager::level_no = 3;
  s.open();
  EXPECT_FLOAT_EQ(physics.gravity().y, -15);
  EXPECT_EQ(s.prefs.get_int("timeOffer"), 1);
  s.sel->back_pressed();
  EXPECT_FLOAT_EQ(physics.gravity().y, before.y);
  EXPECT_TRUE(s.menu->active_self());
  // Only the weapon number and the panel are checked: the number is left in GameManager for the
  // upgrade panel, which is then shown.
  s.sel->upgrade_weapon(5);
  EXPECT_EQ(GameManager::weapon_upgrade_no, 5);
  EXPECT_TRUE(s.upgrade->active_self());
}

// --- upgrade rows ---

struct UpgradeRow : test::MenuFixture {
  // An empty catalogue makes the row fall back on its own upgrade_prices; a test that wants
  // catalogue prices installs another scope.
  test::CatalogueScope catalogue{EconomyCatalogue{}};
  GameObject *row_obj, *price_box, *button, *coin_panel, *effect;
  inventory* row = nullptr;
  Text *percent, *price;
  Image* bar;
  nec_selection* nec;
  std::vector<GameObject*> tiers;

  explicit UpgradeRow(const char* stat = "damage") {
    add_camera(world);
    coin_panel = panel(world, "CoinPanel");
    nec = coin_panel->add_component<nec_selection>();
    effect = panel(world, "Effect");
    // The order is fixed: the row picks the effect's child by position, 0 for clip size, 1 for
    // damage and 2 for other stats.
    for (const char* kind : {"Clip", "Damage", "Other"}) object(kind, effect);
    row_obj = panel(world, "Row");
    GameObject* tier_parent = object("Tiers", row_obj);
    tier_parent->add_component<Animator>();
    for (int i = 0; i < 3; ++i) tiers.push_back(object(("Tier" + std::to_string(i)).c_str(), tier_parent));
    percent = object("Percent", row_obj)->add_component<Text>();
    price_box = object("PriceBox", row_obj);
    price = object("Price", price_box)->add_component<Text>();
    button = object("Upgrade", row_obj);
    bar = object("Bar", row_obj)->add_component<Image>();
    row = row_obj->add_component<inventory>();
    row->inventory_name = stat;
    row->weapon_number = 2;
    // Indexed by the step being bought. A row begins at step 1, so the first two entries are never
    // charged; step 2 costs 100 and step 3 costs 200.
    row->upgrade_prices = {0, 0, 100, 200};
    row->TextForPercent = percent;
    row->upgrade_price_text = price;
    row->upgrade_btn = button;
    row->not_enough_coinobj = coin_panel;
    row->bar_image = bar;
    for (GameObject* t : tiers) row->MyUpgradeObjs.push_back(t);
    row->UpgradePartical = effect;
  }
  void open() {
    row_obj->set_active(true);
    frames(1);
  }
  // Returns the lowest visible tier, or -1 when none is shown; it does not notice a second visible
  // tier above it.
  int shown_tier() const {
    for (int i = 0; i < 3; ++i)
      if (tiers[i]->active_self()) return i;
    return -1;
  }
};

TEST(UpgradeRow, StepsFillTheBarSetTheTierAndEndUpgraded) {
  UpgradeRow s;
  s.prefs.set_int("total_coins", 1000);
  s.open();
  EXPECT_EQ(s.row->weapon_name, "weapon_2_damage");
  struct Step {
    int key;
    float fill;
    const char* percent;
    int tier;
    const char* price;
  };
  // Every step adds a fifth to the bar: step 2 gives 0.4 and "40". The tier is the step minus one,
  // and the price is that of the following step, until none is left.
  const Step steps[] = {{1, 0.2f, "20", 0, "100"}, {2, 0.4f, "40", 1, "200"}, {3, 0.6f, "60", 2, "UPGRADED"}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    // The first entry describes the row as it opens, with step 1 already stored, so nothing is
    // bought for it.
    if (i > 0) s.row->upgrade_pressed();
    SCOPED_TRACE("step " + std::to_string(st.key));
    EXPECT_EQ(s.prefs.get_int("weapon_2_damage"), st.key);
    EXPECT_FLOAT_EQ(s.bar->fill_amount(), st.fill);
    EXPECT_EQ(s.percent->text, st.percent);
    EXPECT_EQ(s.shown_tier(), st.tier);
    EXPECT_EQ(s.prefs.get_int("weapon_2_damagescope"), st.tier);
    EXPECT_EQ(s.price->text, st.price);
  }
  // Two purchases were paid: 1000 - 100 - 200 = 700.
  EXPECT_EQ(s.prefs.get_int("total_coins"), 700);
  EXPECT_FALSE(s.button->active_self());
  EXPECT_FALSE(s.price_box->active_self());
  EXPECT_NE(s.price->game_object().get_component<LocalizedText>(), nullptr);
  EXPECT_EQ(s.count("PurchaseButton"), 2);
  EXPECT_TRUE(s.log_has("  -----------    1.5"));
  s.row->upgrade_pressed();  // fully upgraded: nothing more to buy
  EXPECT_EQ(s.prefs.get_int("total_coins"), 700);
  EXPECT_EQ(s.prefs.get_int("weapon_2_damage"), 3);
}

TEST(UpgradeRow, ShortCoinsOpenTheCoinPanelPointingBackAtTheRow) {
  UpgradeRow s;
  // One coin below the 100 that step 2 costs.
  s.prefs.set_int("total_coins", 99);
  s.open();
  s.row->upgrade_pressed();
  EXPECT_EQ(s.prefs.get_int("weapon_2_damage"), 1);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 99);
  EXPECT_TRUE(s.coin_panel->active_self());
  // The row names itself as the panel to return to, so OK on the coin panel leads back to it.
  EXPECT_EQ(s.nec->prev_panel.get(), s.row_obj);
  EXPECT_EQ(s.last_sound(), "Click");
  s.nec->ok_pressed();
  EXPECT_FALSE(s.coin_panel->active_self());
  EXPECT_TRUE(s.row_obj->active_self());
}

// The label is for the eye: whatever it reads, the row's own price is paid.
TEST(UpgradeRow, ThePriceComesFromTheRowNotFromItsLabel) {
  UpgradeRow s;
  s.prefs.set_int("total_coins", 150);
  s.open();
  // Text that is not a plain number would break a price read from the label; the row still takes
  // its own 100, leaving 150 - 100 = 50.
  s.price->text = "PRECIO: 100";
  s.row->upgrade_pressed();
  EXPECT_EQ(s.prefs.get_int("weapon_2_damage"), 2);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 50);
}

TEST(UpgradeRow, TheCatalogueGivesTheStepsAndPricesAndAMissingPriceSellsNothing) {
  UpgradeRow s;
  EconomyCatalogue c;
  // The price list is again indexed by the step being bought, so the label opens at 10 for step 2,
  // not at the 100 of the row's own list, and the last step becomes 4.
  c.upgrades.push_back({2, "damage", 1, 4, {0, 0, 10, 20, 30}});
  // In place before the row opens, because the last step and the first price are already expected
  // right after the opening.
  test::CatalogueScope scope(c);
  s.prefs.set_int("total_coins", 100);
  s.open();
  EXPECT_EQ(s.row->final_value, 4);
  EXPECT_EQ(s.price->text, "10");

  // This second fixture brings its own empty catalogue, so its row uses the shortened list below
  // and not the prices above.
  UpgradeRow short_list;
  short_list.row->upgrade_prices = {0, 0};  // nothing for step 2
  short_list.prefs.set_int("total_coins", 100);
  short_list.open();
  short_list.row->upgrade_pressed();
  EXPECT_EQ(short_list.prefs.get_int("weapon_2_damage"), 1);
  EXPECT_EQ(short_list.prefs.get_int("total_coins"), 100);
  EXPECT_TRUE(short_list.log_has("no price for step 2"));
}

TEST(UpgradeRow, TheEffectStaysUntilOneRealSecondAfterTheLastUpgrade) {
  struct Case {
    const char* stat;
    int child;
  };
  // "zoom" stands for any stat other than clip size and damage, which have children of their own.
  for (const Case& c : {Case{"clipsize", 0}, Case{"damage", 1}, Case{"zoom", 2}}) {
    UpgradeRow s(c.stat);
    s.prefs.set_int("total_coins", 1000);
    s.open();
    s.world.set_time_scale(0);  // real time: the stopped game does not hold it
    s.row->upgrade_pressed();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.effect->children()[i]->active_self(), i == c.child) << c.stat;
    s.seconds(0.5f);
    s.row->upgrade_pressed();
    // The presses come at 0 and 0.5 s. At 1.4 s the effect must still be there, although a timer
    // from the first press would have ended at 1 s; at 1.6 s the second one, due at 1.5 s, has
    // hidden it.
    s.seconds(0.9f);
    EXPECT_TRUE(s.effect->active_self()) << c.stat << ": 1 s after the second press, not the first";
    s.seconds(0.2f);
    EXPECT_FALSE(s.effect->active_self()) << c.stat;
  }
}

// --- the combined store's tabs ---

TEST(WeaponStoreTabs, TheArsenalOpensOnAssaultAndATabShowsOnlyItsPage) {
  test::MenuFixture s;
  s.add_camera(s.world);
  GameObject* panel = test::MenuFixture::panel(s.world, "WeaponStore");
  GameObject* menu = test::MenuFixture::panel(s.world, "Menu");
  auto* tabs = panel->add_component<WeaponStoreCombined>();
  std::vector<GameObject*> pages, highlights;
  for (const char* name : {"Assault", "Sniper", "Gunner"}) {
    GameObject* button = s.object(name, panel);
    // The highlight is a child of its tab button, and buttons and pages are pushed in the same
    // order, so one index stands for a tab, its highlight and its page.
    highlights.push_back(s.object("Selected", button));
    tabs->AllButtons.push_back(button);
    pages.push_back(s.object((std::string(name) + "Page").c_str(), panel));
    tabs->Weapons.push_back(pages.back());
  }
  tabs->AssaultButton = tabs->AllButtons[0];
  tabs->SniperButton = tabs->AllButtons[1];
  tabs->GunnerButton = tabs->AllButtons[2];
  tabs->Assault = pages[0];
  tabs->Sniper = pages[1];
  tabs->Gunner = pages[2];
  tabs->MainMenuPanel = menu;
  // Returns all visible positions, so a result of one index also shows that the other tabs are
  // off.
  auto shown = [&](const std::vector<GameObject*>& v) {
    std::vector<int> out;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i]->active_self()) out.push_back(static_cast<int>(i));
    return out;
  };
  // A different tab is preset on purpose: opening the panel must override it and start at index 0.
  tabs->SelectedPanel = 1;
  panel->set_active(true);
  EXPECT_EQ(shown(pages), std::vector<int>{0});
  EXPECT_EQ(shown(highlights), std::vector<int>{0});
  // Taken after the opening so that only the tab press is measured; that single press is expected
  // to add two clicks.
  const int before = s.clicks();
  tabs->GunnerPressed();
  EXPECT_EQ(shown(pages), std::vector<int>{2});
  EXPECT_EQ(shown(highlights), std::vector<int>{2});
  EXPECT_EQ(s.clicks(), before + 2);
  tabs->BackPressed();
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(menu->active_self());
}

}  // namespace
