#pragma once
// The preference store every game component reads and writes.
#include <cstdint>

#include "platform/services/preference_store.h"

// The installed store; with none installed (a misconfigured start-up) an
// in-memory one is used and the problem is logged once, so play goes on.
platform::PreferenceStore& prefs();

// a + b held to the int range: a balance or a level number at the top stays
// there instead of wrapping to a negative value.
int32_t saturating_add(int32_t a, int32_t b);
