#pragma once
// The pictures of the weapon-unlocked panel.
#include <vector>

#include "platform/core/world.h"

class RewardWeaponImages : public platform::Component {
  DM_COMPONENT(RewardWeaponImages)

  std::vector<platform::Ref<platform::GameObject>> WeaponsImage;  // by weapon number, element 0 empty

  // Kept for the unlock's call: the panel shows its pictures as placed.
  void WeaponToOn(int num) { (void)num; }

  void reflect(platform::Fields& f) override { f("WeaponsImage", WeaponsImage); }
  static void bind(platform::Methods& m) { m("WeaponToOn", &RewardWeaponImages::WeaponToOn); }
};
