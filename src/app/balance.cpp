/*
 * Plays catalogue levels from 1 up, once per seed, by running this same program again as child
 * processes, and turns what they print into a report. The path is one way: run_balance queues
 * jobs, start_job forks each into its own temporary directory, read_balance_run parses the
 * transcript left there, and balance_rows folds the runs into one row per level. The verdicts, the
 * table and the plot are then all worked out from those rows. A transcript has to be read after
 * its child has ended and before its directory is removed. The plot is drawn pixel by pixel on a
 * small canvas with its own digit font.
 */
#include "app/balance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "app/runtime.h"
#include "level/level_catalogue.h"
#include "platform/render/texture.h"
#include "platform/services/image_decode.h"

// POSIX leaves this declaration to the program; start_job hands it to execve so the child keeps
// the parent's environment.
extern char** environ;

namespace app {

namespace {

// The day every run takes as today, so the weekday ad rules are the same for all.
constexpr const char* kToday = "2026-03-02";

// A file that cannot be opened gives an empty string, which read_balance_run turns into an
// unfinished run.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Resolves Linux's link to the running executable. On an error the result is empty, and
// run_balance stops before starting anything.
std::string self_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// Level and seed are set when the job is queued; start_job fills in the pid, the directory and the
// transcript path. run_balance removes the directory.
struct Job {
  int level = 0;
  unsigned long long seed = 0;
  pid_t pid = -1;
  std::string dir, out;
};

// Starts `self` on one level in a save directory of its own, its transcript to a file there.
bool start_job(const std::string& self, Job& job, long frame_limit) {
  // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place.
  char templ[] = "/tmp/drovenmark-balance-XXXXXX";
  if (!mkdtemp(templ)) return false;
  job.dir = templ;
  job.out = job.dir + "/transcript.txt";
  const std::vector<std::string> args{self,           "--headless", "--autoplay",   "--levels",
                                      "1",            "--seed",     std::to_string(job.seed),
                                      "--play-level", std::to_string(job.level),    "--frames",
                                      std::to_string(frame_limit),  "--today",      kToday,
                                      "--save-dir",   job.dir + "/save"};
  // These pointers reach into the strings of args, so args has to stay alive and unchanged until
  // the exec. The null pointer at the end is how execve finds the end of the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The arguments and the path are built before the fork, so the child has nothing left to do but
  // make system calls.
  job.pid = fork();
  if (job.pid < 0) return false;
  if (job.pid == 0) {
    int out = open(job.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null_fd = open("/dev/null", O_RDWR);
    // _exit rather than exit, so the child does not flush its copy of the parent's stdio buffers.
    // The parent counts any nonzero status as a failure.
    if (out < 0 || null_fd < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    dup2(null_fd, STDIN_FILENO);
    // Returns only when it fails, so the line after it is reached only then.
    execve(self.c_str(), argv.data(), environ);
    _exit(127);
  }
  // True means that the fork worked. A failed exec shows up later, as exit status 127 in
  // run_balance.
  return true;
}

std::string percent_list(const std::vector<float>& hurdles) {
  std::string s;
  // %g drops trailing zeros, so 50 and 12.5 become "50 12.5".
  for (float h : hurdles) {
    char b[16];
    std::snprintf(b, sizeof b, "%s%g", s.empty() ? "" : " ", h);
    s += b;
  }
  return s;
}

// --- the plot ----------------------------------------------------------------

// Digits 0-9 in a 3x5 font, one row of three bits each, top first.
constexpr unsigned char kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                          {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                          {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Four bytes a pixel, row by row from the top, starting as opaque white. Colours are passed as
// 0xRRGGBB.
struct Canvas {
  int w, h;
  std::vector<uint8_t> rgba;
  Canvas(int w_, int h_) : w(w_), h(h_), rgba(static_cast<size_t>(w_) * h_ * 4, 255) {}
  void set(int x, int y, uint32_t c) {
    // Clipping here lets fill, line and number draw past the edges without checks of their own.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    // For 0x4a7bd0 the three bytes are 0x4a, 0x7b and 0xd0.
    p[0] = c >> 16 & 255;
    p[1] = c >> 8 & 255;
    p[2] = c & 255;
    p[3] = 255;
  }
  // Corners may come in either order and both ends are filled, so x from 3 to 5 is three pixels
  // wide.
  void fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y, c);
  }
  void line(int x0, int y0, int x1, int y1, uint32_t c, int thick = 1) {
    // One step per pixel along the longer axis, so the line has no gaps. The max(1, ...) below
    // keeps a line of zero length from dividing by zero.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i < steps; ++i) {
      const int x = x0 + (x1 - x0) * i / std::max(1, steps - 1), y = y0 + (y1 - y0) * i / std::max(1, steps - 1);
      // Stamps a square at each point: a thickness of 3 reaches one pixel to each side of the
      // centre.
      fill(x - thick / 2, y - thick / 2, x + thick / 2, y + thick / 2, c);
    }
  }
  // A number in the digit font, `scale` pixels a dot, its right edge at x when right-aligned.
  void number(int x, int y, int value, uint32_t c, int scale = 2, bool right = false) {
    const std::string s = std::to_string(value);
    // Each digit takes three dots and a gap, and the last gap is dropped: "100" at scale 2 is 3 *
    // 8 - 2 = 22 pixels wide.
    const int width = static_cast<int>(s.size()) * 4 * scale - scale;
    if (right) x -= width;
    for (char ch : s) {
      // The value must not be negative, since the font has no minus sign. In each row the highest
      // of the three bits is the left dot, so a row of 1 lights only the right one.
      const unsigned char* g = kDigits[ch - '0'];
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g[row] >> (2 - col) & 1) fill(x + col * scale, y + row * scale, x + col * scale + scale - 1, y + row * scale + scale - 1, c);
      x += 4 * scale;
    }
  }
};

}  // namespace

// Takes the first start line and stops at the first result. With no result line the run stays
// unfinished and not won, which balance_rows counts as a loss.
BalanceRun read_balance_run(const std::string& transcript, int level, unsigned long long seed) {
  static const std::regex start(R"(^\[ *([0-9.]+)\] start pressed: .*$)");
  static const std::regex won(R"(^\[ *([0-9.]+)\] level (\d+) won: \+(\d+) coins.*$)");
  static const std::regex lost(R"(^\[ *([0-9.]+)\] level (\d+) lost: .*$)");
  BalanceRun r;
  r.level = level;
  r.seed = seed;
  double started = -1;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (started < 0 && std::regex_match(line, m, start)) {
      started = std::stod(m[1]);
    } else if (std::regex_match(line, m, won)) {
      r.finished = r.won = true;
      r.coins = std::stoi(m[3]);
      // Stamps of 12.5 at the start and 72.5 at the win give 60 seconds. Without a start line the
      // win's own stamp is used.
      r.seconds_to_win = started >= 0 ? std::stod(m[1]) - started : std::stod(m[1]);
      break;
    } else if (std::regex_match(line, m, lost)) {
      r.finished = true;
      break;
    }
  }
  return r;
}

// Runs come in the order their processes ended; the map puts the rows back in level order.
std::vector<BalanceRow> balance_rows(const std::vector<BalanceRun>& runs, const std::vector<MyLevelInfo>& catalogue) {
  std::map<int, BalanceRow> by_level;
  for (const BalanceRun& r : runs) {
    BalanceRow& row = by_level[r.level];
    // A count of zero marks a row the map has just made, so the catalogue is read once per level.
    // A level outside it keeps zeros and no hurdles.
    if (row.runs == 0) {
      row.level = r.level;
      if (r.level >= 0 && r.level < static_cast<int>(catalogue.size())) {
        const MyLevelInfo& e = catalogue[r.level];
        row.middle_pieces = static_cast<int>(e.NumberOfMiddlePathsToSpawn.size());
        row.enemy_speed = e.MyEnemySpeed;
        for (const MiddlePathHurdleinfo& h : e.NumberOfMiddlePathsToSpawn) row.hurdles.push_back(h.PercentageOfHurdlesToOn);
      }
    }
    ++row.runs;
    // The two mean fields hold sums until the loop below divides them, the coins by runs and the
    // seconds by wins.
    row.mean_coins += r.coins;
    if (r.won) {
      ++row.wins;
      row.mean_seconds_to_win += r.seconds_to_win;
    }
  }
  std::vector<BalanceRow> rows;
  for (auto& [level, row] : by_level) {
    row.mean_coins /= row.runs;
    // A level without a win keeps 0 here; the table and the plot check wins before they show a
    // time.
    if (row.wins) row.mean_seconds_to_win /= row.wins;
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> balance_verdicts(const std::vector<BalanceRow>& rows, int seeds) {
  std::vector<std::string> out;
  // Won at least once in three seeds, so with N seeds at least N / 3 wins.
  const int needed = std::max(1, seeds / 3);
  std::string never;
  for (const BalanceRow& r : rows)
    if (r.wins < needed) never += (never.empty() ? "" : ", ") + std::to_string(r.level);
  out.push_back(never.empty() ? "ok: every level won in at least one seed of three"
                              : "MISS: levels won in fewer than one seed of three: " + never);
  // Falling: the second half of the levels wins less often than the first.
  if (rows.size() >= 2) {
    // With an odd number of rows the middle one goes to the second half: 5 rows split into 2 and
    // 3. Two rows or more leave neither half empty.
    const size_t half = rows.size() / 2;
    double first = 0, second = 0;
    for (size_t i = 0; i < rows.size(); ++i) (i < half ? first : second) += rows[i].win_rate();
    first /= static_cast<double>(half);
    second /= static_cast<double>(rows.size() - half);
    char b[160];
    std::snprintf(b, sizeof b, "%s: win rate falling as levels grow (first half %.0f%%, second half %.0f%%)",
                  second <= first ? "ok" : "MISS", first * 100, second * 100);
    out.push_back(b);
  }
  // Much harder: the level after it wins in more than half the runs more
  // (two seeds of three; one seed apart is within the noise of three).
  std::string steps;
  // Written as i + 1 < size because the size is unsigned, and size - 1 would wrap round when there
  // are no rows.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i + 1].win_rate() - rows[i].win_rate() > 0.5)
      steps += (steps.empty() ? "" : ", ") + std::to_string(rows[i].level);
  out.push_back(steps.empty() ? "ok: no level much harder than the one after it"
                              : "MISS: levels much harder than the one after them: " + steps);
  return out;
}

std::string balance_markdown(const std::vector<BalanceRow>& rows, int seeds, const std::string& command) {
  std::ostringstream md;
  md << "# Balance\n\n"
     << "The bot plays each level of `assets/levels.json` once per seed (" << seeds
     << " seeds), on a fresh save that has just reached the level and the first weapon, without upgrades. "
     << "Written by `" << command << "`; run it again after a change of the catalogue or the bot.\n\n"
     << "![Win rate (bars) and mean time to win (line) by level](balance.png)\n\n"
     << "Bars: win rate (0 to 100 %, left scale); line: mean seconds of play to a win (right scale).\n\n";
  for (const std::string& v : balance_verdicts(rows, seeds)) md << "- " << v << "\n";
  md << "\n| level | middle pieces | enemy speed | hurdles % | win rate | mean time to win | mean coins |\n"
     << "|---:|---:|---:|---|---:|---:|---:|\n";
  for (const BalanceRow& r : rows) {
    char line[256];
    // The time is rounded by adding a half and cutting, so 41.6 shows as 42 s. The temporary
    // strings behind c_str() live until the call returns.
    std::snprintf(line, sizeof line, "| %d | %d | %g | %s | %d/%d (%.0f%%) | %s | %.0f |\n", r.level, r.middle_pieces,
                  r.enemy_speed, percent_list(r.hurdles).c_str(), r.wins, r.runs, r.win_rate() * 100,
                  r.wins ? (std::to_string(static_cast<int>(r.mean_seconds_to_win + 0.5)) + " s").c_str() : "-",
                  r.mean_coins);
    md << line;
  }
  md << "\nMean coins count every run, a loss paying nothing.\n";
  return md.str();
}

bool write_balance_plot(const std::vector<BalanceRow>& rows, const std::string& png_path) {
  constexpr int W = 900, H = 420, left = 50, right = 60, top = 20, bottom = 40;
  constexpr uint32_t kAxis = 0x404040, kGrid = 0xdddddd, kBar = 0x4a7bd0, kLine = 0xe07020;
  Canvas c(W, H);
  // The plotting area is 790 by 360 pixels. Since y grows downwards, heights are subtracted from
  // top + ph.
  const int pw = W - left - right, ph = H - top - bottom;
  double max_time = 1;
  for (const BalanceRow& r : rows) max_time = std::max(max_time, r.mean_seconds_to_win);
  // Rounds the right scale up to a multiple of ten, 47 to 50. Starting from 1 makes it at least
  // 10, so the division further down never meets zero.
  max_time = std::ceil(max_time / 10) * 10;
  // Five grid lines serve both scales. With a maximum of 50 the right labels are 0, 12, 25, 37 and
  // 50, as fractions are cut.
  for (int q = 0; q <= 4; ++q) {
    const int y = top + ph - ph * q / 4;
    c.line(left, y, left + pw, y, kGrid);
    c.number(left - 6, y - 5, q * 25, kBar, 2, true);
    c.number(left + pw + 6, y - 5, static_cast<int>(max_time * q / 4), kLine, 2);
  }
  const int n = std::max<int>(1, static_cast<int>(rows.size()));
  const double slot = static_cast<double>(pw) / n;
  int last_x = -1, last_y = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const BalanceRow& r = rows[i];
    // Leaves 15 percent of the slot free on each side. With ten rows a slot is 79 pixels, and the
    // first bar runs from 61 to 117.
    const int x0 = left + static_cast<int>(i * slot + slot * 0.15), x1 = left + static_cast<int>((i + 1) * slot - slot * 0.15);
    const int bar = static_cast<int>(r.win_rate() * ph);
    if (bar > 0) c.fill(x0, top + ph - bar, x1, top + ph, kBar);
    if (r.level % 5 == 0 || r.level == 1) c.number((x0 + x1) / 2 - 3, top + ph + 8, r.level, kAxis);
    if (r.wins) {
      const int x = (x0 + x1) / 2, y = top + ph - static_cast<int>(r.mean_seconds_to_win / max_time * ph);
      if (last_x >= 0) c.line(last_x, last_y, x, y, kLine, 3);
      c.fill(x - 3, y - 3, x + 3, y + 3, kLine);
      last_x = x;
      last_y = y;
    } else {
      // A level without a win has no time to plot, so the line breaks here and starts afresh at
      // the next level won.
      last_x = -1;
    }
  }
  // The axes come last so that they lie over the bars and the grid.
  c.line(left, top, left, top + ph, kAxis);
  c.line(left, top + ph, left + pw, top + ph, kAxis);
  c.line(left + pw, top, left + pw, top + ph, kAxis);
  platform::Texture t;
  t.name = "balance";
  t.width = W;
  t.height = H;
  t.rgba = std::move(c.rgba);
  return platform::write_png(png_path, t);
}

int run_balance(const BalanceOptions& options) {
  const std::vector<MyLevelInfo> catalogue = load_level_catalogue(assets_dir());
  // An empty catalogue makes this -1, which the levels < 1 check below turns into "nothing to
  // play".
  const int last = static_cast<int>(catalogue.size()) - 1;  // entry 0 belongs to level 0 alone
  const int levels = options.levels > 0 ? std::min(options.levels, last) : last;
  const std::string self = self_path();
  if (self.empty() || levels < 1 || options.seeds < 1) {
    std::fprintf(stderr, "drovenmark balance: %s\n", self.empty() ? "cannot find this program's own path" : "nothing to play");
    return 1;
  }
  // hardware_concurrency may return 0 when the count is unknown, hence at least one job.
  const int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  std::vector<Job> todo;
  for (int level = 1; level <= levels; ++level)
    for (int s = 1; s <= options.seeds; ++s) {
      Job job;
      job.level = level;
      job.seed = static_cast<unsigned long long>(s);
      todo.push_back(job);
    }
  std::printf("balance: %d levels x %d seeds, %d at a time\n", levels, options.seeds, jobs);
  std::fflush(stdout);

  std::vector<BalanceRun> runs;
  std::map<pid_t, Job> running;
  size_t next = 0;
  int failed = 0;
  while (next < todo.size() || !running.empty()) {
    // Tops up to the limit before each wait, so a new job starts as soon as one ends.
    while (next < todo.size() && static_cast<int>(running.size()) < jobs) {
      Job job = todo[next++];
      if (!start_job(self, job, options.frame_limit)) {
        std::fprintf(stderr, "drovenmark balance: cannot start level %d seed %llu\n", job.level, job.seed);
        // A job that could not start adds no run, so its level's rates are taken over fewer runs
        // than there are seeds.
        ++failed;
        continue;
      }
      running[job.pid] = job;
    }
    int status = 0;
    const pid_t done = wait(&status);
    // With no child left, as when every remaining start failed, wait returns -1 at once and the
    // loop ends.
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    // Copied out first, because erasing the entry destroys the job it points to.
    Job job = it->second;
    running.erase(it);
    BalanceRun r = read_balance_run(read_all(job.out), job.level, job.seed);
    // A child that ended badly makes the exit code 1, yet its run still counts with whatever its
    // transcript shows.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "drovenmark balance: level %d seed %llu ended with status %d\n", job.level, job.seed, status);
      ++failed;
    }
    runs.push_back(r);
    std::error_code ec;
    std::filesystem::remove_all(job.dir, ec);
  }

  const std::vector<BalanceRow> rows = balance_rows(runs, catalogue);
  std::string command = "drovenmark balance --seeds " + std::to_string(options.seeds);
  if (options.levels > 0) command += " --levels " + std::to_string(options.levels);
  std::error_code ec;
  std::filesystem::create_directories(options.out_dir, ec);
  const std::string md_path = options.out_dir + "/balance.md", png_path = options.out_dir + "/balance.png";
  std::ofstream md(md_path, std::ios::trunc);
  md << balance_markdown(rows, options.seeds, command);
  // Closed before the check below, so that an error in writing out the last buffered text is seen
  // too.
  md.close();
  const bool plotted = write_balance_plot(rows, png_path);
  if (!md || !plotted) {
    std::fprintf(stderr, "drovenmark balance: cannot write %s\n", !md ? md_path.c_str() : png_path.c_str());
    return 1;
  }
  for (const std::string& v : balance_verdicts(rows, options.seeds)) std::printf("%s\n", v.c_str());
  std::printf("balance: wrote %s and %s\n", md_path.c_str(), png_path.c_str());
  // The report is written even when some jobs failed; the exit code alone carries that to the
  // caller.
  return failed ? 1 : 0;
}

}  // namespace app
