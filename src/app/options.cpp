/*
 * Declares the flags and subcommands with CLI11, which writes the values straight into Options,
 * and then applies the rules that span several flags. Validators check each value while the
 * command line is parsed and put the reason for a refusal into the error text. Help and version
 * end with exit code 0, wrong usage with 2, and otherwise the caller gets a Run result. The
 * cross-flag checks come after parsing because they ask which flags were given, not what their
 * values are.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "app/runtime.h"
#include "platform/services/calendar.h"
#include "platform/services/web_requests.h"
#include "scenes/game_scenes.h"

namespace app {

namespace {

// A whole number in [lo, hi]; says which of the two it is not. (CLI11's own
// range check calls "abc" out of range.)
template <class T>
CLI::Validator whole_number(T lo, T hi) {
  // CLI11 takes an empty string from a validator as accepted and any other text as the error to
  // print.
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        T v{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be used up: "12x" parses as 12 but stops early, so it is refused.
        if (ec == std::errc() && end == text.data() + text.size()) {
          if (v < lo || v > hi) return text + " is not in " + std::to_string(lo) + " to " + std::to_string(hi);
          return {};
        }
        // A number too large for the type is still a number.
        bool digits = !text.empty() && std::all_of(text.begin() + (text[0] == '-'), text.end(),
                                                   [](unsigned char c) { return c >= '0' && c <= '9'; });
        // Reached when parsing failed. "99999999999" overflows an int, and "-5" cannot be read as
        // unsigned, but both are whole numbers, so the message gives the range. A lone "-" has no
        // digits and gets the other message.
        if (digits && text != "-") return text + " is not in " + std::to_string(lo) + " to " + std::to_string(hi);
        return "\"" + text + "\" is not a whole number";
      },
      "N");
}

// Only checks the form. Options keeps the text, and whoever needs the two sides calls parse_size
// again.
CLI::Validator size_form() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int w = 0, h = 0;
        if (parse_size(text, w, h)) return {};
        return "\"" + text + "\" is not WxH with sides from 16 to 8192 (for example 450x800)";
      },
      "WxH");
}

CLI::Validator scene_name() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Read when the validator runs, so the scene list is looked up only if --start-scene is
        // given.
        const std::vector<std::string> names = scenes::scene_names(assets_dir());
        if (std::find(names.begin(), names.end(), text) != names.end()) return {};
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        return "there is no scene \"" + text + "\"; the scenes are: " + list;
      },
      "NAME");
}

}  // namespace

bool parse_size(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, rest = 0;
  // The count must be exactly 3. "450x800" fills three fields, "450x800p" also fills the fourth
  // and is refused as trailing text, and "450" fills only one.
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  // Written only after every check has passed, so a refused text leaves the caller's values alone.
  w = a;
  h = b;
  return true;
}

// Flags that are not given leave the defaults in o untouched, so the caller should pass a fresh
// Options.
ParseResult parse_options(int argc, char** argv, Options& o) {
  CLI::App cli{"Drovenmark: a squad runner. Steer the squad, pass the gates, reach the finish."};
  cli.set_version_flag("--version", std::string("drovenmark ") + DROVENMARK_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window (the default when no display exists)");
  cli.add_flag("--autoplay", o.autoplay, "Let a bot play: it presses start and steers");
  cli.add_option("--levels", o.levels, "Stop after this many levels")
      ->check(whole_number(0, std::numeric_limits<int>::max()));
  cli.add_option("--seed", o.seed, "Seed of the game's random generator")
      ->check(whole_number(0ull, std::numeric_limits<unsigned long long>::max()));
  cli.add_option("--save-dir", o.save_dir, "Directory for saves (default: $DROVENMARK_HOME, $XDG_DATA_HOME/drovenmark, ~/.local/share/drovenmark)");
  cli.add_flag("--offline", o.offline, "Behave as if no internet connection existed");
  cli.add_flag("--dev-build", o.dev_build, "Behave as a development build");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(whole_number(0L, std::numeric_limits<long>::max()));
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (offscreen rendering)");
  cli.add_option("--fps", o.fps, "Target frame rate")->check(whole_number(1, 1000));
  cli.add_option("--size", o.size, "Window or screenshot size WxH")->check(size_form());
  cli.add_option("--start-scene", o.start_scene, "Scene to start in (default: the game's first scene)")
      ->check(scene_name());
  cli.add_option("--dump-scene", o.dump_scene, "Write the active scene as JSON at the end of the run");
  cli.add_option("--today", o.today, "Take this day as today, local and UTC (YYYY-MM-DD; default: the real date)")
      ->check(CLI::Validator(
          [](std::string& s) {
            return platform::parse_calendar_date(s) ? std::string() : "not a date YYYY-MM-DD: " + s;
          },
          "YYYY-MM-DD"));
  cli.add_option("--promo-site", o.promo_site, "Base address of the promotion site, ending in / (default: assets/promo/)")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            if (std::string why = platform::web_address_error(s); !why.empty()) return why;
            if (s.back() != '/') return "the promotion site address must end in /: " + s;
            return {};
          },
          "URL"));
  cli.add_option("--ads-fill", o.ads_fill, "Chance that the simulated ad network fills a load, 0 to 1")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--record", o.record, "Write what the run needs to be replayed to FILE");
  auto* replay = cli.add_option("--replay", o.replay,
                                "Play a recording headless, with the recorded options and touches; saves go to "
                                "--save-dir (a new or empty directory) or a new temporary one");
  cli.add_flag("--render-stats", o.render_stats,
               "Time the drawing of every frame (the screenshot renders each one) and print the figures at the end");
  cli.add_flag("--verbose", o.verbose, "Print the log's info lines too");
  cli.add_option("--play-level", o.play_level, "Start in the level scene of a save that has reached this level")
      ->check(whole_number(1, 1000000));
  auto* prefs = cli.add_subcommand("prefs", "Inspect the saved preferences");
  auto* dump = prefs->add_subcommand("dump", "Print every key, its type and value, sorted by key");
  // Bound to the same field as the top-level --save-dir, so the flag works before or after "prefs
  // dump".
  dump->add_option("--save-dir", o.save_dir, "Directory for saves");
  // A bare "prefs" is a usage error and ends with exit code 2.
  prefs->require_subcommand(1);
  auto* balance = cli.add_subcommand("balance", "Play every catalogue level with the bot for several seeds; write balance.md and balance.png");
  balance->add_option("--seeds", o.balance_seeds, "Seeds per level (default 3)")->check(whole_number(1, 1000));
  balance->add_option("--levels", o.balance_levels, "Only the first N levels (default: all)")->check(whole_number(1, 1000000));
  balance->add_option("--jobs", o.balance_jobs, "Games at a time (default: one per core)")->check(whole_number(1, 1024));
  balance->add_option("--out", o.balance_out, "Folder for balance.md and balance.png (default: docs)");
  // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
  // stand before the general one, or both would end as errors.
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
  o.balance = balance->parsed();
  // A scene given with --start-scene wins over the level scene. This has to run before the default
  // at the end fills start_scene, because an empty string still means "not given" here.
  if (o.play_level > 0 && o.start_scene.empty()) o.start_scene = scenes::kLevelScene;
  if (replay->count() > 0) {
    // The recording says how the run went; anything that changes play must come from it.
    for (const char* flag : {"--record", "--autoplay", "--levels", "--seed", "--offline", "--dev-build", "--frames",
                             "--fps", "--start-scene", "--today", "--promo-site", "--ads-fill", "--screenshot",
                             "--size", "--play-level"}) {
      // Counts what was typed, not whether the value differs from the default: "--seed 1" is
      // refused with --replay even though 1 is the default seed.
      if (cli.count(flag) > 0) {
        std::fprintf(stderr, "drovenmark: %s cannot be given with --replay: the recording sets how the run goes\n",
                     flag);
        return {ParseResult::Exit, 2};
      }
    }
    // Leaves before the default scene is filled in, so start_scene is still empty when the caller
    // prepares the replay.
    return {};
  }
  if (o.play_level > 0 && !o.record.empty()) {
    // The recording would not carry the save it starts from.
    std::fprintf(stderr, "drovenmark: --play-level cannot be given with --record\n");
    return {ParseResult::Exit, 2};
  }
  // From here on an ordinary run has a start scene, and the rest of the program need not deal with
  // an empty one.
  if (o.start_scene.empty()) o.start_scene = scenes::kFirstScene;
  return {};
}

}  // namespace app
