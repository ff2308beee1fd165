#pragma once
// The command line of the game.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool autoplay = false;
  int levels = 0;            // 0: until quit (window) / 1 level (headless without autoplay)
  unsigned long long seed = 1;
  std::optional<std::string> save_dir;
  bool offline = false;
  bool dev_build = false;
  long frames = 0;           // 0: no limit
  std::string screenshot;
  int fps = 60;
  std::string size;          // WxH; empty: the front end's default
  std::string start_scene;   // the scene a run starts in; set to the first scene when not given
  std::string dump_scene;
  std::string today;         // YYYY-MM-DD for both the local and the UTC date; empty: the real date
  std::string promo_site;    // base address of the promotion site; empty: the one shipped in assets/promo/
  std::optional<double> ads_fill;  // fill rate of the simulated ad network, 0..1; none: assets/ads.json
  std::string record;         // write a recording of the run to this file
  std::string replay;         // play this recording headless
  int play_level = 0;        // > 0: a save that has reached this level, started in the level scene
                             // unless --start-scene says otherwise
  // "prefs dump"
  bool prefs_dump = false;
  bool render_stats = false;  // render every frame and print the render times
  // "balance"
  bool balance = false;
  int balance_seeds = 3, balance_levels = 0, balance_jobs = 0;
  std::string balance_out = "docs";
  bool verbose = false;      // info lines of the log on stdout
};

struct ParseResult {
  enum Kind { Run, Exit } kind = Run;
  int exit_code = 0;
};

// Parses argv; on --help, --version or a wrong flag prints and asks to exit.
ParseResult parse_options(int argc, char** argv, Options& out);

// "WxH" (x or X), each side 16 to 8192.
bool parse_size(const std::string& s, int& w, int& h);

}  // namespace app
