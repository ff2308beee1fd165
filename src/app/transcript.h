#pragma once
// The headless run's account for a person: one line per event a player
// would notice, stamped with game time, and a closing summary.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/level_watch.h"

namespace app {

struct RunTotals {
  int played = 0, won = 0, lost = 0, coins = 0;  // coins: levels' rewards and videos' rewards
};

class Transcript {
 public:
  explicit Transcript(std::FILE* out) : out_(out) { line_.reserve(512); }
  void write(const LevelEvent& e);
  void line(std::string_view text);
  const RunTotals& totals() const { return totals_; }

 private:
  std::FILE* out_;
  RunTotals totals_;
  std::string line_;  // kept, so writing an event allocates nothing
};

std::string format_event(const LevelEvent& e);
// The same line appended to `out`.
void format_event_into(std::string& out, const LevelEvent& e);

}  // namespace app
