// The sound clip cache as a player meets it: the first start writes it into
// the save directory, later ones read it, and a damaged one costs a warning
// and a slower start, never a different game.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "game_process.h"

namespace {

using app_test::run_game;
using app_test::TempDir;

std::string without_wall_time(const std::string& out) {
  return std::regex_replace(out, std::regex(", wall time [0-9.]+ s"), "");
}

TEST(ClipCacheStart, LaterStartsReadItAndADamagedOneIsMadeAgain) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";
  const std::string cache = save + "/sound_clips.cache";
  const std::vector<std::string> args{"--headless", "--autoplay", "--frames", "400", "--save-dir", save};

  app_test::Run first = run_game(args, dir / "home");
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  ASSERT_TRUE(std::filesystem::exists(cache));
  const std::string written = app_test::read_file(cache);
  ASSERT_GT(written.size(), 100000u);

  // The saves now hold a first run's progress; each later run starts from
  // the same saves, so their transcripts must agree.
  const std::string saved = save + "-copy";
  std::filesystem::copy(save, saved);
  app_test::Run second = run_game(args, dir / "home");
  ASSERT_EQ(second.exit_code, 0) << second.describe();
  EXPECT_EQ(second.err.find("clip cache"), std::string::npos) << second.err;
  EXPECT_EQ(app_test::read_file(cache), written);

  std::filesystem::remove_all(save);
  std::filesystem::copy(saved, save);
  app_test::write_file(cache, written.substr(0, written.size() / 3));
  app_test::Run damaged = run_game(args, dir / "home");
  ASSERT_EQ(damaged.exit_code, 0) << damaged.describe();
  EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(without_wall_time(damaged.out), without_wall_time(second.out));
  EXPECT_EQ(app_test::read_file(cache), written) << "written again whole";
}

}  // namespace
