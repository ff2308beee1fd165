// The bot plays many levels through the whole game as the headless binary
// runs it (boot once, then level, result, menu, level selection, level...,
// with its purchases, upgrades, videos, house ads and language switch), and
// reads the gauges at marks: resident memory, open files, objects and
// components alive, routines and delayed calls pending, signal subscribers.
// Frames are timed and their allocations counted, the menu's apart from the
// level's, from the first mark on (warm).
//
//   soak_check [--levels N] [--seed S] [--marks A,B,...] [--trace]
//
// Exits 1 when a count differs from the first mark's, memory grew by 1 MB or
// more past the first mark, or a warm menu or level frame allocated.
// --trace: print where the warm frames allocated.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/gauges.h"
#include "app/runtime.h"
#include "app/session.h"
#include "bench/rig/alloc_counter.h"
#include "bench/rig/level_rig.h"

namespace {

constexpr long kMemoryGrowthKb = 1024;

// Frame times in 1 us buckets up to 50 ms: fixed storage, so a thousand
// levels of frames neither allocate nor grow the resident set.
class FrameHistogram {
 public:
  FrameHistogram() : buckets_(kBuckets, 0) {}
  void add(double us) {
    size_t b = us < 0 ? 0 : static_cast<size_t>(us);
    ++buckets_[b < kBuckets ? b : kBuckets - 1];
    ++count_;
    sum_ += us;
  }
  long count() const { return count_; }
  double mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0; }
  double percentile(double p) const {
    if (!count_) return 0;
    const long want = static_cast<long>(p * static_cast<double>(count_ - 1));
    long seen = 0;
    for (size_t b = 0; b < kBuckets; ++b)
      if ((seen += buckets_[b]) > want) return static_cast<double>(b) + 0.5;
    return kBuckets;
  }

 private:
  static constexpr size_t kBuckets = 50000;
  std::vector<long> buckets_;
  long count_ = 0;
  double sum_ = 0;
};

struct FrameClass {
  const char* name;
  FrameHistogram times;
  long frames = 0, allocating = 0;
  uint64_t allocations = 0;
};

std::vector<int> parse_marks(const char* text) {
  std::vector<int> marks;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;
    if (v > 0) marks.push_back(static_cast<int>(v));
    p = *end == ',' ? end + 1 : end;
  }
  return marks;
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 1000;
  unsigned long long seed = 1;
  std::vector<int> mark_levels{10, 100, 1000};
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--levels") && i + 1 < argc)
      levels = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--marks") && i + 1 < argc)
      mark_levels = parse_marks(argv[++i]);
    else if (!std::strcmp(argv[i], "--trace"))
      trace = true;
    else {
      std::fprintf(stderr, "usage: soak_check [--levels N] [--seed S] [--marks A,B,...] [--trace]\n");
      return 2;
    }
  }
  if (mark_levels.empty() || levels < mark_levels.back()) {
    std::fprintf(stderr, "soak_check: --levels must reach the last mark\n");
    return 2;
  }

  bench::TempDir dir;
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  // The last mark is read in the first menu visit after its level (a loss
  // replays without the menu); the run stops there.
  options.levels = levels + 100;
  options.seed = seed;
  options.save_dir = dir.path();
  options.today = "2026-03-02";  // a Monday: the weekday advertising rules, whatever day it runs
  options.start_scene = "boot";
  app::Runtime runtime(options);
  std::string error;
  if (!runtime.start(error)) {
    std::fprintf(stderr, "soak_check: %s\n", error.c_str());
    return 2;
  }
  std::FILE* transcript = std::fopen((dir.path() + "/transcript.txt").c_str(), "w");
  if (!transcript) {
    std::fprintf(stderr, "soak_check: cannot write the transcript in %s\n", dir.path().c_str());
    return 2;
  }
  int status = 0;
  {
    app::Session session(runtime, transcript);
    if (!session.begin()) {
      std::fprintf(stderr, "soak_check: the first scene did not load\n");
      return 2;
    }
    platform::World& world = runtime.world();
    const float dt = 1.0f / 60.0f;
    FrameClass menu{"menu", {}}, level{"level", {}};
    app::GaugeMarks marks(mark_levels);
    bool warm = false;
    int last_scene = -1;
    const auto wall_start = std::chrono::steady_clock::now();
    if (trace) bench::set_alloc_tracing(true);
    for (bool going = true; going && !marks.all_read();) {
      const bool in_menu = world.active_scene_name() == "main_menu";
      const bool level_running = session.watch().level_running();
      const int scene = world.active_scene_id();
      bench::reset_alloc_counts();
      if (warm && trace) bench::save_alloc_sites();
      if (warm) bench::set_alloc_counting(true);
      const auto t0 = std::chrono::steady_clock::now();
      going = session.frame(dt);
      const auto t1 = std::chrono::steady_clock::now();
      bench::set_alloc_counting(false);
      // Only frames that stayed in their scene and their state are counted:
      // a scene switch or a result is a load or a save, not a frame of play.
      // The frame after a switch runs the new scene's starts: part of its load too.
      const bool settled = world.active_scene_id() == scene && scene == last_scene;
      last_scene = scene;
      FrameClass* c = nullptr;
      if (in_menu && settled && world.active_scene_name() == "main_menu")
        c = &menu;
      else if (level_running && settled && session.watch().level_running() && world.time().time_scale > 0)
        c = &level;
      if (warm && trace && !c && bench::alloc_counts().count) bench::restore_alloc_sites();
      if (c && warm) {
        const uint64_t n = bench::alloc_counts().count;
        ++c->frames;
        c->allocations += n;
        c->allocating += n ? 1 : 0;
        c->times.add(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
      if (marks.after_frame(world, session.transcript().totals().played)) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        std::printf("level %d: %s (%.0f s)\n", marks.levels()[marks.read().size() - 1],
                    app::describe(marks.read().back()).c_str(), wall);
        std::fflush(stdout);
        warm = true;
      }
    }
    if (trace) bench::set_alloc_tracing(false);
    session.finish();
    std::fclose(transcript);

    const app::RunTotals& t = session.transcript().totals();
    std::printf("played %d levels (won %d, lost %d), %ld frames\n", t.played, t.won, t.lost, session.frames());
    for (const FrameClass* fc : {&menu, &level})
      std::printf("%s frames (warm): %ld, mean %.0f us, median %.0f us, p95 %.0f us; allocations %llu in %ld frames\n",
                  fc->name, fc->frames, fc->times.mean(), fc->times.percentile(0.5), fc->times.percentile(0.95),
                  static_cast<unsigned long long>(fc->allocations), fc->allocating);
    if (trace && (menu.allocations || level.allocations)) bench::print_alloc_sites(stdout, 12);

    const std::vector<app::Gauges>& at = marks.read();
    if (!marks.all_read()) {
      std::printf("only %zu of %zu marks reached\n", at.size(), mark_levels.size());
      status = 1;
    }
    bool counts_flat = marks.all_read();
    for (size_t i = 1; i < at.size(); ++i) {
      if (!at[i].same_counts(at[0])) {
        std::printf("counts at level %d differ from level %d's\n", mark_levels[i], mark_levels[0]);
        counts_flat = false;
        status = 1;
      }
      const long grew = at[i].resident_kb - at[0].resident_kb;
      if (grew >= kMemoryGrowthKb) {
        std::printf("resident memory grew %.1f MB from level %d to level %d\n", grew / 1024.0, mark_levels[0],
                    mark_levels[i]);
        status = 1;
      }
    }
    if (menu.allocations || level.allocations) status = 1;
    const long growth = at.size() > 1 ? at.back().resident_kb - at.front().resident_kb : 0;
    std::printf("soak: memory growth %.2f MB, counts %s, warm allocations menu %llu level %llu\n", growth / 1024.0,
                counts_flat ? "flat" : "moved",
                static_cast<unsigned long long>(menu.allocations), static_cast<unsigned long long>(level.allocations));
  }
  return status;
}
