/*
 * Steps a busy level frame by frame and reduces the records to one FrameStats. frame() gathers
 * wall time, allocations and live counts, while the world adds its phase times to timings_ through
 * a pointer set by the constructor. finish() turns both into percentiles and per-frame means,
 * reading the level again for distances, so the level must still be alive then.
 */
#include "bench/rig/frame_measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/rig/alloc_counter.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"

namespace bench {

FrameRecorder::FrameRecorder(BusyLevel& level, int frames, bool trace_allocations) : level_(level) {
  step_seconds_.reserve(static_cast<size_t>(frames));
  enemies_.reserve(static_cast<size_t>(frames));
  projectiles_.reserve(static_cast<size_t>(frames));
  start_z_ = level_.squad_z();
  level_.world().set_frame_timings(&timings_);
  if (trace_allocations) set_alloc_tracing(true);
}

FrameRecorder::~FrameRecorder() {
  // The world outlives this recorder and would keep a pointer to the dying timings_. Recorded
  // sites survive the switches below, so a caller can still print them.
  level_.world().set_frame_timings(nullptr);
  set_alloc_counting(false);
  set_alloc_tracing(false);
}

double FrameRecorder::frame() {
  reset_alloc_counts();
  set_alloc_counting(true);
  level_.prepare_frame();
  auto t0 = std::chrono::steady_clock::now();
  level_.run().step();
  auto t1 = std::chrono::steady_clock::now();
  level_.run().observe();
  set_alloc_counting(false);
  AllocCounts a = alloc_counts();
  allocations_ += a.count;
  bytes_ += a.bytes;
  if (a.count) ++frames_with_allocations_;
  // Never set back to true: one frame with the level not running marks the whole measurement.
  if (!level_.level_running()) ran_ = false;
  double s = std::chrono::duration<double>(t1 - t0).count();
  // Frames beyond the reserved room are not recorded, so the vectors never grow.
  if (step_seconds_.size() < step_seconds_.capacity()) {
    step_seconds_.push_back(s);
    enemies_.push_back(level_.live_enemies());
    projectiles_.push_back(level_.projectiles());
  }
  return s;
}

FrameStats FrameRecorder::finish() {
  FrameStats st;
  const int n = static_cast<int>(step_seconds_.size());
  st.frames = n;
  // Below, sorted.back(), the minimum searches and the divisions by n all need at least one frame.
  if (n == 0) return st;
  std::vector<double> sorted = step_seconds_;
  std::sort(sorted.begin(), sorted.end());
  // With 10 frames, q = 0.95 gives ceil(9.5) - 1 = 9, the slowest frame, and q = 0.5 gives index
  // 4, the lower of the two middle ones; nothing is interpolated.
  auto pct = [&](double q) {
    // Nearest rank.
    int rank = static_cast<int>(std::ceil(q * n)) - 1;
    return sorted[static_cast<size_t>(std::clamp(rank, 0, n - 1))] * 1e6;
  };
  st.median_us = pct(0.5);
  st.p95_us = pct(0.95);
  st.max_us = sorted.back() * 1e6;
  double sum = 0;
  for (double s : sorted) sum += s;
  st.mean_us = sum / n * 1e6;

  const platform::FrameTimings& t = timings_;
  // Turns summed seconds into mean microseconds per frame; the max avoids dividing by zero.
  const double per = 1e6 / static_cast<double>(std::max(1L, t.frames));
  // An index outside the table counts as no time.
  auto system_time = [&](int index) { return index >= 0 && index < t.kMaxSystems ? t.systems[index] : 0.0; };
  platform::World& w = level_.world();
  const double physics_system = system_time(w.system_index<platform::PhysicsSystem>());
  const double navigation = system_time(w.system_index<platform::NavigationSystem>());
  double all_systems = 0;
  for (double s : t.systems) all_systems += s;
  st.physics_us = (t.fixed_updates + physics_system) * per;
  st.updates_us = (t.updates + t.late_updates + t.calls) * per;
  st.navigation_us = navigation * per;
  // Physics and navigation are taken out of the systems' sum because they are reported on their
  // own: systems of 0.9 s with 0.5 s physics and 0.3 s navigation leave 0.1 s here.
  st.other_us = (t.begin_frame + t.starts + t.end_of_frame + all_systems - physics_system - navigation) * per;
  st.physics_steps_per_frame = static_cast<double>(t.physics_steps) / std::max(1L, t.frames);

  st.allocations_per_frame = static_cast<double>(allocations_) / n;
  st.bytes_per_frame = static_cast<double>(bytes_) / n;
  st.frames_with_allocations = frames_with_allocations_;
  double e = 0, p = 0;
  st.min_enemies = *std::min_element(enemies_.begin(), enemies_.end());
  st.min_projectiles = *std::min_element(projectiles_.begin(), projectiles_.end());
  for (int v : enemies_) e += v;
  for (int v : projectiles_) p += v;
  st.enemies = e / n;
  st.projectiles = p / n;
  st.level_ran_throughout = ran_;
  st.squad_travel = level_.squad_z() - start_z_;
  st.left_to_finish = level_.finish_z() - level_.squad_z();
  return st;
}

FrameStats measure_busy_frames(int frames, bool trace_allocations) {
  BusyLevel level;
  if (!level.ok()) {
    FrameStats failed;
    failed.error = level.error();
    return failed;
  }
  // Declared after level, so it is destroyed first and can still detach from the world.
  FrameRecorder rec(level, frames, trace_allocations);
  for (int i = 0; i < frames; ++i) rec.frame();
  return rec.finish();
}

}  // namespace bench
