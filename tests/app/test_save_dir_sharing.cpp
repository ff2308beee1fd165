// One save directory, several processes: a second game is turned away with
// a clear message and changes nothing, and `prefs dump` only ever reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"

namespace {

using app_test::read_file;
using app_test::run_game;
using app_test::TempDir;
namespace fs = std::filesystem;

// So many levels that the game does not end by itself within a test. Whoever starts it must kill
// it and then wait for it.
std::vector<std::string> long_run(const std::string& save_dir) {
  return {"--headless", "--autoplay", "--levels", "100000", "--save-dir", save_dir};
}

// Sorted because a directory iterator gives no fixed order, and two listings are compared as whole
// vectors. It holds paths, not contents, so a file changed in place does not show here.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until the game's transcript shows it has started playing.
bool wait_until_playing(const app_test::Child& game) {
  // The steady clock does not jump when the system time is set, so the limit of ten seconds holds.
  // On running out the function returns false and leaves the game running.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    // The output file is read afresh on each pass, as the child goes on writing to it.
    if (read_file(game.out_path).find("started") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(SaveDirSharing, ASecondGameOnAnExistingSaveIsTurnedAway) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string save = dir / "save";
  // This run ends before the others start, so that they meet a directory with a store already in
  // it.
  ASSERT_EQ(run_game({"--headless", "--autoplay", "--levels", "2", "--save-dir", save}, dir / "home").exit_code, 0);

  app_test::Child first = app_test::spawn_game(long_run(save), dir / "home");
  // Without this wait the second game could reach the directory first, and the roles the test
  // expects would be swapped.
  ASSERT_TRUE(wait_until_playing(first));
  app_test::Run second = run_game({"--headless", "--autoplay", "--levels", "1", "--save-dir", save}, dir / "home");
  EXPECT_EQ(second.exit_code, 1) << second.describe();
  EXPECT_NE(second.err.find("another game is using the save directory " + save), std::string::npos)
      << second.describe();
  EXPECT_EQ(second.out, "") << "it did not play";

  // A reader may look while the game runs.
  app_test::Run dump = run_game({"prefs", "dump", "--save-dir", save}, dir / "home");
  EXPECT_EQ(dump.exit_code, 0) << dump.describe();
  EXPECT_NE(dump.out.find("levels_unlocked int"), std::string::npos) << dump.out;

  kill(first.pid, SIGKILL);
  // SIGKILL gives the game no chance to clean up. Waiting for it makes sure the process is gone
  // before the next game tries the directory.
  app_test::wait_game(first);
  app_test::Run after = run_game({"--headless", "--frames", "1", "--save-dir", save}, dir / "home");
  EXPECT_EQ(after.exit_code, 0) << "a killed game frees the directory\n" << after.describe();
}

TEST(SaveDirSharing, OfTwoGamesStartedTogetherOnAFreshDirectoryOnePlays) {
  // Which game wins is a race, so it is run three times, each on a new directory.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string save = dir / "save";
    app_test::Child a = app_test::spawn_game(long_run(save), dir / "home");
    app_test::Child b = app_test::spawn_game(long_run(save), dir / "home");
    // Until one of them has given up (slow under the sanitizers), then a little longer.
    auto ended = [](pid_t pid) {
      // With WNOHANG, waitid also returns 0 when the child is still running. The zeroed si_pid
      // then stays 0, and that is what tells the two cases apart.
      siginfo_t info{};
      // WNOWAIT leaves the ended child to be collected, so wait_game can still get its exit status
      // afterwards.
      return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    };
    // At most 300 waits of 100 ms, so about 30 seconds, and it stops as soon as either game has
    // ended.
    for (int i = 0; i < 300 && !ended(a.pid) && !ended(b.pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One of the two has normally ended by now. It has not been collected yet, so its process id
    // cannot have passed to another process and the signal does no harm.
    kill(a.pid, SIGKILL);
    kill(b.pid, SIGKILL);
    app_test::Run ra = app_test::wait_game(a), rb = app_test::wait_game(b);
    // The game that exited with 1 is taken as the refused one. If neither did, b is picked and the
    // next check fails, printing both runs.
    const app_test::Run& refused = ra.exit_code == 1 ? ra : rb;
    const app_test::Run& played = ra.exit_code == 1 ? rb : ra;
    EXPECT_EQ(refused.exit_code, 1) << ra.describe() << rb.describe();
    EXPECT_NE(refused.err.find("another game is using the save directory"), std::string::npos) << refused.describe();
    // Death by a signal is reported as 128 plus its number: 128 + 9 = 137 for SIGKILL.
    EXPECT_EQ(played.exit_code, 128 + SIGKILL) << "the other played until killed\n" << played.describe();
    EXPECT_EQ(played.err, "") << played.describe();
  }
}

TEST(SaveDirSharing, PrefsDumpCreatesMovesAndRepairsNothing) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string home = dir / "home";

  // A mistyped directory.
  app_test::Run r = run_game({"prefs", "dump", "--save-dir", dir / "sav/typo"}, home);
  EXPECT_EQ(r.exit_code, 1) << r.describe();
  EXPECT_NE(r.err.find("there is no save directory " + (dir / "sav/typo")), std::string::npos) << r.describe();
  // Looks at the parent "sav", not "sav/typo", so that a half-made path is noticed as well.
  EXPECT_FALSE(fs::exists(dir / "sav"));

  // A directory with no store.
  fs::create_directories(dir / "empty");
  r = run_game({"prefs", "dump", "--save-dir", dir / "empty"}, home);
  EXPECT_EQ(r.exit_code, 1) << r.describe();
  EXPECT_NE(r.err.find("no saved preferences"), std::string::npos) << r.describe();
  EXPECT_TRUE(fs::is_empty(dir / "empty"));

  // A damaged store stays where it is, byte for byte.
  fs::create_directories(dir / "damaged");
  const std::string garbage(6000, '\x17');
  app_test::write_file(dir / "damaged/prefs.sqlite3", garbage);
  r = run_game({"prefs", "dump", "--save-dir", dir / "damaged"}, home);
  EXPECT_EQ(r.exit_code, 1) << r.describe();
  EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.describe();
  // The whole listing is compared, so a copy moved aside or a companion file left by the database
  // would fail the test too.
  EXPECT_EQ(listing(dir / "damaged"), std::vector<std::string>{dir / "damaged/prefs.sqlite3"});
  EXPECT_TRUE(read_file(dir / "damaged/prefs.sqlite3") == garbage);

  // A good store: listed, and the directory is as it was.
  const std::string save = dir / "save";
  ASSERT_EQ(run_game({"--headless", "--autoplay", "--levels", "1", "--save-dir", save}, home).exit_code, 0);
  const std::vector<std::string> before = listing(save);
  r = run_game({"prefs", "dump", "--save-dir", save}, home);
  EXPECT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_NE(r.out.find("total_coins int"), std::string::npos) << r.out;
  EXPECT_EQ(listing(save), before);
  // Every run here names its save directory, so none of them, the game included, has a reason to
  // create the home.
  EXPECT_FALSE(fs::exists(home));
}

}  // namespace
