// Plays a level with the bot and counts the heap allocations of every frame
// after the start button (bot, World frame and watch, as the headless game
// runs them), until the level ends or the frame count is reached. Exits 1
// when any frame allocated, after printing the sites that did.
//
//   alloc_check [--level N] [--frames N] [--seed S]
//
// The default level is the longest entry of the catalogue, so the frames are
// all play: spawners releasing, enemies running, turrets firing, gates.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/rig/alloc_counter.h"
#include "bench/rig/level_rig.h"

namespace {

constexpr int kMinFrames = 600;

}  // namespace

int main(int argc, char** argv) {
  bench::LevelSetup setup;
  setup.level = 30;
  int frames = 1800;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--level"))
      setup.level = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--frames"))
      frames = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed"))
      setup.seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: alloc_check [--level N] [--frames N] [--seed S]\n");
      return 2;
    }
  }

  bench::LevelRun run(setup);
  if (!run.ok() || !run.play_until_started()) {
    std::fprintf(stderr, "alloc_check: the level did not start: %s\n", run.error().c_str());
    return 2;
  }

  bench::set_alloc_tracing(true);
  uint64_t count = 0, bytes = 0;
  int measured = 0, allocating = 0;
  while (measured < frames && run.watch().level_running()) {
    bench::reset_alloc_counts();
    bench::set_alloc_counting(true);
    run.frame();
    bench::set_alloc_counting(false);
    bench::AllocCounts a = bench::alloc_counts();
    // The frame that wins or loses stops the game (time scale 0) and starts
    // the end flow (victory sound, panels, saved progress): no longer a
    // running level, so neither it nor what follows is counted.
    if (!run.watch().level_running() || run.world().time().time_scale == 0) break;
    count += a.count;
    bytes += a.bytes;
    allocating += a.count ? 1 : 0;
    ++measured;
  }
  bench::set_alloc_tracing(false);

  std::printf("level %d: %d middle pieces, %d frames after the start (%.1f s of play)\n", setup.level,
              run.middle_pieces(), measured, measured * bench::LevelRun::kFrame);
  if (measured < frames) std::printf("the level was won or lost in the next frame\n");
  std::printf("allocations: %llu (%llu bytes); frames that allocated: %d of %d\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(bytes), allocating, measured);
  if (count) bench::print_alloc_sites(stdout, 10);
  if (measured < kMinFrames) {
    std::printf("only %d frames of play (at least %d wanted): pick a longer level\n", measured, kMinFrames);
    std::printf("allocations per frame: %g\n", measured ? static_cast<double>(count) / measured : 0.0);
    return 1;
  }
  std::printf("allocations per frame: %g\n", static_cast<double>(count) / measured);
  return count == 0 ? 0 : 1;
}
