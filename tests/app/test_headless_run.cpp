// Whole headless runs with the bot: what the transcript reports must be what
// the preference store keeps, runs must repeat exactly for a seed, and
// progress must carry over from one run to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/services/sqlite_preference_store.h"

namespace {

using app_test::level_results;
using app_test::level_starts;
using app_test::LevelResult;
using app_test::run_game;
using app_test::summary_of;
using app_test::TempDir;

std::vector<std::string> bot_run(int levels, int seed, const std::string& save_dir) {
  return {"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", std::to_string(seed),
          "--save-dir", save_dir};
}

std::map<std::string, app_test::PrefValue> dump_prefs(const TempDir& dir, const std::string& save_dir) {
  app_test::Run r = run_game({"prefs", "dump", "--save-dir", save_dir}, dir / "home");
  EXPECT_EQ(r.exit_code, 0) << r.describe();
  return app_test::parse_prefs_dump(r.out);
}

int int_pref(const std::map<std::string, app_test::PrefValue>& prefs, const std::string& key) {
  auto it = prefs.find(key);
  if (it == prefs.end()) {
    ADD_FAILURE() << "no \"" << key << "\" in the store";
    return -1;
  }
  EXPECT_EQ(it->second.type, "int") << key;
  return std::stoi(it->second.value);
}

TEST(HeadlessRun, BotWinsTheFirstLevelsAndTheStoreAgreesWithTheTranscript) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";
  app_test::Run r = run_game(bot_run(5, 1, save), dir / "home");
  ASSERT_EQ(r.exit_code, 0) << r.describe();

  std::vector<LevelResult> results = level_results(r.out);
  ASSERT_EQ(results.size(), 5u) << r.out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(results[i].level, i + 1) << r.out;
    EXPECT_TRUE(results[i].won) << "level " << i + 1 << "\n" << r.out;
  }

  // Each level plays the number the store holds: the next after a win, the same after a loss.
  std::vector<app_test::LevelStart> starts = level_starts(r.out);
  ASSERT_EQ(starts.size(), results.size()) << r.out;
  int expected_level = 1, wins = 0, coins = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("result " + std::to_string(i + 1));
    EXPECT_EQ(starts[i].level, expected_level);
    EXPECT_EQ(results[i].level, starts[i].level);
    if (!results[i].won) continue;
    ++wins;
    ++expected_level;
    EXPECT_GE(results[i].coins, 50);
    EXPECT_LE(results[i].coins, 149);
    coins += results[i].coins;
    // A double-coins video pays four times the level's coins more.
    if (results[i].reward) EXPECT_EQ(results[i].reward, 4 * results[i].coins);
    coins += results[i].reward;
  }
  // Every balance shown is the first-run coins, the rewards so far and less what was bought.
  int balance = app_test::kFirstRunCoins, spent = 0;
  for (const app_test::BalanceChange& c : app_test::balance_changes(r.out)) {
    balance += c.delta;
    spent -= c.win || c.video ? 0 : c.delta;
    EXPECT_EQ(c.balance, balance) << r.out;
  }
  EXPECT_GT(spent, 0) << "the bot buys something in five levels\n" << r.out;
  // After the bought weapon, the next is won by three videos and played.
  for (int k = 1; k <= 3; ++k)
    EXPECT_NE(r.out.find("reward paid: VideoButton (weapon 3, video " + std::to_string(k) + "/3)"), std::string::npos)
        << k << "\n"
        << r.out;
  const auto unlocked_at = r.out.find("weapon 3 unlocked by rewarded videos");
  ASSERT_NE(unlocked_at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("start pressed: playing weapon 3", unlocked_at), std::string::npos) << r.out;

  auto prefs = dump_prefs(dir, save);
  EXPECT_EQ(int_pref(prefs, "levels_unlocked"), 1 + wins);
  EXPECT_EQ(int_pref(prefs, "total_coins"), app_test::kFirstRunCoins + coins - spent);

  std::optional<app_test::Summary> s = summary_of(r.out);
  ASSERT_TRUE(s) << "the last line is the summary\n" << r.out;
  EXPECT_EQ(s->played, static_cast<int>(results.size()));
  EXPECT_EQ(s->won, wins);
  EXPECT_EQ(s->lost, static_cast<int>(results.size()) - wins);
  EXPECT_EQ(s->coins, coins);
  EXPECT_EQ(s->levels_unlocked, 1 + wins);
  EXPECT_GT(s->frames, 0);
}

TEST(HeadlessRun, OneSeedRepeatsExactlyAndAnotherDiffers) {
  struct Outcome {
    std::string transcript, dump;
  };
  auto play = [](int seed) {
    TempDir dir;
    EXPECT_TRUE(dir.ok());
    std::vector<std::string> args = bot_run(2, seed, dir / "save");
    args.push_back("--dump-scene");
    args.push_back(dir / "scene.json");
    app_test::Run r = run_game(args, dir / "home");
    EXPECT_EQ(r.exit_code, 0) << r.describe();
    return Outcome{app_test::without_wall_time(r.out), app_test::read_file(dir / "scene.json")};
  };
  Outcome first = play(7), again = play(7), other = play(8);

  ASSERT_EQ(level_results(first.transcript).size(), 2u) << first.transcript;
  ASSERT_FALSE(first.dump.empty());
  EXPECT_EQ(first.transcript, again.transcript);
  // Compared as bytes: a dump that differs anywhere is a different game.
  EXPECT_TRUE(first.dump == again.dump) << "scene dumps of seed 7 differ";
  EXPECT_NE(first.transcript, other.transcript) << "seeds 7 and 8 played the same game";
}

TEST(HeadlessRun, ProgressCarriesOverToTheNextRun) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";

  app_test::Run first = run_game(bot_run(1, 1, save), dir / "home");
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  auto after_first = dump_prefs(dir, save);
  const int unlocked = int_pref(after_first, "levels_unlocked");
  const int coins = int_pref(after_first, "total_coins");
  ASSERT_GE(unlocked, 2) << "seed 1 wins level 1\n" << first.out;

  app_test::Run second = run_game(bot_run(1, 1, save), dir / "home");
  ASSERT_EQ(second.exit_code, 0) << second.describe();
  std::vector<app_test::LevelStart> starts = level_starts(second.out);
  ASSERT_FALSE(starts.empty()) << second.out;
  EXPECT_EQ(starts[0].level, unlocked) << second.out;

  std::vector<LevelResult> results = level_results(second.out);
  ASSERT_EQ(results.size(), 1u) << second.out;
  int won = results[0].won ? 1 : 0, reward = results[0].coins;
  // The bot's look into the paused level's store may buy there.
  int spent = 0;
  for (const app_test::BalanceChange& c : app_test::balance_changes(second.out))
    spent -= c.win || c.video ? 0 : c.delta;
  if (results[0].won) {
    EXPECT_EQ(results[0].balance, coins - spent + reward) << "the balance continues from the last run";
  }
  auto after_second = dump_prefs(dir, save);
  EXPECT_EQ(int_pref(after_second, "levels_unlocked"), unlocked + won);
  EXPECT_EQ(int_pref(after_second, "total_coins"), coins - spent + reward);
}

TEST(HeadlessRun, DefaultSaveDirIsSharedByTheGameAndPrefsDump) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string home = dir / "home";
  app_test::Run game = run_game({"--headless", "--autoplay", "--levels", "1", "--seed", "1"}, home);
  ASSERT_EQ(game.exit_code, 0) << game.describe();
  EXPECT_TRUE(std::filesystem::exists(home + "/prefs.sqlite3"));

  std::optional<app_test::Summary> s = summary_of(game.out);
  ASSERT_TRUE(s) << game.out;
  app_test::Run dump = run_game({"prefs", "dump"}, home);
  ASSERT_EQ(dump.exit_code, 0) << dump.describe();
  auto prefs = app_test::parse_prefs_dump(dump.out);
  EXPECT_EQ(int_pref(prefs, "levels_unlocked"), s->levels_unlocked) << dump.out;
  EXPECT_EQ(int_pref(prefs, "total_coins"), app_test::kFirstRunCoins + s->coins) << dump.out;
}

// A saved weapon with no character makes the game play weapon 1; the bot and
// the transcript must follow that character, or the level never ends.
TEST(HeadlessRun, ASavedWeaponWithNoCharacterStillPlaysToTheEnd) {
  struct Case {
    const char* name;
    std::function<void(platform::PreferenceStore&)> save;
  };
  const Case cases[] = {
      {"weapon 0", [](auto& p) { p.set_int("weapon_sel_1", 0); }},
      {"weapon 8", [](auto& p) { p.set_int("weapon_sel_1", 8); }},
      {"weapon 99", [](auto& p) { p.set_int("weapon_sel_1", 99); }},
      // A whole float reads as its number (2.0 plays weapon 2); this one is none.
      {"a float", [](auto& p) { p.set_float("weapon_sel_1", 2.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    {
      auto opened = platform::SqlitePreferenceStore::open(dir.path());
      ASSERT_TRUE(opened.store) << opened.error;
      c.save(*opened.store);
    }
    // The frame cap stops a run whose result is never seen (minutes of play).
    std::vector<std::string> args = bot_run(1, 1, dir.path());
    args.insert(args.end(), {"--frames", "20000"});
    app_test::Run r = run_game(args, dir / "home");
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    EXPECT_NE(r.out.find("playing weapon 1\n"), std::string::npos) << r.out;
    std::optional<app_test::Summary> s = summary_of(r.out);
    ASSERT_TRUE(s) << r.out;
    EXPECT_EQ(s->played, 1) << r.out;
  }
}

}  // namespace
