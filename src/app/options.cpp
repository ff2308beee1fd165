#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "platform/services/calendar.h"

namespace app {

ParseResult parse_options(int argc, char** argv, Options& o) {
  CLI::App cli{"Drovenmark: a squad runner. Steer the squad, pass the gates, reach the finish."};
  cli.set_version_flag("--version", std::string("drovenmark ") + DROVENMARK_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window (the default when no display exists)");
  cli.add_flag("--autoplay", o.autoplay, "Let a bot play: it presses start and steers");
  cli.add_option("--levels", o.levels, "Stop after this many levels")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  cli.add_option("--seed", o.seed, "Seed of the game's random generator");
  cli.add_option("--save-dir", o.save_dir, "Directory for saves (default: $DROVENMARK_HOME, $XDG_DATA_HOME/drovenmark, ~/.local/share/drovenmark)");
  cli.add_flag("--offline", o.offline, "Behave as if no internet connection existed");
  cli.add_flag("--dev-build", o.dev_build, "Behave as a development build");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::Range(0L, std::numeric_limits<long>::max()));
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (offscreen rendering)");
  cli.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(1, 1000));
  cli.add_option("--size", o.size, "Window or screenshot size WxH");
  cli.add_option("--dump-scene", o.dump_scene, "Write the active scene as JSON at the end of the run");
  cli.add_option("--today", o.today, "Take this day as today, local and UTC (YYYY-MM-DD; default: the real date)")
      ->check(CLI::Validator(
          [](std::string& s) {
            return platform::parse_calendar_date(s) ? std::string() : "not a date YYYY-MM-DD: " + s;
          },
          "YYYY-MM-DD"));
  cli.add_flag("--verbose", o.verbose, "Print the log's info lines too");
  auto* prefs = cli.add_subcommand("prefs", "Inspect the saved preferences");
  auto* dump = prefs->add_subcommand("dump", "Print every key, its type and value, sorted by key");
  dump->add_option("--save-dir", o.save_dir, "Directory for saves");
  prefs->require_subcommand(1);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::fputs(cli.help().c_str(), stdout);
    return {ParseResult::Exit, 0};
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return {ParseResult::Exit, 0};
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "drovenmark: %s\n\n%s", e.what(), cli.help().c_str());
    return {ParseResult::Exit, 2};
  }
  o.prefs_dump = dump->parsed();
  return {};
}

}  // namespace app
