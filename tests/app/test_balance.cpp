// The balance report: what a run's transcript gives, the rows and the
// verdicts on the goals, and the subcommand on two levels through the binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/balance.h"
#include "game_process.h"

namespace {

// A transcript is plain text with a time stamp on each line, and the reader is given the level it
// should look for. The three texts here are the three ways a run can end: a win, a loss, and a run
// that stops with no result line.
TEST(Balance, ReadsTheResultAndTheTimeFromTheStartPress) {
  const std::string won =
      "[    0.00] scene: 1\n[    0.00] level 4 started: 3 middle pieces\n[    3.50] start pressed: playing weapon 1\n"
      "[   40.00] enemy killed (1 this level)\n[   53.50] level 4 won: +120 coins, balance 130\n";
  app::BalanceRun r = app::read_balance_run(won, 4, 2);
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(r.won);
  // The clock runs from the start press to the win line, 53.50 - 3.50 = 50, so the seconds spent
  // in the scene before the press do not count.
  EXPECT_DOUBLE_EQ(r.seconds_to_win, 50.0);
  EXPECT_EQ(r.coins, 120);

  // A loss is a result too, so finished is true without won. Coins come from the win line's
  // amount, and with no such line they stay 0.
  r = app::read_balance_run("[    3.50] start pressed: playing weapon 1\n[   20.00] level 4 lost: an enemy reached its mark\n", 4, 2);
  EXPECT_TRUE(r.finished);
  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.coins, 0);

  // Cut off before a result (the frame limit): neither won nor finished.
  r = app::read_balance_run("[    3.50] start pressed: playing weapon 1\n", 4, 2);
  EXPECT_FALSE(r.finished);
  EXPECT_FALSE(r.won);
}

// Builds rows from a bare table of outcomes: the outer index is the level less one, the inner
// index the seed less one. Each run counts as finished. A win with seed index s takes 30 + 10 * s
// seconds and pays 90 coins, so seeds 1, 2 and 3 would win in 30, 40 and 50 s; a loss has 0 for
// both.
std::vector<app::BalanceRow> rows_of(const std::vector<std::vector<bool>>& wins_by_level) {
  std::vector<app::BalanceRun> runs;
  for (size_t l = 0; l < wins_by_level.size(); ++l)
    for (size_t s = 0; s < wins_by_level[l].size(); ++s) {
      app::BalanceRun r;
      r.level = static_cast<int>(l + 1);
      r.seed = s + 1;
      r.finished = true;
      r.won = wins_by_level[l][s];
      r.seconds_to_win = r.won ? 30.0 + 10.0 * static_cast<double>(s) : 0;
      r.coins = r.won ? 90 : 0;
      runs.push_back(r);
    }
  // Levels count from 1, so one entry more than there are levels keeps the highest level number a
  // valid index.
  std::vector<MyLevelInfo> catalogue(wins_by_level.size() + 1);
  return app::balance_rows(runs, catalogue);
}

TEST(Balance, RowsAverageTimeOverWinsAndCoinsOverEveryRun) {
  auto rows = rows_of({{true, false, true}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].runs, 3);
  EXPECT_EQ(rows[0].wins, 2);
  EXPECT_DOUBLE_EQ(rows[0].mean_seconds_to_win, 40.0);  // seeds 1 and 3: 30 and 50 s
  // A loss counts here with its 0 coins: (90 + 0 + 90) / 3 = 60. The mean time above divides by
  // the two wins instead.
  EXPECT_DOUBLE_EQ(rows[0].mean_coins, 60.0);
}

TEST(Balance, VerdictsOnTheGoals) {
  const bool T = true, F = false;
  // Wins a level show what each verdict tolerates. 3, 0, 2, 1 fails the first goal at level 2 and
  // the third because of the drop from 3 to 0, yet passes as falling. 1, 1, 2, 3 fails only the
  // falling goal. 3, 1, 2, 1 passes all three, so a drop of two seeds is no cliff and a single
  // rise of one seed is let through.
  struct Case {
    const char* what;
    std::vector<std::vector<bool>> wins;
    std::vector<bool> ok;  // every level won once in three seeds, falling, no cliff
  } cases[] = {
      {"falling gently", {{T, T, T}, {T, T, F}, {T, F, F}, {T, F, F}}, {T, T, T}},
      {"a level never won before an easier one", {{T, T, T}, {F, F, F}, {T, T, F}, {T, F, F}}, {F, T, F}},
      {"rising by a seed a level", {{T, F, F}, {T, F, F}, {T, T, F}, {T, T, T}}, {T, F, T}},
      {"one step down and up by one seed", {{T, T, T}, {T, F, F}, {T, T, F}, {T, F, F}}, {T, T, T}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> v = app::balance_verdicts(rows_of(c.wins), 3);
    ASSERT_EQ(v.size(), 3u);
    // rfind with position 0 can match only at the very start, so a verdict with "ok" later in its
    // text does not count as passed.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(v[i].rfind("ok", 0) == 0, c.ok[i]) << v[i];
  }
}

TEST(Balance, TheSubcommandWritesTheTableAndThePlot) {
  app_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  app_test::Run r = app_test::run_game({"balance", "--seeds", "2", "--levels", "2", "--out", dir / "docs"}, dir / "home");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  const std::string md = app_test::read_file(dir / "docs/balance.md");
  EXPECT_NE(md.find("| level | middle pieces | enemy speed | hurdles % | win rate | mean time to win | mean coins |"),
            std::string::npos)
      << md;
  // The leading newline ties the match to the start of a table row; without it the same digits
  // could match in the middle of another row.
  EXPECT_NE(md.find("\n| 1 | 2 | 3 | 10 20 | "), std::string::npos) << md;
  EXPECT_NE(md.find("\n| 2 | "), std::string::npos) << md;
  // Two levels were asked for, so a third row would mean that the limit was ignored.
  EXPECT_EQ(md.find("\n| 3 | "), std::string::npos) << md;
  const std::string png = app_test::read_file(dir / "docs/balance.png");
  // The size must be checked before substr, which throws when its start lies past the end. A PNG
  // file begins with one byte that is not a letter, so its name is read from index 1.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(Balance, PlayLevelStartsInThatLevel) {
  app_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // --levels limits how many levels are played, not which ones: with 1 here and --play-level 7, a
  // single start is expected and it is level 7's.
  app_test::Run r = app_test::run_game(
      {"--headless", "--autoplay", "--levels", "1", "--play-level", "7", "--save-dir", dir / "save"}, dir / "home");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  auto starts = app_test::level_starts(r.out);
  ASSERT_EQ(starts.size(), 1u) << r.out;
  EXPECT_EQ(starts[0].level, 7);
  EXPECT_EQ(starts[0].middle_pieces, 4) << r.out;
}

}  // namespace
