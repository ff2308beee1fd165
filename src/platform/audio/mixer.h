#pragma once
// Sums the playing voices into an output buffer. Plain class with no locking:
// the device backend guards it. Fixed voice slots, nothing allocated after
// construction, so it can run inside the audio callback.
#include <array>
#include <cstddef>

#include "platform/audio/voice_limits.h"

namespace platform {

class Mixer {
 public:
  explicit Mixer(int output_rate = 48000) : output_rate_(output_rate) {}

  void set_output_rate(int rate) { output_rate_ = rate > 0 ? rate : output_rate_; }
  int output_rate() const { return output_rate_; }

  // Starts slot from the beginning of samples (mono, clip_rate Hz). The
  // samples must stay alive until stop(slot) or until active(slot) is false.
  void start(int slot, const float* samples, size_t count, int clip_rate, float gain, bool loop);
  // New gain (reached by a ramp over the next buffer, so changes do not click) and loop flag.
  void set(int slot, float gain, bool loop);
  // Ramps to silence over the next buffer, then goes inactive.
  void fade_out(int slot);
  // Silences at once; the samples are no longer read after this returns.
  void stop(int slot);
  bool active(int slot) const;
  int active_count() const;

  // Overwrites frames * channels interleaved floats: every voice summed,
  // mono copied to each channel, clamped to [-1, 1].
  void mix(float* out, int frames, int channels);

 private:
  struct Voice {
    const float* samples = nullptr;
    size_t count = 0;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float gain = 0;       // applied now
    float target = 0;     // reached by the end of the next buffer
    bool loop = false;
    bool active = false;
    bool fading = false;
  };
  bool valid(int slot) const { return slot >= 0 && slot < kMaxVoices; }
  void add_voice(Voice& v, float* out, int frames, int channels);

  std::array<Voice, kMaxVoices> voices_{};
  int output_rate_;
};

}  // namespace platform
