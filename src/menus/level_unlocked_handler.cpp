#include "menus/level_unlocked_handler.h"
