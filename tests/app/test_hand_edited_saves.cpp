// Saves edited by hand: every key the game reads, written with the wrong
// type, negative, huge or not at all, into the store a real first level
// leaves. The game must start, play through a level, the menu and the next
// level, and never leave a value it read replaced without a log line naming
// the key, except where play itself changes it (coins won and spent, levels
// unlocked, counters counting).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using app_test::TempDir;

// How a key is kept and what play may do with it.
enum class Kind { Int, Float, String };

struct Key {
  const char* name;
  Kind kind;
  bool played;  // play itself may change its value in two levels and a menu visit
  // What play can hold: a value outside is set right at start (and said).
  std::optional<double> lo = std::nullopt, hi = std::nullopt;
  // Written whatever it held, never read first: weapon 1 is owned at every
  // start, the start counter is cleared when the ads start, and a language
  // change stores the new choice.
  bool overwritten = false;
};

const Key kKeys[] = {
    {"levels_unlocked", Kind::Int, true, 1},
    {"total_coins", Kind::Int, true, 0},
    {"medic_pack_count", Kind::Int, true, 0},
    {"air_strike_count", Kind::Int, true, 0},
    {"shield_count", Kind::Int, false, 0},
    {"saved_missiles", Kind::Int, false, 0},
    {"RunningLevel", Kind::Int, true, 1},
    {"PlayerArmour", Kind::Float, true},
    {"weapon_sel_1", Kind::Int, true, 1, 7},
    {"weapons_unlocked_1", Kind::Int, true, std::nullopt, std::nullopt, true},
    {"weapons_unlocked_2", Kind::Int, false},
    {"weapon_1_damage", Kind::Int, false},
    {"weapon_2_zoom", Kind::Int, false},
    {"1VideoAds", Kind::Int, false},
    {"music_value", Kind::Float, false, 0, 1},
    {"sound_value", Kind::Float, false, 0, 1},
    {"Music", Kind::String, false},
    {"Sound", Kind::String, false},
    {"Audio", Kind::String, false},
    {"SelLang", Kind::Int, true, std::nullopt, std::nullopt, true},
    {"LangPrefNew", Kind::Int, true},
    {"LangNum", Kind::Int, true},
    {"language_selected", Kind::Int, true},
    {"yes_no_rate_us", Kind::Int, false},
    {"rate_us_pressed", Kind::Int, false},
    {"PlayerConsent", Kind::Int, false},
    {"timeOffer", Kind::Int, true},
    {"video_watched", Kind::Int, false},
    {"stars_value1", Kind::String, false},
    {"RemoveAds", Kind::Int, false},
    {"CounterForLevelStart", Kind::Int, true, std::nullopt, std::nullopt, true},
    {"Ostrel_ad_count", Kind::Int, true},
    {"Reward_ad_count", Kind::Int, true},
    {"level_start_count", Kind::Int, true},
    {"level_complete_count", Kind::Int, true},
    {"level_no_1_fail_count", Kind::Int, true},
    {"level_no_2_fail_count", Kind::Int, true},
    {"which_country", Kind::String, false},
    {"dev_rel", Kind::Int, true},
};

// One hand edit: the row as SQL values, or no row at all.
struct Edit {
  const char* what;
  std::optional<std::string> type, value;  // no type: the row is deleted
  bool right_type = false;
  double number = 0;  // the value, when it is a number of the key's kind
};

std::vector<Edit> edits_for(const Key& k) {
  switch (k.kind) {
    case Kind::Int:
      return {{"wrong type", "string", "'lots'"},
              {"negative", "int", "-5", true, -5},
              {"most negative", "int", "-2147483648", true, -2147483648.0},
              {"huge", "int", "2147483647", true, 2147483647.0},
              {"missing", std::nullopt, std::nullopt}};
    case Kind::Float:
      return {{"wrong type", "string", "'loud'"},
              {"negative", "float", "-5.0", true, -5},
              {"huge", "float", "3.0e38", true, 3.0e38},
              {"missing", std::nullopt, std::nullopt}};
    case Kind::String:
      return {{"wrong type", "int", "7"},
              {"long", "string", "'" + std::string(5000, 'x') + "'", true},
              {"missing", std::nullopt, std::nullopt}};
  }
  return {};
}

void exec_sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  const std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg << " in " << sql;
}

// The key's row as the file holds it: "type|value", or nothing.
std::optional<std::string> row_of(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, quote(value) FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  }
  return out;
}

double number_of(const std::string& row) { return std::stod(row.substr(row.find('|') + 1)); }

// The store a first level leaves, made once for the whole binary.
const std::string& played_store() {
  static TempDir dir;
  static const bool made = [] {
    app_test::run_game({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--save-dir", dir.path()},
                       dir / "home");
    return std::filesystem::exists(dir / "prefs.sqlite3");
  }();
  EXPECT_TRUE(made);
  return dir.path();
}

class HandEditedSaves : public ::testing::TestWithParam<Key> {};

TEST_P(HandEditedSaves, TheGamePlaysOnAndSaysWhatItChanged) {
#ifdef DROVENMARK_SANITIZED
  // About two hundred two-level games at half a gigabyte each under the
  // sanitizers; the readers they exercise have their own tests there.
  GTEST_SKIP() << "two hundred games through the binary: the optimized tree runs them (too slow under the sanitizers)";
#endif
  const Key& k = GetParam();
  const std::string base = played_store() + "/prefs.sqlite3";
  const std::vector<Edit> edits = edits_for(k);

  // All of a key's edits at once, each in its own save directory.
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<app_test::Child> games;
  for (const Edit& e : edits) {
    dirs.push_back(std::make_unique<TempDir>());
    const TempDir& d = *dirs.back();
    std::filesystem::copy_file(base, d / "prefs.sqlite3");
    exec_sql(d / "prefs.sqlite3", e.type ? "INSERT OR REPLACE INTO prefs VALUES('" + std::string(k.name) + "', '" +
                                               *e.type + "', " + *e.value + ")"
                                         : "DELETE FROM prefs WHERE key = '" + std::string(k.name) + "'");
    games.push_back(app_test::spawn_game(
        {"--headless", "--autoplay", "--levels", "2", "--seed", "1", "--save-dir", d.path()}, d / "home"));
  }

  for (size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    SCOPED_TRACE(std::string(k.name) + ", " + e.what);
    const app_test::Run r = app_test::wait_game(games[i]);
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    const auto summary = app_test::summary_of(r.out);
    ASSERT_TRUE(summary) << r.describe();
    EXPECT_EQ(summary->played, 2);
    if (!e.type) continue;  // a missing key is a fresh start's

    const std::string written = *e.type + "|" + *e.value;
    const std::optional<std::string> after = row_of(*dirs[i] / "prefs.sqlite3", k.name);
    const bool said = r.err.find("\"" + std::string(k.name) + "\"") != std::string::npos;
    const bool in_range = e.right_type && (!k.lo || e.number >= *k.lo) && (!k.hi || e.number <= *k.hi);

    // What play can hold stays so.
    if (after && e.right_type && k.kind != Kind::String) {
      const double v = number_of(*after);
      if (k.lo) EXPECT_GE(v, *k.lo) << *after;
      if (k.hi) EXPECT_LE(v, *k.hi) << *after;
    }
    // A value replaced otherwise than by play is said in the log.
    const bool kept = after && (*after == written || (e.right_type && k.kind != Kind::String &&
                                                      after->rfind(*e.type + "|", 0) == 0 && number_of(*after) == e.number));
    if (!kept && !(k.played && in_range) && !k.overwritten)
      EXPECT_TRUE(said) << "now " << after.value_or("(no row)") << ", nothing logged:\n" << r.err;
    // Nothing earned goes backwards: a level unlocked stays unlocked.
    if (std::string(k.name) == "levels_unlocked" && in_range) EXPECT_GE(number_of(after.value_or("|0")), e.number);
    if (std::string(k.name) == "total_coins" && in_range && e.number < 1e9) {
      const auto changes = app_test::balance_changes(r.out);
      // Every coin is accounted for: the balance the transcript starts from is the one written.
      if (!changes.empty()) EXPECT_EQ(changes.front().balance - changes.front().delta, static_cast<long long>(e.number));
      EXPECT_EQ(number_of(after.value_or("|0")), changes.empty() ? e.number : changes.back().balance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyTheGameReads, HandEditedSaves, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<Key>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

}  // namespace
