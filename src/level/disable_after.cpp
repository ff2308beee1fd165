#include "level/disable_after.h"

void DisableAfter::on_enable() { invoke("OffIt", Timer); }

// Switched off and on again before the timer ran out: only the newest timer counts.
void DisableAfter::on_disable() { cancel_invoke("OffIt"); }

void DisableAfter::OffIt() { game_object().set_active(false); }
