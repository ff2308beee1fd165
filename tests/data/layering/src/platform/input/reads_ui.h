#pragma once
// A lower layer reaching up: refused; the core include is fine.
#include "platform/core/reads_game.h"
#include "platform/ui/widget.h"
