#pragma once
// Allowed: the game uses the engine.
#include "platform/ui/widget.h"
