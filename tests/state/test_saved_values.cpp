// Values no play can give are set right once at start, with a log line that
// keeps what was found; values play can give are left as they are.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/core/log.h"
#include "platform/services/preference_store.h"
#include "state/saved_values.h"

namespace {

using platform::PrefValue;

// One stored value and what the check must make of it. The text in logged may be a fragment of the
// line, so a row can pin the full wording once and then only the number found.
struct Case {
  const char* key;
  PrefValue stored;
  PrefValue after;
  const char* logged;  // nullptr: left alone, nothing said
};

TEST(SavedValues, ImpossibleValuesAreSetToTheNearestPossibleOneAndSaid) {
  const Case cases[] = {
      {"levels_unlocked", -5, 1, "\"levels_unlocked\" holds -5, which play never gives (level 1 is always unlocked); set to 1"},
      {"levels_unlocked", 0, 1, "holds 0"},
      {"levels_unlocked", INT32_MIN, 1, "holds -2147483648"},
      {"levels_unlocked", INT32_MAX, INT32_MAX, nullptr},
      {"total_coins", -50, 0, "\"total_coins\" holds -50, which play never gives (a balance is never below 0); set to 0"},
      {"total_coins", 0, 0, nullptr},
      {"total_coins", INT32_MAX, INT32_MAX, nullptr},
      {"medic_pack_count", -1, 0, "\"medic_pack_count\" holds -1"},
      {"air_strike_count", INT32_MIN, 0, "\"air_strike_count\" holds -2147483648"},
      {"shield_count", -3, 0, "\"shield_count\" holds -3"},
      {"saved_missiles", -3, 0, "\"saved_missiles\" holds -3"},
      {"RunningLevel", -7, 1, "\"RunningLevel\" holds -7"},
      {"weapon_sel_1", 0, 1, "\"weapon_sel_1\" holds 0"},
      {"weapon_sel_1", 8, 1, "\"weapon_sel_1\" holds 8, which play never gives (weapons are numbered 1 to 7); set to 1"},
      {"weapon_sel_1", 7, 7, nullptr},
      {"music_value", -5.0f, 0.0f, "\"music_value\" holds -5.000000, outside 0.000000 to 1.000000; set to 0.000000"},
      {"sound_value", 3e38f, 1.0f, "\"sound_value\" holds"},
      {"sound_value", 1e-40f, 1e-40f, nullptr},
      // Another type is the store's to report when the key is read.
      {"total_coins", std::string("-50"), std::string("-50"), nullptr},
      {"levels_unlocked", -2.0f, -2.0f, nullptr},
      {"yes_no_rate_us", -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " case " + std::to_string(&c - cases));
    platform::MemoryPreferenceStore store;
    // The second key also holds -5, yet must be left alone: a check that corrected every negative
    // number would return 2 here, or 1 in the rows that expect silence.
    store.apply({{c.key, c.stored}, {"level_start_count", -5}});
    // Opened after the store is filled, so that what is counted below comes from the check and not
    // from apply.
    platform::ScopedLogCapture log;
    EXPECT_EQ(check_saved_values(store), c.logged ? 1 : 0);
    const auto entries = store.entries();
    // Both keys must still be there: a check that erased a bad value, or added a key, fails here.
    // Without this the loop below could find no matching key and pass.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries)
      if (e.key == c.key) EXPECT_EQ(e.value, c.after);
    if (c.logged) {
      EXPECT_EQ(log.count_containing(c.logged), 1) << c.logged;
      // Counts the prefix as well as the message, so a second line about either key fails even if
      // its wording differs.
      EXPECT_EQ(log.count_containing("saves: "), 1);
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

}  // namespace
