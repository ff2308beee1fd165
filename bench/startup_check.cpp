// Start-up: the game started as a player starts it, until the boot scene has
// run its first frame. Each run is `drovenmark --headless --frames 1` in a
// child process, timed from the fork to its exit (so the figure also holds
// the teardown after that frame: an upper bound). The first run starts on an
// empty save directory (no clip cache yet, as after an install or a new
// build); the others reuse it, as every later start does.
//
//   startup_check [--runs N] [--game PATH] [--strict]
//
// --strict: exit 1 when the median of the later starts is 150 ms or more.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/rig/level_rig.h"

namespace {

constexpr double kGoalMs = 150;

struct Start {
  double wall_ms = 0, cpu_ms = 0;
  bool ok = false;
};

Start start_game(const std::string& game, const std::string& save_dir) {
  Start s;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return s;
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    execl(game.c_str(), game.c_str(), "--headless", "--frames", "1", "--save-dir", save_dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return s;
  s.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  s.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  bool strict = false;
  // The game sits one folder above the bench binaries in a build tree.
  std::string self = argv[0];
  std::string game = self.substr(0, self.find_last_of('/') + 1) + "../drovenmark";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::max(2, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--game") && i + 1 < argc)
      game = argv[++i];
    else if (!std::strcmp(argv[i], "--strict"))
      strict = true;
    else {
      std::fprintf(stderr, "usage: startup_check [--runs N] [--game PATH] [--strict]\n");
      return 2;
    }
  }
  if (access(game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "startup_check: no game at %s (give --game)\n", game.c_str());
    return 2;
  }
  bench::TempDir dir;
  std::vector<double> wall, cpu;
  Start first;
  for (int i = 0; i < runs; ++i) {
    Start s = start_game(game, dir.path());
    if (!s.ok) {
      std::fprintf(stderr, "startup_check: %s --headless --frames 1 failed\n", game.c_str());
      return 2;
    }
    if (i == 0) {
      first = s;
      continue;
    }
    wall.push_back(s.wall_ms);
    cpu.push_back(s.cpu_ms);
  }
  const double m = median(wall);
  std::printf("first start (empty save directory): %.1f ms wall, %.1f ms cpu\n", first.wall_ms, first.cpu_ms);
  std::printf("later starts (%zu): median %.1f ms wall (min %.1f), median %.1f ms cpu\n", wall.size(), m,
              *std::min_element(wall.begin(), wall.end()), median(cpu));
  std::printf("goal (median < %.0f ms): %s\n", kGoalMs, m < kGoalMs ? "met" : "missed");
  std::printf("start-up median ms: %.1f first ms: %.1f\n", m, first.wall_ms);
  return strict && m >= kGoalMs ? 1 : 0;
}
