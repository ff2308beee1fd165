#pragma once
// Process-wide audio switches and volumes shared by the menus and the level.
#include "platform/core/world.h"

class GameManager1 : public platform::Component {
  DM_COMPONENT(GameManager1)

  static inline bool isMusicMute = false;
  static inline bool isSoundMute = false;
  static inline float music_volume = 0;
  static inline float sound_volume = 0;
  static inline float PLayerSen = 0;
  static inline bool make_weapon_selection = false;

  static void reset_statics();

  void awake() override;
};
