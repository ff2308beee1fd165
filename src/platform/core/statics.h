#pragma once
// Game classes keep process-wide statics (shared level state, pools, ...).
// Each registers its reset function here; making a World resets them all, so
// a new game (or a test) never sees the last one's values.
namespace platform {

using StaticsReset = void (*)();

// Returns true (for use in a static initializer).
bool register_statics_reset(StaticsReset reset);
void reset_registered_statics();

}  // namespace platform

// At namespace scope in the class's source file, after `static void reset_statics()`:
//   DM_STATICS(GameManager)
#define DM_STATICS_JOIN2(a, b) a##b
#define DM_STATICS_JOIN(a, b) DM_STATICS_JOIN2(a, b)
#define DM_STATICS(Class)                                              \
  [[maybe_unused]] static const bool DM_STATICS_JOIN(dm_statics_, __LINE__) = \
      ::platform::register_statics_reset(&Class::reset_statics);
