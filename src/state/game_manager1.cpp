#include "state/game_manager1.h"

#include "state/prefs.h"
#include "platform/core/statics.h"

void GameManager1::reset_statics() {
  isMusicMute = false;
  isSoundMute = false;
  music_volume = 0;
  sound_volume = 0;
  PLayerSen = 0;
  make_weapon_selection = false;
}

// "yes" means muted; anything else, or nothing stored, means playing.
void GameManager1::awake() {
  isMusicMute = prefs().get_string("Music", "no") == "yes";
  isSoundMute = prefs().get_string("Sound", "no") == "yes";
}

DM_STATICS(GameManager1)
