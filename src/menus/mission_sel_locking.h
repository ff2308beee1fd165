#pragma once
// The chapter selection: each of the first three chapter entries shows its
// open or locked look from the saved progress, every time the panel opens.
#include <vector>

#include "platform/core/world.h"

class mission_sel_locking : public platform::Component {
  DM_COMPONENT(mission_sel_locking)

  int levels_unlocked = 1;
  std::vector<platform::Ref<platform::GameObject>> mission_locked;
  std::vector<platform::Ref<platform::GameObject>> mission_unlocked;
  // Levels per chapter, for the chapter and the level selection alike.
  static inline int levels_in_mission = 15;

  static void reset_statics() { levels_in_mission = 15; }

  void on_enable() override;

  void reflect(platform::Fields& f) override;
};
