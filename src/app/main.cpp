/*
 * Reads the command line, runs a tool (preference dump or balance) or starts the game in one of
 * three front ends, and returns the exit code. Log output goes through a sink that is a local of
 * main, so each path that adds it also removes it.
 */
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/balance.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/runtime.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  app::Options options;
  app::ParseResult r = app::parse_options(argc, argv, options);
  if (r.kind == app::ParseResult::Exit) return r.exit_code;
  if (options.prefs_dump) return app::run_prefs_dump(options);
  if (options.balance)
    return app::run_balance({options.balance_seeds, options.balance_levels, options.balance_jobs, options.balance_out});

  platform::ConsoleSink console(options.verbose);  // warnings and errors to stderr
  platform::Log::add_sink(&console);
  std::optional<app::Recording> recording;
  if (!options.replay.empty()) {
    // Nonzero is the exit code to leave with.
    int refused = app::prepare_replay(options, recording);
    if (refused) {
      platform::Log::remove_sink(&console);
      return refused;
    }
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  bool has_display = (display && *display) || (wayland && *wayland);
  if (!options.headless && !has_display && options.screenshot.empty()) {
    std::fprintf(stderr, "drovenmark: no display found; running headless\n");
    options.headless = true;
  }
  // Stays 1 when the runtime fails to start.
  int code = 1;
  {
    // The inner block destroys the runtime while the console sink is still registered, so anything
    // logged during shutdown still reaches it.
    app::Runtime runtime(options);
    if (recording) runtime.set_replay(std::move(*recording));
    std::string error;
    if (!runtime.start(error)) {
      std::fprintf(stderr, "drovenmark: %s\n", error.c_str());
    } else {
      if (!options.screenshot.empty())
        code = app::run_screenshot(runtime, stdout);
      else if (options.headless)
        code = app::run_headless(runtime, stdout);
      else
        code = app::run_windowed(runtime, stdout);
    }
  }
  platform::Log::remove_sink(&console);
  return code;
}
