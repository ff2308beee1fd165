/*
 * Sells consumables and armour for coins and keeps the level stopped while the store is open. A
 * purchase goes from the pressed button's purchase_meta to pay_coins, and its result decides
 * between a sound and the coin panel. The totals held here are copies of the preference store,
 * renewed by get_count_of_items, and no purchase is calculated from them. start decides whether
 * this is a level by looking for the player; on_enable and on_disable work as a pair around the
 * time scale.
 */
#include "menus/store_selection.h"

#include <string>

#include "menus/menu_sound.h"
#include "menus/purchase_meta.h"
#include "platform/core/log.h"
#include "state/by_name.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/purchase.h"

using platform::GameObject;

namespace {
void set_shown(const platform::Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.get()) o->set_active(on);
}

// Gives null, after logging the error, for a null button as well as for one without a price tag;
// callers must then buy nothing.
purchase_meta* meta_of(GameObject* button) {
  purchase_meta* meta = button ? button->get_component<purchase_meta>() : nullptr;
  if (!meta)
    platform::log_error("store_selection: the pressed object " + (button ? "\"" + button->path() + "\"" : std::string("(none)")) +
                        " carries no purchase_meta; nothing bought");
  return meta;
}
}  // namespace

void store_selection::start() {
  is_game_play = world().find_with_tag("Player") != nullptr;
  get_count_of_items();
  // On the first opening on_enable may have run before is_game_play was settled, so the hold is
  // made up for here. The time scale is not recorded again, since on_enable may already have set
  // it to 0.
  if (is_game_play) hold_game();
}

void store_selection::on_enable() {
  // Must come before hold_game: read afterwards it would be 0, and on_disable would leave a
  // running level stopped.
  time_scale_at_open_ = world().time().time_scale;
  // Clears the mark of an earlier opening, so that only a hold made in this one is undone on
  // closing.
  holding_ = false;
  if (is_game_play) hold_game();
  get_count_of_items();
  show_page(active_panel_no);
}

void store_selection::hold_game() {
  world().set_time_scale(0);
  holding_ = true;
}

// Only while the game is still held here: leaving the level has set the
// time scale to 1 already, and the menu's store never stops it.
void store_selection::on_disable() {
  if (holding_ && world().time().time_scale == 0) world().set_time_scale(time_scale_at_open_);
  holding_ = false;
}

void store_selection::set_prev_panel(GameObject* obj) { prev_panel = obj; }

// Page 0 is the medical one and any other number the air strikes. The number is not stored, so the
// next opening starts again from active_panel_no.
void store_selection::show_page(int num) {
  const bool medic = num == 0;
  set_shown(MedicPanel, medic);
  set_shown(AirStrikePanel, !medic);
  set_shown(AirStrikeActive, !medic);
  set_shown(MedicBtnActive, medic);
}

void store_selection::ChangePanel(int num) {
  show_page(num);
  menu_sound(world(), "Click");
}

void store_selection::get_count_of_items() {
  total_coins = prefs().get_int("total_coins", 0);
  total_medi_pack = prefs().get_int("medic_pack_count", 0);
  total_air_strike_pack = prefs().get_int("air_strike_count", 0);
  // The coin displays are reached by component name and only after the totals are read, so this
  // also serves as the refresh after a purchase.
  call_on_every(world(), "show_values", "show");
  if (is_game_play)
    if (platform::Component* items = find_component_by_type(world(), "store_item_controller"))
      world().call_method(items, "calculate_variable_values");
}

void store_selection::open_coin_panel() {
  GameObject* nec = nec_panel.get();
  if (!nec) {
    platform::log_warning("store_selection: no coin panel to show for short coins");
    return;
  }
  // Shown first and told second, so that the return panel named here replaces one the coin panel
  // may pick while it is being enabled.
  nec->set_active(true);
  world().send_message(nec, "set_prev_panel", &game_object(), false);
}

// Price and amount come from the button's price tag, the count and the
// balance from the store as they are now.
void store_selection::buy_consumable(GameObject* obj_clicked, const char* key) {
  purchase_meta* meta = meta_of(obj_clicked);
  if (!meta) return;
  // The new total, not the difference, is handed to pay_coins along with the price, so payment and
  // goods are settled in one call.
  const int after = stored_plus(key, meta->number_of_items);
  switch (pay_coins(meta->price, {{key, after}})) {
    case PurchaseResult::Bought:
      menu_sound(world(), "PurchaseButton");
      break;
    case PurchaseResult::ShortOfCoins:
      open_coin_panel();
      menu_sound(world(), "Click");
      break;
    // Neither result opens a panel or plays a sound; the totals are still read again below.
    case PurchaseResult::BadPrice:
    case PurchaseResult::NotSaved:
      break;
  }
  get_count_of_items();
}

void store_selection::buy_medic_pack(GameObject* obj_clicked) { buy_consumable(obj_clicked, "medic_pack_count"); }

void store_selection::buy_air_strike_pack(GameObject* obj_clicked) {
  buy_consumable(obj_clicked, "air_strike_count");
}

void store_selection::buy_armour_pack(GameObject* obj_clicked) {
  if (purchase_meta* meta = meta_of(obj_clicked)) {
    // The two values are fixed, so number_of_items on the tag plays no part and a second purchase
    // would write the same again.
    const PurchaseResult r = pay_coins(meta->price, {{"armour_selected", 0}, {"armour_equipped", 1}});
    if (r == PurchaseResult::ShortOfCoins) open_coin_panel();
    get_count_of_items();
  }
  // Sounds for every outcome, including a button without a price tag.
  menu_sound(world(), "Click");
}

void store_selection::play_btn_pressed() {
  GameObject* loading = loading_panel.get();
  // From the menu, play loads a level: the loading panel is made active before it gets the
  // message, and the store closes last.
  if (!is_game_play) {
    set_shown(loading_panel, true);
    if (loading) world().send_message(loading, "start_loading", std::string("1"));
    game_object().set_active(false);
  } else if (GameManager* manager = world().find_object_of_type<GameManager>(); manager && manager->game_end_called) {
    game_object().set_active(false);
    set_shown(loading_panel, true);
    if (loading) world().send_message(loading, "start_loading_loaded");
  } else {
    set_shown(prev_panel, true);
    game_object().set_active(false);
  }
  menu_sound(world(), "Click");
}

// In the level too: the pause or failure panel that opened the store is the
// only way on from a stopped level, so back must bring it again.
void store_selection::back_pressed() {
  set_shown(prev_panel, true);
  game_object().set_active(false);
  menu_sound(world(), "Click");
}

void store_selection::reflect(platform::Fields& f) {
  f("nec_panel", nec_panel);
  f("loading_panel", loading_panel);
  f("is_game_play", is_game_play);
  f("total_coins", total_coins);
  f("total_medi_pack", total_medi_pack);
  f("total_air_strike_pack", total_air_strike_pack);
  f("prev_panel", prev_panel);
  f("active_panel_no", active_panel_no);
  f("MedicBtnActive", MedicBtnActive);
  f("AirStrikeActive", AirStrikeActive);
  f("MedicPanel", MedicPanel);
  f("AirStrikePanel", AirStrikePanel);
}

void store_selection::bind(platform::Methods& m) {
  // open_coin_panel sends this very string to another panel; a name changed here no longer matches
  // such callers, and the compiler does not notice.
  m("set_prev_panel", &store_selection::set_prev_panel);
  m("ChangePanel", &store_selection::ChangePanel);
  m("buy_medic_pack", &store_selection::buy_medic_pack);
  m("buy_air_strike_pack", &store_selection::buy_air_strike_pack);
  m("buy_armour_pack", &store_selection::buy_armour_pack);
  m("play_btn_pressed", &store_selection::play_btn_pressed);
  m("back_pressed", &store_selection::back_pressed);
  m("get_count_of_items", &store_selection::get_count_of_items);
  m("prev_panel_rec", &store_selection::prev_panel_rec);
}
