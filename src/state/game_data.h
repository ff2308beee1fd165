#pragma once
// The equipped weapon and its copied statistics, one per process.
#include "state/singleton.h"

class game_data : public Singleton<game_data> {
  DM_COMPONENT(game_data)

  int ist_clip_size = 1;
  int ist_damage = 1;
  int zoom = 1;

  static game_data* Instance() { return mInstance(); }
  static void Instance(game_data* value) { mInstance(value); }

  // The equipped weapon number, kept under "weapon_sel_1"; a missing key is repaired to 1.
  int ist_weapon_no() const;
  void ist_weapon_no(int weapon_number);

  void reflect(platform::Fields& f) override;
};
