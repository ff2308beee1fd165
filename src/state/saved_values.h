#pragma once
// Saved values a hand edit (or an old bug) can leave where no play can: a
// negative balance or stock, no level unlocked, a volume beyond full, a
// weapon that does not exist. Each is set to the nearest value play can have
// once, at start, with a log line that gives the value found; values that
// play can have are never touched, so nothing a player earned is lowered.
#include "platform/services/preference_store.h"

// Checks the store's values of the keys above; returns how many it changed.
int check_saved_values(platform::PreferenceStore& store);
