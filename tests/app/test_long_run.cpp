// Fifty levels through the whole game in one process, as the headless
// binary plays them: what the World and the signals hold, and the files the
// process has open, are the same after level 50 as after level 10.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/gauges.h"
#include "app/runtime.h"
#include "app/session.h"
#include "game_process.h"

namespace {

TEST(LongRun, CountsStayFlatFromLevelTenToFifty) {
#ifdef DROVENMARK_SANITIZED
  GTEST_SKIP() << "a long run through the binary: the optimized tree runs it (too slow under the sanitizers)";
#endif
  app_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  app::Options options;
  options.headless = options.autoplay = true;
  options.levels = 100;  // the run stops once the menu after level 50 is read (a loss replays without the menu)
  options.seed = 2;
  options.save_dir = dir.path();
  options.today = "2026-03-02";
  options.start_scene = "boot";
  app::Runtime runtime(options);
  std::string error;
  ASSERT_TRUE(runtime.start(error)) << error;
  std::FILE* out = std::fopen((dir / "transcript.txt").c_str(), "w");
  ASSERT_NE(out, nullptr);
  app::GaugeMarks marks({10, 30, 50});
  {
    app::Session session(runtime, out);
    ASSERT_TRUE(session.begin());
    while (!marks.all_read() && session.frame(1.0f / 60.0f))
      marks.after_frame(runtime.world(), session.transcript().totals().played);
    session.finish();
  }
  std::fclose(out);
  const std::string transcript = app_test::read_file(dir / "transcript.txt");
  ASSERT_TRUE(marks.all_read()) << "the menu was not reached after levels 10, 30 and 50\n" << transcript;
  const app::Gauges& first = marks.read()[0];
  EXPECT_GT(first.objects, 0u);
  EXPECT_GT(first.subscribers, 0);
  for (size_t i = 1; i < marks.read().size(); ++i)
    EXPECT_TRUE(marks.read()[i].same_counts(first))
        << "level 10: " << app::describe(first) << "\nlevel " << marks.levels()[i] << ": "
        << app::describe(marks.read()[i]);
}

}  // namespace

namespace {

// The level selection has buttons up to the last chapter's last level; a
// save past it still plays on from the menu (any button starts the level reached).
TEST(LongRun, TheBotPlaysOnPastTheLastLevelButton) {
  app_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  app_test::Run r = app_test::run_game({"--headless", "--autoplay", "--levels", "1", "--play-level", "50",
                                        "--start-scene", "main_menu", "--frames", "20000", "--save-dir", dir / "save"},
                                       dir / "home");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  auto starts = app_test::level_starts(r.out);
  ASSERT_EQ(starts.size(), 1u) << r.out;
  EXPECT_EQ(starts[0].level, 50);
}

}  // namespace
