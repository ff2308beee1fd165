#pragma once
// Engine code reaching into the game: refused.
#include "level/game.h"
