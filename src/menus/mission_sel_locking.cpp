/*
 * Switches paired open and locked objects from the saved level whenever the component is enabled.
 */
#include "menus/mission_sel_locking.h"

#include "menus/menu_sound.h"
#include "platform/core/statics.h"
#include "state/prefs.h"

void mission_sel_locking::on_enable() {
  levels_unlocked = prefs().get_int("levels_unlocked");
  // Whole-number division: at 15 levels each, a saved 20 gives 1, so entries 0 and 1 are open and
  // 2 is locked. A size of 0 gives 0, which avoids dividing by zero and leaves entry 0 open.
  const int open_chapters = levels_in_mission > 0 ? levels_unlocked / levels_in_mission : 0;
  for (int i = 0; i < 3; ++i) {
    const bool open = i <= open_chapters;
    // A scene with fewer entries shows what it has.
    if (i < static_cast<int>(mission_unlocked.size()))
      if (platform::GameObject* o = mission_unlocked[i].get()) o->set_active(open);
    if (i < static_cast<int>(mission_locked.size()))
      if (platform::GameObject* o = mission_locked[i].get()) o->set_active(!open);
    menu_sound(world(), "Click");
  }
}

void mission_sel_locking::reflect(platform::Fields& f) {
  f("levels_unlocked", levels_unlocked);
  f("mission_locked", mission_locked);
  f("mission_unlocked", mission_unlocked);
}

DM_STATICS(mission_sel_locking)
