/*
 * Runs the weapon screen around two numbers: current_weapon, the card being browsed, and the
 * equipped weapon held by game_data. Opening the screen goes from the equipped weapon to the card,
 * through activate_weapon; set_game_data_values goes the other way and equips the card if its
 * weapon is owned. Browsing alone changes only the card. A purchase stores the unlock together
 * with the payment, equips the weapon and rebuilds the screen from it. Physics gravity is replaced
 * while the screen is open and must be given back on closing.
 */
#include "menus/weapon_selection.h"

#include <string>

#include "ads/links.h"
#include "menus/economy_catalogue.h"
#include "menus/guns.h"
#include "menus/menu_sound.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "state/by_name.h"
#include "state/game_data.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/purchase.h"

using platform::GameObject;

namespace {
// In force only between on_enable and on_disable of the screen.
constexpr platform::Vec3 kScreenGravity{0, -15, 0};

// Weapon 2 with "zoom" reads "weapon_2_zoom"; a step that was never stored counts as 0.
int stat_step(int weapon, const char* stat) {
  return prefs().get_int("weapon_" + std::to_string(weapon) + "_" + stat, 0);
}
}  // namespace

void weapon_selection::awake() {
  // Replaces the scene's number with the highest index: four elements give 3, as element 0 is not
  // part of the browsing.
  total_weapons = static_cast<int>(guns.size()) - 1;
  if (GameObject* ads = world().find_with_tag("ads_obj")) ads_obj = ads;
  if (!prefs().has_key("timeOffer")) prefs().set_int("timeOffer", 0);
}

void weapon_selection::on_enable() {
  auto& physics = world().system<platform::PhysicsSystem>();
  // Saved before it is replaced; the other order would make on_disable restore the screen's own
  // gravity to the level.
  orignal_gravity = physics.gravity();
  physics.set_gravity(kScreenGravity);
  show_total_coins();
  // Sets current_weapon, which set_game_data_values reads next, so the two calls cannot change
  // places.
  activate_weapon();
  set_game_data_values();
  // Worked out before the store is written, so this visit still shows the offer while the next one
  // finds 1 and hides it.
  const bool offer = GameManager::level_no == 3 && prefs().get_int("timeOffer", 0) == 0;
  if (offer) prefs().set_int("timeOffer", 1);
  if (platform::GameObject* o = time_offer.get()) o->set_active(offer);
}

void weapon_selection::on_disable() { world().system<platform::PhysicsSystem>().set_gravity(orignal_gravity); }

void weapon_selection::show_card(int number, bool on) {
  // Numbers outside the list are ignored, which lets the browsing methods call this without
  // checking first.
  if (number < 0 || number >= static_cast<int>(guns.size())) return;
  if (GameObject* card = guns[number].get()) card->set_active(on);
}

void weapon_selection::activate_weapon() {
  const int e = game_data::Instance()->ist_weapon_no();
  for (int k = 1; k < static_cast<int>(guns.size()); ++k) show_card(k, k == e);
  current_weapon = e;
  // With nothing above 0 equipped, element 0 is shown but current_weapon becomes 1, because buying
  // and browsing count from 1.
  if (e == 0) {
    show_card(0, true);
    current_weapon = 1;
  }
}

void weapon_selection::disable_all() {
  for (int k = 1; k < static_cast<int>(guns.size()); ++k) show_card(k, false);
}

void weapon_selection::next_weapon_btn_click() {
  show_card(current_weapon, false);
  // Wraps past the end: with three weapons the order is 1, 2, 3, 1.
  current_weapon = current_weapon + 1 > total_weapons ? 1 : current_weapon + 1;
  show_card(current_weapon, true);
  menu_sound(world(), "play_back_sound");
}

void weapon_selection::next_weapon_btn_click(int wep_no) {
  menu_sound(world(), "play_back_sound");
  show_card(current_weapon, false);
  // A number above the last weapon falls back to 1, as 5 does when there are three.
  current_weapon = wep_no > total_weapons ? 1 : wep_no;
  show_card(current_weapon, true);
}

void weapon_selection::prev_weapon_btn_click() {
  show_card(current_weapon, false);
  // Wraps the other way, from 1 (or anything lower) to the last weapon.
  current_weapon = current_weapon <= 1 ? total_weapons : current_weapon - 1;
  show_card(current_weapon, true);
  menu_sound(world(), "play_back_sound");
}

// The price is the catalogue's for the card on screen; the label passed by
// the button only shows it, so a translated or reformatted label changes
// nothing. An owned weapon is equipped without paying again.
void weapon_selection::buy_weapon(GameObject* /*coins_req*/) {
  const int weapon = current_weapon;
  // Asked before the price is looked up, so an owned weapon can be equipped even when the
  // catalogue has no entry for it.
  if (weapon_owned(weapon)) {
    set_game_data_values();
    menu_sound(world(), "play_back_sound");
    return;
  }
  const WeaponCard* card = economy_catalogue().weapon(weapon);
  if (!card) {
    platform::log_warning("weapon_selection: weapon " + std::to_string(weapon) +
                          " has no price in the weapon catalogue; it cannot be bought");
    menu_sound(world(), "play_back_sound");
    return;
  }
  // For weapon 2 this stores "weapons_unlocked_2" as 1 with the payment.
  const PurchaseResult r = pay_coins(card->price, {{"weapons_unlocked_" + std::to_string(weapon), 1}});
  if (r == PurchaseResult::ShortOfCoins) {
    if (GameObject* nec = not_enough_coinobj.get()) {
      nec->set_active(true);
      // Tells the coin panel to come back to this screen, which stays active underneath.
      world().send_message(nec, "set_prev_panel", &game_object(), false);
    }
    menu_sound(world(), "play_back_sound");
    return;
  }
  // The remaining results change nothing here: the weapon stays locked and the equipped one stays
  // as it was.
  if (r != PurchaseResult::Bought) {
    menu_sound(world(), "play_back_sound");
    return;
  }
  menu_sound(world(), "play_buy_sound");
  // Comes before activate_weapon, which picks the card from the equipped number; otherwise the old
  // weapon's card would return.
  game_data::Instance()->ist_weapon_no(weapon);
  disable_all();
  activate_weapon();
  show_total_coins();
}

// Equips the card on screen when its weapon is owned; a locked card keeps
// the equipped weapon (browsing to it and pressing play plays what is owned).
void weapon_selection::set_game_data_values() {
  game_data* data = game_data::Instance();
  int c = current_weapon;
  if (weapon_owned(c))
    data->ist_weapon_no(c);
  else
    c = data->ist_weapon_no();
  // c is the equipped weapon by now, not always the card: with locked card 3 on screen and weapon
  // 1 equipped, "weapon_1_damage" is read.
  data->ist_clip_size = stat_step(c, "clipsize");
  data->ist_damage = stat_step(c, "damage");
  data->zoom = stat_step(c, "zoom");
}

void weapon_selection::next_pressed() {
  // Settles weapon and upgrade steps before the level selection opens, so what is played matches
  // the last owned card.
  set_game_data_values();
  game_object().set_active(false);
  if (GameObject* p = level_Selection_Panel.get()) p->set_active(true);
}

// Unlike next_pressed this equips nothing, so a card that was merely browsed to is dropped.
void weapon_selection::back_pressed() {
  game_object().set_active(false);
  if (GameObject* p = main_menu.get()) p->set_active(true);
  menu_sound(world(), "play_back_sound");
}

void weapon_selection::upgrade_weapon(int weapon_num) {
  // Set before the panel is shown, so the number is already there if the panel reads it while
  // being enabled.
  GameManager::weapon_upgrade_no = weapon_num;
  if (GameObject* p = upgrade_panel.get()) p->set_active(true);
}

// Writes the same key as buy_weapon but takes no coins and leaves the screen and the equipped
// weapon alone.
void weapon_selection::BuyThisWeapon(int num) { prefs().set_int("weapons_unlocked_" + std::to_string(num), 1); }

void weapon_selection::rate_us_pressed() {
  if (platform::Application* app = platform::services().app; app && !links::rate_us_link.empty())
    app->open_url(links::rate_us_link);
}

void weapon_selection::show_total_coins() { call_on_every(world(), "show_values", "show"); }

void weapon_selection::reflect(platform::Fields& f) {
  f("guns", guns);
  f("main_menu", main_menu);
  f("level_Selection_Panel", level_Selection_Panel);
  f("upgrade_panel", upgrade_panel);
  f("not_enough_coinobj", not_enough_coinobj);
  f("total_weapons", total_weapons);
  f("current_weapon", current_weapon);
  f("ads_obj", ads_obj);
  f("orignal_gravity", orignal_gravity);
  f("time_offer", time_offer);
}

void weapon_selection::bind(platform::Methods& m) {
  using W = weapon_selection;
  // The casts pick one overload each; without them the address of the method would be ambiguous.
  m("next_weapon_btn_click", static_cast<void (W::*)()>(&W::next_weapon_btn_click));
  m("next_weapon_btn_click", static_cast<void (W::*)(int)>(&W::next_weapon_btn_click));
  m("prev_weapon_btn_click", &W::prev_weapon_btn_click);
  m("buy_weapon", &W::buy_weapon);
  m("set_game_data_values", &W::set_game_data_values);
  m("next_pressed", &W::next_pressed);
  m("back_pressed", &W::back_pressed);
  m("upgrade_weapon", &W::upgrade_weapon);
  m("BuyThisWeapon", &W::BuyThisWeapon);
  m("rate_us_pressed", &W::rate_us_pressed);
  m("show_total_coins", &W::show_total_coins);
  m("activate_weapon", &W::activate_weapon);
  m("disable_all", &W::disable_all);
  m("on_character", &W::on_character);
  m("DoButtonThings", &W::DoButtonThings);
  m("CameraMoveToCurrent", &W::CameraMoveToCurrent);
}
