/*
 * The static flag makes the first awake() win; later copies return before keep_alive().
 */
#include "level/infinite_object.h"
#include "platform/core/statics.h"

void infinite_object::awake() {
  if (objCreated) {
    world().destroy(&game_object());
    return;
  }
  world().keep_alive(&game_object());
  objCreated = true;
}

DM_STATICS(infinite_object)
