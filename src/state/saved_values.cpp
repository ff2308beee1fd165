/*
 * Walks the store's entries once, compares each int or float with the range tabled for its key,
 * and gathers the corrections in one batch that is committed after the walk. An int is looked up
 * in the int table alone and a float in the float table alone, so a listed key holding another
 * type is passed over. A listed key that the store does not hold is not created.
 */
#include "state/saved_values.h"

#include <algorithm>
#include <string>
#include <variant>

#include "platform/core/log.h"

namespace {

struct IntRange {
  const char* key;
  int32_t lo, hi;
  const char* why;  // what the lower bound means, for the log
};

// Weapons are numbered 1 to 7.
constexpr IntRange kInts[] = {
    {"levels_unlocked", 1, INT32_MAX, "level 1 is always unlocked"},
    {"total_coins", 0, INT32_MAX, "a balance is never below 0"},
    {"medic_pack_count", 0, INT32_MAX, "a stock is never below 0"},
    {"air_strike_count", 0, INT32_MAX, "a stock is never below 0"},
    {"shield_count", 0, INT32_MAX, "a stock is never below 0"},
    {"saved_missiles", 0, INT32_MAX, "a stock is never below 0"},
    {"RunningLevel", 1, INT32_MAX, "the count starts at 1"},
    {"weapon_sel_1", 1, 7, "weapons are numbered 1 to 7"},
};

struct FloatRange {
  const char* key;
  float lo, hi;
};

constexpr FloatRange kFloats[] = {{"music_value", 0.0f, 1.0f}, {"sound_value", 0.0f, 1.0f}};

}  // namespace

int check_saved_values(platform::PreferenceStore& store) {
  platform::PreferenceBatch fixes = store.batch();
  int changed = 0;
  // Entries, not typed reads: a key of another type is the store's to report.
  for (const platform::PrefEntry& e : store.entries()) {
    if (const auto* v = std::get_if<int32_t>(&e.value)) {
      for (const IntRange& r : kInts) {
        // Passes over rows for other keys and values within the range, both ends included. A
        // total_coins of -5 gets through and becomes 0, while a weapon_sel_1 of 9 becomes 1, not
        // the nearer 7.
        if (e.key != r.key || (*v >= r.lo && *v <= r.hi)) continue;
        // A weapon that does not exist is played as weapon 1, as the level does.
        const int32_t to = std::string_view(r.key) == "weapon_sel_1" ? 1 : *v < r.lo ? r.lo : r.hi;
        platform::log_warning("saves: \"" + e.key + "\" holds " + std::to_string(*v) + ", which play never gives (" +
                              r.why + "); set to " + std::to_string(to));
        fixes.set_int(e.key, to);
        ++changed;
      }
    } else if (const auto* f = std::get_if<float>(&e.value)) {
      for (const FloatRange& r : kFloats) {
        if (e.key != r.key || (*f >= r.lo && *f <= r.hi)) continue;
        // A music_value of 1.5 becomes 1 and one of -0.2 becomes 0.
        const float to = std::clamp(*f, r.lo, r.hi);
        platform::log_warning("saves: \"" + e.key + "\" holds " + std::to_string(*f) + ", outside " +
                              std::to_string(r.lo) + " to " + std::to_string(r.hi) + "; set to " + std::to_string(to));
        fixes.set_float(e.key, to);
        ++changed;
      }
    }
  }
  // With nothing to correct the commit is skipped, so a start with good values writes nothing.
  if (changed > 0 && !fixes.commit()) platform::log_error("saves: the corrected values could not be saved");
  return changed;
}
