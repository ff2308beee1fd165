// A game as a new player meets it, through the binary: the boot scene writes
// its first-run values before anything is pressed, and the transcript tells
// the consent answer and every scene change.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using app_test::run_game;
using app_test::TempDir;

// The transcript's lines without their time stamps, those of one kind only.
std::vector<std::string> lines_starting(const std::string& transcript, const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    const size_t stamp = line.find("] ");
    // "[    0.00] scene: boot" becomes "scene: boot". A line without a leading bracket, or with no
    // "] " in it, is kept whole, so untimed lines can be matched too.
    const std::string text = line.rfind('[', 0) == 0 && stamp != std::string::npos ? line.substr(stamp + 2) : line;
    // A line is added once for each prefix it matches, so prefixes that overlap would give it
    // twice.
    for (const std::string& p : prefixes)
      if (text.rfind(p, 0) == 0) found.push_back(text);
  }
  return found;
}

TEST(FirstLaunch, AShortRunLeavesTheFirstRunTableAndTheReleaseGateOnly) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";
  // There is no --autoplay, so the consent dialog gets no answer and the game stays in the boot
  // scene for all 30 frames. The pinned date keeps the run the same on any day.
  app_test::Run r =
      run_game({"--headless", "--frames", "30", "--save-dir", save, "--today", "2024-03-01"}, dir / "home");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  // Compares the whole list, so a consent line or a second scene change would fail as well as a
  // missing first one.
  EXPECT_EQ(lines_starting(r.out, {"scene: ", "consent"}), std::vector<std::string>{"scene: boot"}) << r.out;

  // A second process reads the save directory, so what it prints was really written to disk and
  // not just held by the first run.
  app_test::Run dump = run_game({"prefs", "dump", "--save-dir", save}, dir / "home");
  ASSERT_EQ(dump.exit_code, 0) << dump.describe();
  // The dump prints strings inside quotes, so the expected values carry them too; an empty string
  // is two quotes.
  const std::string zeros = "\"" + std::string(61, '0') + "\"";
  // This is the complete table: the maps are compared as a whole, so a key too many fails just
  // like a missing or changed one. A new first-run value in the game has to be added here.
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"level_no_1_fail_count", {"int", "1"}},
      {"level_no_2_fail_count", {"int", "1"}},
      {"level_no_3_fail_count", {"int", "1"}},
      {"level_no_4_fail_count", {"int", "1"}},
      {"level_no_5_fail_count", {"int", "1"}},
      {"stars_value1", {"string", zeros}},
      {"stars_value2", {"string", zeros}},
      {"stars_value3", {"string", zeros}},
      {"tutorial", {"int", "0"}},
      {"weapons_unlocked_1", {"int", "1"}},
      {"Admob_ad_count", {"int", "1"}},
      {"Ostrel_ad_count", {"int", "1"}},
      {"Home_ad_count", {"int", "1"}},
      {"Reward_ad_count", {"int", "1"}},
      {"level_start_count", {"int", "1"}},
      {"consent", {"int", "-1"}},
      {"which_country", {"string", "\"\""}},
      {"fake_loading_time_factor", {"float", "6"}},
      {"total_coins", {"int", "10"}},
      {"level_end_total_fps", {"float", "60"}},
      {"air_strike_count", {"int", "2"}},
      {"medic_pack_count", {"int", "3"}},
      {"yes_no_rate_us", {"int", "-1"}},
      {"sound_value", {"float", "0.5"}},
      {"music_value", {"float", "0.5"}},
      {"grenade_count", {"int", "2"}},
      {"tut", {"int", "0"}},
      {"rate_us_pressed", {"int", "0"}},
      {"sen_value", {"float", "0.5"}},
      {"dev_rel", {"int", "1"}},
  };
  std::map<std::string, std::pair<std::string, std::string>> stored;
  // Putting the dump into a map makes the order of its lines irrelevant.
  for (const auto& [key, v] : app_test::parse_prefs_dump(dump.out)) stored[key] = {v.type, v.value};
  EXPECT_EQ(stored, expected) << dump.out;
}

TEST(FirstLaunch, TheBotAnswersTheDialogOnceAndLaterLaunchesGoStraightToTheLevel) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";
  // Both launches use the same arguments and save directory, so what the first one stored is the
  // only difference between them.
  const std::vector<std::string> args = {"--headless", "--autoplay", "--levels",   "1",
                                         "--seed",     "1",          "--save-dir", save};
  const std::vector<std::string> kinds = {"scene: ", "consent", "level 1 started"};

  app_test::Run first = run_game(args, dir / "home");
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  // The order counts: the answer comes before the scene change, because the boot scene waits for
  // it.
  EXPECT_EQ(lines_starting(first.out, kinds),
            (std::vector<std::string>{"scene: boot", "consent answered: yes", "scene: boot -> 1",
                                      "level 1 started: 2 middle pieces"}))
      << first.out;

  app_test::Run again = run_game(args, dir / "home");
  ASSERT_EQ(again.exit_code, 0) << again.describe();
  // Further scene changes may follow, so only the first two lines are checked. A dialog would put
  // a consent line in second place. The size is asserted first because both entries are then read
  // by index.
  const std::vector<std::string> seen = lines_starting(again.out, {"scene: ", "consent"});
  ASSERT_GE(seen.size(), 2u) << again.out;
  EXPECT_EQ(seen[0], "scene: boot");
  EXPECT_EQ(seen[1], "scene: boot -> 1") << "no dialog the second time\n" << again.out;
  // This key is not in the first-run table above, so finding it shows that the answer was stored.
  // at() throws when the key is missing, which the test framework reports as a failure.
  EXPECT_EQ(app_test::parse_prefs_dump(run_game({"prefs", "dump", "--save-dir", save}, dir / "home").out)
                .at("PlayerConsent")
                .value,
            "1");
}

}  // namespace
