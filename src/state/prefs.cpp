#include "state/prefs.h"

#include "platform/core/log.h"
#include "platform/services/services.h"

platform::PreferenceStore& prefs() {
  if (platform::PreferenceStore* p = platform::services().prefs) return *p;
  static platform::MemoryPreferenceStore fallback;
  static bool logged = false;
  if (!logged) {
    logged = true;
    platform::log_error("No preference store installed; progress of this run will not be saved");
  }
  return fallback;
}
