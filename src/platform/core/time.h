#pragma once
// Time as the game sees it. Game time follows time_scale; at 0 it stands still
// along with physics steps, delayed calls and game-time waits, while real
// time, frame updates and the interface go on.
#include <chrono>
#include <cstdint>

namespace platform {

struct Time {
  double time = 0;                  // game seconds since start
  double unscaled_time = 0;         // real seconds since start, as stepped
  double fixed_time = 0;            // game seconds of physics steps done
  double paused_time = 0;           // real seconds spent paused (a full-screen ad over the game)
  float delta_time = 0;             // game seconds of this frame (step length inside fixed_update)
  float unscaled_delta_time = 0;    // real seconds of this frame
  float fixed_delta_time = 0.02f;   // physics step length
  float time_scale = 1;
  uint64_t frame_count = 0;
  bool in_fixed_step = false;

  double realtime_since_startup() const { return unscaled_time; }
  // Real seconds since start, pauses included: the clock of what goes on
  // outside the game (the ad network).
  double wall_time() const { return unscaled_time + paused_time; }
};

// Where real frame times come from: a steady clock in the window, a fixed
// step in headless runs and tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;  // seconds
};

class SteadyClock : public Clock {
 public:
  double now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(double step) : step_(step) {}
  double now() override { return t_ += step_; }

 private:
  double step_;
  double t_ = 0;
};

}  // namespace platform
