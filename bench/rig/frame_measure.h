#pragma once
// The level-frame measurement: wall time of World::step per frame at the
// busiest moment, split by phase, and the heap allocations of each whole
// frame (the bench's top-ups and the bot included). The per-frame records
// are sized before the first measured frame.
#include <string>
#include <vector>

#include "bench/rig/level_rig.h"

namespace bench {

struct FrameStats {
  std::string error;  // the busiest moment could not be set up
  int frames = 0;
  double median_us = 0, p95_us = 0, mean_us = 0, max_us = 0;
  // Means per frame, microseconds.
  double physics_us = 0;     // fixed_update of the components and the physics system
  double updates_us = 0;     // update, late_update, delayed calls and routines
  double navigation_us = 0;  // the navigation system (agents synced, crowd update)
  double other_us = 0;       // input, starts, interface and audio systems, end of frame
  double physics_steps_per_frame = 0;
  double allocations_per_frame = 0, bytes_per_frame = 0;
  int frames_with_allocations = 0;
  double enemies = 0, projectiles = 0;  // mean live
  int min_enemies = 0, min_projectiles = 0;
  bool level_ran_throughout = true;
  float squad_travel = 0;  // units along the path during the frames
  float left_to_finish = 0;
};

class FrameRecorder {
 public:
  FrameRecorder(BusyLevel& level, int frames, bool trace_allocations = false);
  ~FrameRecorder();
  // One measured frame; returns the step's wall seconds.
  double frame();
  FrameStats finish();

 private:
  BusyLevel& level_;
  platform::FrameTimings timings_;
  std::vector<double> step_seconds_;
  std::vector<int> enemies_, projectiles_;
  uint64_t allocations_ = 0, bytes_ = 0;
  int frames_with_allocations_ = 0;
  bool ran_ = true;
  float start_z_ = 0;
};

// Builds the busiest moment and measures `frames` frames of it.
FrameStats measure_busy_frames(int frames, bool trace_allocations = false);

}  // namespace bench
