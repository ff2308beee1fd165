#pragma once
// `drovenmark balance`: the bot plays every catalogue level for several
// seeds, each in a process of its own (this binary run again with
// --play-level), several at a time, and the results become a table and a
// plot in the output folder (balance.md and balance.png).
#include <string>
#include <vector>

#include "level/my_level_info.h"

namespace app {

struct BalanceOptions {
  int seeds = 3;
  int levels = 0;           // 0: every level of the catalogue
  int jobs = 0;             // processes at a time; 0: one per core
  std::string out_dir = "docs";
  long frame_limit = 60L * 600;  // a level the bot cannot finish is a loss after ten minutes of play
};

// One level played once, as read from its transcript.
struct BalanceRun {
  int level = 0;
  unsigned long long seed = 0;
  bool finished = false;  // the transcript shows a result
  bool won = false;
  double seconds_to_win = 0;  // game time from the start press to the win
  int coins = 0;              // paid by the win
};

// Reads a --play-level run's transcript.
BalanceRun read_balance_run(const std::string& transcript, int level, unsigned long long seed);

struct BalanceRow {
  int level = 0;
  int middle_pieces = 0;
  float enemy_speed = 0;
  std::vector<float> hurdles;
  int runs = 0, wins = 0;
  double mean_seconds_to_win = 0;  // over the wins
  double mean_coins = 0;           // over every run, a loss paying nothing
  double win_rate() const { return runs ? static_cast<double>(wins) / runs : 0; }
};

// Rows in level order from the runs; the catalogue's entries give the pieces, speeds and hurdles.
std::vector<BalanceRow> balance_rows(const std::vector<BalanceRun>& runs, const std::vector<MyLevelInfo>& catalogue);

// What the goals say of the rows, one line each, "ok" or "MISS" first.
std::vector<std::string> balance_verdicts(const std::vector<BalanceRow>& rows, int seeds);

std::string balance_markdown(const std::vector<BalanceRow>& rows, int seeds, const std::string& command);
// The plot: win rate as bars, mean time to win as a line, by level.
bool write_balance_plot(const std::vector<BalanceRow>& rows, const std::string& png_path);

// Runs it all; returns the exit code (0 once written, 1 when a run could not start or a file not be written).
int run_balance(const BalanceOptions& options);

}  // namespace app
