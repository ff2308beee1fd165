// A game killed at any moment (kill -9) leaves a save that agrees with
// itself: a won level's coins are paid exactly when the next level is
// unlocked. Half of the kills land on the store's own writes, where a win
// split over two commits would show.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "menus/economy_catalogue.h"
#include "platform/services/sqlite_preference_store.h"

namespace {

using app_test::TempDir;

struct Saved {
  int coins = 0, levels_unlocked = 1;
};

// A price of something the game sells.
bool is_price(int coins) {
  const EconomyCatalogue shop = load_economy_catalogue(DROVENMARK_SOURCE_DIR "/assets");
  for (const WeaponCard& w : shop.weapons) if (w.price == coins) return true;
  for (const UpgradeTable& u : shop.upgrades) for (int p : u.prices) if (p == coins) return true;
  for (const StoreItem& i : shop.items) if (i.price == coins) return true;
  return false;
}

Saved read_saved(const std::string& dir) {
  auto r = platform::SqlitePreferenceStore::read(dir, true);
  if (!r.values) return {};  // nothing saved yet
  return {r.values->get_int("total_coins"), r.values->get_int("levels_unlocked", 1)};
}

// Waits until the store's journal has been written `writes` times, or `limit`.
void wait_for_writes(int inotify_fd, int writes, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  alignas(inotify_event) char buf[4096];
  while (writes > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{inotify_fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
    ssize_t n = read(inotify_fd, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      auto* e = reinterpret_cast<inotify_event*>(buf + at);
      if (e->len > 0 && std::string(e->name) == "prefs.sqlite3-wal") --writes;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

TEST(InterruptedRuns, EveryKillLeavesCoinsPaidExactlyForTheUnlockedLevels) {
  constexpr int kKills = 30;
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // A first launch's coins are in before the kills start, so every run's
  // coins come from its wins alone.
  ASSERT_EQ(app_test::run_game({"--headless", "--frames", "30", "--save-dir", dir.path()}, dir / "home").exit_code, 0);
  ASSERT_EQ(read_saved(dir.path()).coins, app_test::kFirstRunCoins);
  std::mt19937 gen(20240504);
  int killed_mid_run = 0, wins_seen = 0;
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    const Saved before = read_saved(dir.path());
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_MODIFY), 0);

    app_test::Child game = app_test::spawn_game({"--headless", "--autoplay", "--levels", "100000", "--seed",
                                                 std::to_string(i + 1), "--save-dir", dir.path()},
                                                dir / "home");
    ASSERT_GT(game.pid, 0);
    if (i % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 500)(gen)));
    } else {
      // A win is a handful of journal writes; stop somewhere among them.
      wait_for_writes(watch, std::uniform_int_distribution<int>(1, 5)(gen), std::chrono::seconds(5));
    }
    kill(game.pid, SIGKILL);
    app_test::Run r = app_test::wait_game(game);
    close(watch);
    killed_mid_run += r.exit_code == 128 + SIGKILL;

    // The transcript reports each win after its coins were saved; a kill
    // right after a save may keep one more win than it printed.
    // Purchases move the balance too, each in one batch with what it bought;
    // a double-coins video's pay (four times the level's coins) may be saved
    // just before the kill and not yet printed.
    int wins = 0, reported = 0, last_unpaid = 0;
    for (const app_test::BalanceChange& c : app_test::balance_changes(r.out)) {
      wins += c.win ? 1 : 0;
      reported += c.delta;
      if (c.win) last_unpaid = 4 * c.delta;
      if (c.video) last_unpaid = 0;
      EXPECT_EQ(c.balance, before.coins + reported) << r.out;
    }
    wins_seen += wins;
    const Saved after = read_saved(dir.path());
    const int unlocked = after.levels_unlocked - before.levels_unlocked;
    const int extra_coins = after.coins - before.coins - reported;
    if (unlocked == wins) {
      // A kill right after a purchase's batch may keep one purchase it never printed.
      EXPECT_TRUE(extra_coins == 0 || is_price(-extra_coins) || (last_unpaid > 0 && extra_coins == last_unpaid))
          << "coins paid for a level that stayed locked, or lost: " << extra_coins << "\n" << r.describe();
    } else {
      EXPECT_EQ(unlocked, wins + 1) << r.describe();
      EXPECT_TRUE(extra_coins >= 50 && extra_coins < 150)
          << "a level unlocked without its coins: " << extra_coins << "\n" << r.describe();
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(killed_mid_run, kKills / 2) << "most runs must be killed, not end by themselves";
  EXPECT_GT(wins_seen, 0) << "some runs must get as far as a win";
  app_test::Run dump = app_test::run_game({"prefs", "dump", "--save-dir", dir.path()}, dir / "home");
  EXPECT_EQ(dump.exit_code, 0) << dump.describe();
}

}  // namespace
