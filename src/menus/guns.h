#pragma once
// On each weapon card: the card's weapon number and its locked or unlocked
// look, from the weapon's ownership key ("weapons_unlocked_" + number).
// Optional labels show the card's name and price from the weapon catalogue.
#include <string>

#include "platform/core/world.h"
#include "platform/ui/text.h"

// Weapons 1, 4 and 7 are owned from the start.
int default_weapon_ownership(int weapon);
// The stored ownership, or the default while the key is missing.
bool weapon_owned(int weapon);

class guns : public platform::Component {
  DM_COMPONENT(guns)

  int this_weapon_no = 1;
  platform::Ref<platform::GameObject> locked_obj;
  platform::Ref<platform::GameObject> unlocked_obj;
  std::string weapon_string;
  platform::Ref<platform::Text> price_label;  // shows the catalogue price
  platform::Ref<platform::Text> name_label;   // shows the catalogue name (a term)

  void on_enable() override;

  void set_player_prefs();
  void activate_lock_unlock();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void show_card_data();
};
