#pragma once
// Composes a clip from tones and noise bursts placed in time, then scales it
// to a fixed peak. Everything is computed from the parameters and fixed noise
// seeds, so the same recipe gives the same samples on every run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

enum class Wave { Sine, Square, Triangle, Saw };

// Linear attack, exponential decay (per second, 0 = none), linear release at the end.
struct Envelope {
  float attack = 0.003f;
  float decay = 0.0f;
  float release = 0.02f;
};

struct Tone {
  float freq = 440;
  float freq_end = 0;  // 0: no glide; otherwise an exponential glide over the note
  Wave wave = Wave::Sine;
  float amp = 0.5f;
  Envelope env;
  float fm_ratio = 0;   // > 0: a sine modulator at freq * ratio (bells, metal)
  float fm_index = 0;   // modulation depth, fades with the envelope's decay
  float vibrato_hz = 0;
  float vibrato_depth = 0;  // fraction of the frequency
  // A second oscillator this many cents above, and the first as far below:
  // the slow beating of two voices (pads, leads). 0: one oscillator.
  float detune_cents = 0;
  // A resonant low-pass over the note, 0: none. The cutoff glides
  // exponentially to cutoff_end over the note (a filter envelope: a bass
  // that opens bright and closes dark); resonance 0 .. 0.95 adds a peak.
  float cutoff = 0;
  float cutoff_end = 0;
  float resonance = 0;
};

struct NoiseBurst {
  float amp = 0.5f;
  float cutoff = 4000;     // one-pole low-pass, Hz
  float cutoff_end = 0;    // 0: fixed; otherwise an exponential sweep
  bool high_pass = false;  // keep what the low-pass removes instead
  Envelope env;
  uint32_t seed = 1;
};

// xorshift32: a fixed, portable sequence in [-1, 1].
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

class ClipBuilder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr float kPeak = 0.89f;  // headroom so two sounds rarely clip the mix

  // wrap: sound that runs past the end continues from the start (seamless loops).
  explicit ClipBuilder(float seconds, bool wrap = false, int rate = kSampleRate);

  void add(float at, float duration, const Tone& tone);
  void add(float at, float duration, const NoiseBurst& noise);
  // Repeats of everything added so far, `delay` seconds apart, each `gain`
  // times the last (a room or a slap-back); a looping clip's repeats wrap.
  void echo(float delay, float gain, int taps);

  // Scales to kPeak, makes a non-looping clip end on silence, and names it.
  std::shared_ptr<AudioClip> finish(std::string name);

 private:
  // decayed: exp(-decay t), kept by the caller from sample to sample.
  float envelope(const Envelope& e, float t, float duration, float decayed) const;
  // The buffer index of a sample `index` samples in (wrapped on a loop).
  long first_index(long index) const;
  // Adds v at index and moves index on to the next sample.
  void put(long& index, float v);

  std::vector<float> buffer_;
  int rate_;
  bool wrap_;
};

}  // namespace platform
