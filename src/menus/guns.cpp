/*
 * Gives a weapon card its locked or unlocked look and its labels each time the card is enabled.
 * on_enable first stores the default ownership if the key is missing, then reads that key back to
 * pick the object to show, then fills the labels from the catalogue. The order matters because the
 * look is read without a fallback default.
 */
#include "menus/guns.h"

#include "menus/economy_catalogue.h"
#include "platform/ui_text/localized_text.h"
#include "state/prefs.h"

namespace {
std::string ownership_key(int weapon) { return "weapons_unlocked_" + std::to_string(weapon); }
}  // namespace

int default_weapon_ownership(int weapon) { return weapon == 1 || weapon == 4 || weapon == 7 ? 1 : 0; }

bool weapon_owned(int weapon) {
  // Passing the default lets this answer for a weapon whose card has not stored its key yet:
  // weapon 4 reads owned, weapon 5 does not.
  return prefs().get_int(ownership_key(weapon), default_weapon_ownership(weapon)) != 0;
}

void guns::on_enable() {
  set_player_prefs();
  activate_lock_unlock();
  show_card_data();
}

void guns::set_player_prefs() {
  weapon_string = std::to_string(this_weapon_no);
  const std::string key = ownership_key(this_weapon_no);
  // An existing key is kept, so a stored unlock survives the next enable.
  if (!prefs().has_key(key)) prefs().set_int(key, default_weapon_ownership(this_weapon_no));
}

void guns::activate_lock_unlock() {
  const bool owned = prefs().get_int(ownership_key(this_weapon_no)) != 0;
  if (platform::GameObject* o = locked_obj.get()) o->set_active(!owned);
  if (platform::GameObject* o = unlocked_obj.get()) o->set_active(owned);
}

void guns::show_card_data() {
  const WeaponCard* card = economy_catalogue().weapon(this_weapon_no);
  if (!card) return;
  if (platform::Text* label = price_label.get()) label->text = std::to_string(card->price);
  if (platform::Text* label = name_label.get()) {
    if (auto* localized = label->game_object().get_component<platform::LocalizedText>())
      localized->set_term(card->name);
    else
      label->text = card->name;
  }
}

void guns::reflect(platform::Fields& f) {
  f("this_weapon_no", this_weapon_no);
  f("locked_obj", locked_obj);
  f("unlocked_obj", unlocked_obj);
  f("weapon_string", weapon_string);
  f("price_label", price_label);
  f("name_label", name_label);
}

void guns::bind(platform::Methods& m) {
  m("set_player_prefs", &guns::set_player_prefs);
  m("activate_lock_unlock", &guns::activate_lock_unlock);
}
