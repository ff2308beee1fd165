// The level-frame measurement of bench_level_frame as a plain program: the
// busiest moment of a long level, World::step timed over the frames, then
// the split, the allocations and what was live, and as the last line the
// median and 95th percentile.
//
//   frame_check [--frames N] [--strict] [--trace]
//
// --strict: exit 1 when the median is 150 us or more or the 95th percentile
// 250 us or more. Without it the exit code only says whether it could measure.
// --trace: when frames allocated, print where (the timings are then not to be trusted).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/rig/alloc_counter.h"
#include "bench/rig/frame_measure.h"

namespace {
constexpr double kMedianGoalUs = 150, kP95GoalUs = 250;
}  // namespace

int main(int argc, char** argv) {
  int frames = 1500;
  bool strict = false, trace = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--strict"))
      strict = true;
    else if (!std::strcmp(argv[i], "--trace"))
      trace = true;
    else {
      std::fprintf(stderr, "usage: frame_check [--frames N] [--strict] [--trace]\n");
      return 2;
    }
  }
  bench::FrameStats s = bench::measure_busy_frames(frames, trace);
  if (!s.error.empty() || s.frames == 0) {
    std::fprintf(stderr, "frame_check: %s\n", s.error.empty() ? "no frames measured" : s.error.c_str());
    return 2;
  }
  if (!s.level_ran_throughout) {
    std::fprintf(stderr, "frame_check: the level ended during the measured frames\n");
    return 2;
  }
  std::printf("frames %d, live enemies %.1f (min %d), projectiles in flight %.1f (min %d), %.1f units to the finish\n",
              s.frames, s.enemies, s.min_enemies, s.projectiles, s.min_projectiles, s.left_to_finish);
  std::printf("per frame: physics %.0f us (%.2f steps), frame updates %.0f us, navigation %.0f us, other %.0f us\n",
              s.physics_us, s.physics_steps_per_frame, s.updates_us, s.navigation_us, s.other_us);
  std::printf("mean %.0f us, max %.0f us; allocations per frame %g (%g bytes)\n", s.mean_us, s.max_us,
              s.allocations_per_frame, s.bytes_per_frame);
  if (trace && s.allocations_per_frame > 0) bench::print_alloc_sites(stdout, 8);
  const bool met = s.median_us < kMedianGoalUs && s.p95_us < kP95GoalUs;
  std::printf("goal (median < %.0f us, p95 < %.0f us): %s\n", kMedianGoalUs, kP95GoalUs, met ? "met" : "missed");
  std::printf("level frame median us: %.0f p95 us: %.0f\n", s.median_us, s.p95_us);
  return strict && !met ? 1 : 0;
}
