/*
 * Turns a tab press into one visible page and one lit button. The press handlers go through
 * select, which first has OffAll hide what is listed in Weapons and AllButtons and then shows its
 * own pair. Empty references are skipped along the way.
 */
#include "menus/weapon_store_combined.h"

#include "menus/menu_sound.h"

using platform::GameObject;
using platform::Ref;

namespace {
// Gives null for an empty reference or a button without children, so callers test the result
// before use.
GameObject* highlight_of(const Ref<GameObject>& button) {
  GameObject* b = button.get();
  return b && !b->children().empty() ? b->children().front() : nullptr;
}
}  // namespace

void WeaponStoreCombined::OffAll() {
  for (const Ref<GameObject>& b : AllButtons)
    if (GameObject* h = highlight_of(b)) h->set_active(false);
  for (const Ref<GameObject>& page : Weapons)
    if (GameObject* p = page.get()) p->set_active(false);
  menu_sound(world(), "Click");
}

void WeaponStoreCombined::select(const Ref<GameObject>& page, const Ref<GameObject>& button) {
  // Has to come first: run later, it would hide the page and highlight switched on below. A page
  // missing from Weapons, or a button missing from AllButtons, would stay on when another tab is
  // chosen.
  OffAll();
  if (GameObject* p = page.get()) p->set_active(true);
  if (GameObject* h = highlight_of(button)) h->set_active(true);
  menu_sound(world(), "Click");
}

void WeaponStoreCombined::BackPressed() {
  game_object().set_active(false);
  if (GameObject* p = MainMenuPanel.get()) p->set_active(true);
  menu_sound(world(), "Click");
}

void WeaponStoreCombined::reflect(platform::Fields& f) {
  f("SelectedPanel", SelectedPanel);
  f("AllButtons", AllButtons);
  f("AssaultButton", AssaultButton);
  f("SniperButton", SniperButton);
  f("GunnerButton", GunnerButton);
  f("Weapons", Weapons);
  f("Assault", Assault);
  f("Sniper", Sniper);
  f("Gunner", Gunner);
  f("MainMenuPanel", MainMenuPanel);
}

void WeaponStoreCombined::bind(platform::Methods& m) {
  using W = WeaponStoreCombined;
  m("AssaultPressed", &W::AssaultPressed);
  m("SniperPressed", &W::SniperPressed);
  m("GunnerPressed", &W::GunnerPressed);
  m("MedKitPressed", &W::MedKitPressed);
  m("AirSTrikePressd", &W::AirSTrikePressd);
  m("OffAll", &W::OffAll);
  m("BackPressed", &W::BackPressed);
}
