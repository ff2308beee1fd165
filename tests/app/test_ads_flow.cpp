// A fresh install played for three levels by the bot: every interstitial,
// rewarded video and analytics event at its place in the flow, the same in
// the transcript, in analytics.jsonl and in the stored counters.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using nlohmann::json;

int count_lines(const std::string& text, const std::string& needle) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

std::vector<int> iota_from(int first, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(first + i);
  return v;
}

class AdsFlowSeed : public ::testing::TestWithParam<int> {};

TEST_P(AdsFlowSeed, AFreshThreeLevelRunSendsEveryEventInItsOrderAndCountsOnePastTheLast) {
  app_test::TempDir dir;
  const std::string save = dir / "save";
  app_test::Run run = app_test::run_game({"--headless", "--autoplay", "--levels", "3", "--seed",
                                          std::to_string(GetParam()), "--today", "2026-12-23", "--save-dir", save},
                                         dir / "home");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  // Three results; a loss replays its level, so the levels reached are the wins plus one at most.
  int wins = 0, losses = 0, failed_at = 0;
  for (const app_test::LevelResult& r : app_test::level_results(run.out)) {
    wins += r.won;
    losses += !r.won;
    if (!r.won) failed_at = r.level;
  }
  ASSERT_EQ(wins + losses, 3) << run.out;
  // The ads draw apart from level play, so they cannot cost the run a level.
  if (GetParam() == 1) EXPECT_EQ(losses, 0) << run.out;
  const int reached = wins + (losses > 0 && failed_at > wins ? 1 : 0);

  // Each kind in its own order: the suffix after the account code, and the one value.
  std::map<std::string, std::vector<int>> sent;
  int lines = 0;
  std::istringstream in(app_test::read_file(save + "/analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    json e = json::parse(line, nullptr, false);
    ASSERT_TRUE(e.is_object()) << line;
    const std::string name = e.value("name", "");
    const auto cut = name.find('_');
    ASSERT_NE(cut, std::string::npos) << name;
    ASSERT_EQ(e["values"].size(), 1u) << line;
    sent[name.substr(cut)].push_back(e["values"].begin()->get<int>());
    ++lines;
  }
  EXPECT_EQ(sent["_Level_Start"], iota_from(1, reached)) << "first starts only, in order";
  EXPECT_EQ(sent["_Level_Complete"], iota_from(1, wins)) << "first completions only, in order";
  if (losses == 0) EXPECT_EQ(sent["_Level_Complete"], (std::vector<int>{1, 2, 3}));
  const int interstitials = count_lines(run.out, "ad shown: Interstitial_Android");
  const int rewarded = count_lines(run.out, "ad shown: Rewarded_Android");
  // Every level end and the starts from level 2 on; the third win's doubled coins.
  EXPECT_GE(interstitials, 3) << run.out;
  EXPECT_EQ(rewarded, wins == 3 ? 1 : 0) << run.out;
  EXPECT_EQ(sent["_For_Ostrel"], iota_from(1, interstitials));
  EXPECT_EQ(sent["_For_Reward"], iota_from(1, rewarded));
  // Failures report their own kind, one per lost level.
  int failures = 0;
  size_t kinds = 0;
  for (const auto& [suffix, values] : sent) {
    kinds += !values.empty();
    if (suffix.rfind("_Level_no_", 0) == 0) failures += static_cast<int>(values.size());
  }
  EXPECT_EQ(failures, losses);
  EXPECT_EQ(kinds, (rewarded ? 4u : 3u) + (losses ? 1u : 0u)) << "no other kind of event in this run";
  EXPECT_EQ(count_lines(run.out, "] analytics: "), lines) << "the transcript tells every event";

  // The bot closes every interstitial it can and watches the rewarded video, which pays.
  EXPECT_EQ(count_lines(run.out, "ad skipped: Interstitial_Android"), interstitials) << run.out;
  EXPECT_EQ(count_lines(run.out, "ad completed: Rewarded_Android"), rewarded) << run.out;
  EXPECT_EQ(count_lines(run.out, "reward paid: DoubleCoinsButton for Rewarded_Android"), rewarded) << run.out;

  app_test::Run dump = app_test::run_game({"prefs", "dump", "--save-dir", save}, dir / "home");
  ASSERT_EQ(dump.exit_code, 0) << dump.describe();
  auto prefs = app_test::parse_prefs_dump(dump.out);
  EXPECT_EQ(prefs["level_start_count"].value, std::to_string(reached + 1));
  EXPECT_EQ(prefs["level_complete_count"].value, std::to_string(wins + 1));
  EXPECT_EQ(prefs["Ostrel_ad_count"].value, std::to_string(interstitials + 1));
  EXPECT_EQ(prefs["Reward_ad_count"].value, std::to_string(rewarded + 1));
  EXPECT_EQ(prefs["Admob_ad_count"].value, "1");
  EXPECT_EQ(prefs["Home_ad_count"].value, "1");
}

// Seed 1 is the issue's own run; seed 2 another.
INSTANTIATE_TEST_SUITE_P(Seeds, AdsFlowSeed, ::testing::Values(1, 2));

// Behind a video the game is paused: the video's lines carry the game time
// it was shown at, the doubled coins land on the balance of the won level.
TEST(AdsFlow, AVideoStopsGameTimeAndTheDoubledCoinsAreFiveTimesTheLevels) {
  app_test::TempDir dir;
  app_test::Run run = app_test::run_game(
      {"--headless", "--autoplay", "--levels", "3", "--seed", "2", "--save-dir", dir / "save"}, dir / "home");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  std::istringstream in(run.out);
  std::string shown_at;
  int paired = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("ad shown: ") != std::string::npos) shown_at = line.substr(0, 11);
    if (line.find("ad skipped: ") != std::string::npos || line.find("ad completed: ") != std::string::npos) {
      EXPECT_EQ(line.substr(0, 11), shown_at) << line;
      ++paired;
    }
  }
  EXPECT_GE(paired, 4);
  auto results = app_test::level_results(run.out);
  ASSERT_EQ(results.size(), 3u);
  ASSERT_TRUE(results[2].won);
  const std::string paid = ": +" + std::to_string(4 * results[2].coins) + " coins, balance " +
                           std::to_string(results[2].balance + 4 * results[2].coins);
  EXPECT_EQ(count_lines(run.out, "reward paid: DoubleCoinsButton for Rewarded_Android" + paid), 1) << run.out;
}

}  // namespace

namespace {

// The dump of a run from the boot scene holds the ads object, kept across
// the scene loads, with what the promotion client downloaded.
TEST(AdsFlow, TheSceneDumpShowsTheKeptAdsObjectWithItsDownloadedLists) {
  app_test::TempDir dir;
  app_test::Run run = app_test::run_game({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--save-dir",
                                          dir / "save", "--dump-scene", dir / "scene.json"},
                                         dir / "home");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  json dump = json::parse(app_test::read_file(dir / "scene.json"), nullptr, false);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["scene"], "1");
  const json* ads = nullptr;
  for (const json& o : dump["objects"]) {
    EXPECT_NE(o["path"], "AdNetworkScreen") << "the app's video screen is not the game's";
    if (o["path"] == "AdsObject") ads = &o;
  }
  ASSERT_TRUE(ads) << "no ads object in the dump";
  EXPECT_EQ((*ads)["tag"], "ads_obj");
  std::map<std::string, json> fields;
  for (const json& c : (*ads)["components"]) fields[c["type"]] = c["fields"];
  for (const char* type : {"Get_Data_From_Server", "AdManager", "OstrelAds", "Ads_Count_Analytics", "AnalyticsHandler"})
    EXPECT_TRUE(fields.count(type)) << type;
  const json& client = fields["Get_Data_From_Server"];
  EXPECT_EQ(client["LinksGot"], true);
  ASSERT_EQ(client["native_names"].size(), 17u);
  EXPECT_EQ(client["native_names"][0], "");
  for (int i = 1; i <= 16; ++i) EXPECT_NE(client["native_names"][i], "") << i;
  EXPECT_EQ(fields["OstrelAds"]["GameId"], "5531807");
}

}  // namespace
