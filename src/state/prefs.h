#pragma once
// The preference store every game component reads and writes.
#include "platform/services/preference_store.h"

// The installed store; with none installed (a misconfigured start-up) an
// in-memory one is used and the problem is logged once, so play goes on.
platform::PreferenceStore& prefs();
