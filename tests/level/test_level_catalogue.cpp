/*
 * Tests how level entries get from levels.json into memory and what comes back when that file is
 * unusable. parse_level_catalogue turns text into entries or an error; load_level_catalogue reads
 * the file and returns the built-in entries when reading or parsing fails. One test holds the
 * shipped file to a rising difficulty, two feed the parser good and bad text, and the last one
 * loads a missing and a broken file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "fixture.h"
#include "level/level_catalogue.h"

namespace {

const std::string kAssets = DROVENMARK_SOURCE_DIR "/assets";

// Needs an entry with at least one middle piece: with none it divides 0 by 0 and returns NaN,
// which then fails the EXPECT_GE comparisons below.
float mean_percentage(const MyLevelInfo& e) {
  float sum = 0;
  for (const auto& m : e.NumberOfMiddlePathsToSpawn) sum += m.PercentageOfHurdlesToOn;
  return sum / static_cast<float>(e.NumberOfMiddlePathsToSpawn.size());
}

bool valid_entry(const MyLevelInfo& e) {
  // The speed test is written as a negation so that NaN is refused along with zero and negative
  // speeds.
  if (e.NumberOfMiddlePathsToSpawn.empty() || !(e.MyEnemySpeed > 0)) return false;
  for (const auto& m : e.NumberOfMiddlePathsToSpawn)
    if (m.PercentageOfHurdlesToOn < 0 || m.PercentageOfHurdlesToOn > 100) return false;
  return true;
}

TEST(LevelCatalogue, ShippedFileStartsEasyAndGrowsHarder) {
  test::GameFixture f;
  auto levels = load_level_catalogue(kAssets);
  EXPECT_EQ(f.warnings_and_errors(), 0) << "the shipped file must load";
  ASSERT_GE(levels.size(), 21u) << "entry 0 plus at least 20 levels";
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_TRUE(valid_entry(levels[i])) << "entry " << i;
  // Entry 0 is left out of the climb, so the first pair compared is entries 1 and 2.
  for (size_t i = 2; i < levels.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "level " << i);
    EXPECT_GE(levels[i].NumberOfMiddlePathsToSpawn.size(), levels[i - 1].NumberOfMiddlePathsToSpawn.size());
    EXPECT_GE(levels[i].MyEnemySpeed, levels[i - 1].MyEnemySpeed);
    EXPECT_GE(mean_percentage(levels[i]), mean_percentage(levels[i - 1]));
  }
  // The loop accepts equal neighbours, so a flat catalogue would pass it; these strict checks
  // demand a real rise from entry 1 to the last.
  EXPECT_GT(levels.back().NumberOfMiddlePathsToSpawn.size(), levels[1].NumberOfMiddlePathsToSpawn.size());
  EXPECT_GT(levels.back().MyEnemySpeed, levels[1].MyEnemySpeed);
}

TEST(LevelCatalogue, ParsesPercentagesPerMiddlePieceAndDefaultsTheSpeed) {
  std::vector<MyLevelInfo> out;
  std::string error;
  ASSERT_TRUE(parse_level_catalogue(R"({"levels": [{"hurdles": [0, 100]}, {"hurdles": [12.5], "enemy_speed": 5}]})",
                                    out, error))
      << error;
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].NumberOfMiddlePathsToSpawn.size(), 2u);
  EXPECT_EQ(out[0].NumberOfMiddlePathsToSpawn[1].PercentageOfHurdlesToOn, 100);
  // The first entry names no speed, so 3.5 is the default. It and 12.5 are exact in binary, so
  // plain equality works.
  EXPECT_EQ(out[0].MyEnemySpeed, 3.5f);
  EXPECT_EQ(out[1].NumberOfMiddlePathsToSpawn[0].PercentageOfHurdlesToOn, 12.5f);
  EXPECT_EQ(out[1].MyEnemySpeed, 5.0f);
}

TEST(LevelCatalogue, MalformedTextIsRejectedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Entries are counted from 0 in the reasons, so the 101 in the second object is reported as
  // entry 1.
  const Case cases[] = {
      {"", "is not valid JSON"},
      {R"({"levels": [{"hurdles": [10]},)", "is not valid JSON"},
      {"[1, 2]", "needs a non-empty \"levels\" list"},
      {R"({"levels": []})", "needs a non-empty \"levels\" list"},
      {R"({"levels": {"hurdles": [1]}})", "needs a non-empty \"levels\" list"},
      {R"({"levels": [{"hurdles": [10]}, 7]})", "entry 1 is not an object"},
      {R"({"levels": [{"hurdles": []}]})", "entry 0 needs a non-empty \"hurdles\" list"},
      {R"({"levels": [{"enemy_speed": 3}]})", "entry 0 needs a non-empty \"hurdles\" list"},
      {R"({"levels": [{"hurdles": [10]}, {"hurdles": [101]}]})", "entry 1 has a hurdle percentage outside 0..100"},
      {R"({"levels": [{"hurdles": [-1]}]})", "entry 0 has a hurdle percentage outside 0..100"},
      {R"({"levels": [{"hurdles": ["50"]}]})", "entry 0 has a hurdle percentage that is not a number"},
      {R"({"levels": [{"hurdles": [50], "enemy_speed": 0}]})", "entry 0 has an \"enemy_speed\" that is not a positive"},
      {R"({"levels": [{"hurdles": [50], "enemy_speed": "fast"}]})", "entry 0 has an \"enemy_speed\""},
  };
  for (const Case& c : cases) {
    // Starts with one entry, so the empty check below shows that a failed parse clears what the
    // caller passed in.
    std::vector<MyLevelInfo> out{MyLevelInfo{}};
    std::string error;
    EXPECT_FALSE(parse_level_catalogue(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    EXPECT_TRUE(out.empty()) << c.text;
  }
}

TEST(LevelCatalogue, MissingOrBrokenFileFallsBackToBuiltInLevels) {
  const auto builtin = builtin_level_catalogue();
  ASSERT_GT(builtin.size(), 5u) << "levels past the end replay from the sixth entry";
  for (const auto& e : builtin) EXPECT_TRUE(valid_entry(e));

  {
    test::GameFixture f;
    auto levels = load_level_catalogue("/nonexistent/assets");
    EXPECT_EQ(levels.size(), builtin.size());
    EXPECT_TRUE(
        f.log.contains("Level catalogue /nonexistent/assets/levels.json could not be read; using the built-in levels"));
  }
  {
    test::GameFixture f;
    const std::string dir = testing::TempDir() + "drovenmark_catalogue";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. Entry 0 is valid here, yet one bad entry discards the whole file.
    std::ofstream(dir + "/levels.json") << R"({"levels": [{"hurdles": [10]}, {"hurdles": [300]}]})";
    auto levels = load_level_catalogue(dir);
    EXPECT_EQ(levels.size(), builtin.size());
    EXPECT_TRUE(
        f.log.contains("Level catalogue " + dir +
                       "/levels.json entry 1 has a hurdle percentage outside 0..100; using the built-in levels"));
    std::remove((dir + "/levels.json").c_str());
  }
}

}  // namespace
