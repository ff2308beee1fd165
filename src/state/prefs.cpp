/*
 * Looks up the preference store on each call, so one installed later takes over from the in-memory
 * fallback, and adds integers without wrapping.
 */
#include "state/prefs.h"

#include <limits>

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

int32_t saturating_add(int32_t a, int32_t b) {
  int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Overflow needs two operands of the same sign, so the sign of b alone picks the limit.
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}
