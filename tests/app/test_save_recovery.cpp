// A damaged preference store must not stop the game: the run goes on with a
// fresh store, and the damaged file is kept, byte for byte, beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using app_test::read_file;
using app_test::run_game;
using app_test::TempDir;

const std::string kStore = "prefs.sqlite3";

// The standard fixes the output of mt19937 for a given seed, so a failing case can be repeated
// with the same bytes.
std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// The store a one-level run leaves behind.
std::string real_store() {
  TempDir dir;
  run_game({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--save-dir", dir.path()}, dir / "home");
  return read_file(dir / kStore);
}

// Files moved aside, without SQLite's companion files.
std::vector<std::string> moved_aside(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (!name.starts_with(kStore + ".corrupt-")) continue;
    // These names begin with the same prefix, so without this line one store moved aside could be
    // counted several times.
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    found.push_back(name);
  }
  return found;
}

std::vector<std::string> one_level(const std::string& save_dir) {
  return {"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--save-dir", save_dir};
}

struct DamageCase {
  const char* name;
  // A function rather than a string, so the bytes are made when the case's turn comes. For two of
  // the cases that means playing a whole level in real_store().
  std::function<std::string()> bytes;
};

TEST(SaveRecovery, DamagedStoreIsKeptAsideAndTheGameStartsFresh) {
  // The length 16 is given because the header ends in a zero byte, at which a plain C string would
  // stop. With 8176 random bytes after it the file is 8192 long, two blocks of 4096. The cut at
  // 6000 falls inside the second such block.
  const DamageCase cases[] = {
      {"random bytes", [] { return random_bytes(5000, 12345); }},
      {"database header then garbage",
       [] { return std::string("SQLite format 3\0", 16) + random_bytes(8176, 777); }},
      {"store cut short", [] { return real_store().substr(0, 6000); }},
      {"store with a page overwritten",
       [] {
         std::string s = real_store();
         // Overwrites bytes 4096 to 8191 and leaves the first 4096 alone, so the file still begins
         // as a real database and the damage lies further in.
         if (s.size() >= 8192) s.replace(4096, 4096, std::string(4096, '\xff'));
         return s;
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Kept in a variable because the same bytes are needed again below, to compare with the file
    // moved aside.
    const std::string damaged = c.bytes();
    // Also stops the case if real_store() came back empty or nearly so, which would test something
    // other than a damaged store.
    ASSERT_GT(damaged.size(), 1000u);
    app_test::write_file(dir / kStore, damaged);

    app_test::Run r = run_game(one_level(dir.path()), dir / "home");
    ASSERT_EQ(r.exit_code, 0) << r.describe();

    std::vector<std::string> aside = moved_aside(dir.path());
    ASSERT_EQ(aside.size(), 1u) << r.describe();
    EXPECT_TRUE(read_file(dir / aside[0]) == damaged) << aside[0] << " does not hold the damaged bytes";
    EXPECT_NE(r.err.find(aside[0]), std::string::npos) << "the player is told where the old file went\n" << r.err;

    // A fresh start plays level 1, and its progress lands in a working store.
    std::vector<app_test::LevelStart> starts = app_test::level_starts(r.out);
    ASSERT_FALSE(starts.empty()) << r.out;
    EXPECT_EQ(starts[0].level, 1);
    std::optional<app_test::Summary> s = app_test::summary_of(r.out);
    ASSERT_TRUE(s) << r.out;
    app_test::Run dump = run_game({"prefs", "dump", "--save-dir", dir.path()}, dir / "home");
    ASSERT_EQ(dump.exit_code, 0) << dump.describe();
    EXPECT_EQ(dump.err, "") << "the new store reads back cleanly";
    auto prefs = app_test::parse_prefs_dump(dump.out);
    // The dump is read by a separate process after the game has ended, so these values come from
    // the file and not from the game's memory.
    EXPECT_EQ(prefs["levels_unlocked"].value, std::to_string(s->levels_unlocked)) << dump.out;
    // The store started fresh, so its total must be the coins of a first run plus those this run's
    // summary reports. Anything carried over from the damaged store would break the sum.
    EXPECT_EQ(prefs["total_coins"].value, std::to_string(app_test::kFirstRunCoins + s->coins)) << dump.out;
    EXPECT_EQ(moved_aside(dir.path()).size(), 1u) << "the new store was not moved aside again";
  }
}

TEST(SaveRecovery, RepeatedDamageKeepsEveryOriginal) {
  // Two damaged starts usually fall in the same second, so their aside names collide.
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // The two differ in seed and in length, so the kept files cannot be mistaken for one another.
  const std::string a = random_bytes(3000, 1), b = random_bytes(4000, 2);
  app_test::write_file(dir / kStore, a);
  app_test::Run first = run_game(one_level(dir.path()), dir / "home");
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  // Writes over the fresh store that the first run has just made, so the second start meets damage
  // again.
  app_test::write_file(dir / kStore, b);
  app_test::Run second = run_game(one_level(dir.path()), dir / "home");
  ASSERT_EQ(second.exit_code, 0) << second.describe();

  std::vector<std::string> aside = moved_aside(dir.path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{read_file(dir / aside[0]), read_file(dir / aside[1])};
  // Either order is accepted, because the directory iterator behind moved_aside() promises none.
  EXPECT_TRUE((contents[0] == a && contents[1] == b) || (contents[0] == b && contents[1] == a))
      << "an original was lost or overwritten";
}

}  // namespace
