/*
 * Builds a clip by summing sounds into one sample buffer. Each add call computes its oscillator or
 * noise sample by sample, shapes it with the envelope and mixes it in through put, which handles
 * the end of the buffer. echo works on what has been added so far, so its place among the calls
 * matters. finish fades, scales and moves the buffer into the clip, which leaves the builder
 * empty, so it belongs last.
 */
#include "platform/audio/clip_builder.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Phases stay in [0, 1): a step is below one cycle, so a subtraction wraps
// them (cheaper than a floor every sample).
[[gnu::always_inline]] inline double wrapped(double phase) {
  while (phase >= 1.0) phase -= 1.0;
  return phase;
}

// The fm offset bends just the sine and square; triangle and saw ignore it.
[[gnu::always_inline]] inline float wave_at(Wave w, float phase, float fm) {
  // A double phase just below 1 can round up to 1 as a float, which this brings back to 0.
  float p = phase >= 1.0f ? phase - 1.0f : phase;
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p + fm);
    // Soft-edged square: far fewer harsh harmonics than a hard one. The
    // rational tanh is exact at the peaks (3) and spares an exp a sample.
    case Wave::Square: {
      const float x = 3.0f * std::sin(kTwoPi * p + fm);
      // At x = 3 this is 3 * 36 / 108 = 1, so the output stays within -1 .. 1.
      return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
    }
    // Starts at 1, falls to -1 at half a cycle and climbs back.
    case Wave::Triangle: return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Saw: return 2.0f * p - 1.0f;
  }
  return 0;
}
}  // namespace

// Adding 0.5 rounds to the nearest sample: 0.5 seconds at 44100 gives 22050. Negative lengths give
// an empty buffer.
ClipBuilder::ClipBuilder(float seconds, bool wrap, int rate)
    : buffer_(static_cast<size_t>(std::max(0.0f, seconds) * rate + 0.5f), 0.0f), rate_(rate), wrap_(wrap) {}

// The ramps multiply, so a note shorter than attack plus release gets both at once and does not
// reach full level. With a release of 0.02, 0.01 seconds before the end gives half.
float ClipBuilder::envelope(const Envelope& e, float t, float duration, float decayed) const {
  float g = decayed;
  if (e.attack > 0 && t < e.attack) g *= t / e.attack;
  float left = duration - t;
  if (e.release > 0 && left < e.release) g *= std::max(0.0f, left / e.release);
  return g;
}

long ClipBuilder::first_index(long index) const {
  const long n = static_cast<long>(buffer_.size());
  // A start may lie several loops ahead: in 1000 samples, index 2300 becomes 300. Without wrap it
  // is left as it is and put drops the samples.
  return wrap_ && n > 0 && index >= n ? index % n : index;
}

void ClipBuilder::put(long& index, float v) {
  const long n = static_cast<long>(buffer_.size());
  // Samples outside the buffer are dropped while index still advances, so a sound placed before 0
  // is heard from where it crosses the start.
  if (index >= 0 && index < n) buffer_[static_cast<size_t>(index)] += v;
  // Samples are written in order, so a wrap is one comparison, not a division.
  if (++index == n && wrap_) index = 0;
}

namespace {
// A two-pole state-variable low-pass (trapezoidal, so it stays stable at any
// cutoff); its coefficient is refreshed every few samples while it glides.
struct LowPass {
  // ic1 and ic2 carry the filter's memory between samples. tune leaves them alone, so the cutoff
  // can move in mid-note without a restart.
  float g = 0, k = 2, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  void tune(float cutoff, float resonance, int rate) {
    // The upper bound keeps tan away from its pole at half the sample rate.
    const float fc = std::clamp(cutoff, 20.0f, 0.45f * rate);
    g = std::tan(3.14159265f * fc / rate);
    // Less damping means a stronger peak: resonance 0 gives k = 2, and the cap of 0.95 leaves 0.1
    // so the filter still settles.
    k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.95f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  float run(float v0) {
    const float v3 = v0 - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return v2;
  }
};
constexpr int kRetune = 16;  // samples between filter coefficient updates on a glide
}  // namespace

void ClipBuilder::add(float at, float duration, const Tone& tone) {
  long at_index = first_index(std::lround(at * rate_));
  const long count = std::lround(duration * rate_);
  const float ratio = tone.freq_end > 0 ? tone.freq_end / tone.freq : 1.0f;
  // Glide and decay advance by a constant factor per sample (in double, so
  // the products stay exact enough), which spares a pow and an exp a sample.
  const double glide_step = ratio != 1.0f ? std::pow(static_cast<double>(ratio), 1.0 / (duration * rate_)) : 1.0;
  const double decay_step = tone.env.decay > 0 ? std::exp(-static_cast<double>(tone.env.decay) / rate_) : 1.0;
  const bool filtered = tone.cutoff > 0;
  const float cut_ratio = filtered && tone.cutoff_end > 0 ? tone.cutoff_end / tone.cutoff : 1.0f;
  const double cut_step =
      cut_ratio != 1.0f ? std::pow(static_cast<double>(cut_ratio), kRetune / (static_cast<double>(duration) * rate_)) : 1.0;
  const bool two = tone.detune_cents != 0;
  // 1200 cents are an octave, so 12 cents give about 1.007; one oscillator is divided by it and
  // the other multiplied.
  const double spread = two ? std::pow(2.0, tone.detune_cents / 1200.0) : 1.0;
  double cut = tone.cutoff;
  LowPass lp;
  if (filtered) lp.tune(tone.cutoff, tone.resonance, rate_);
  double glide = 1, decay = 1;
  // The second oscillator starts part-way through its cycle so that the pair do not begin in step.
  double phase = 0, phase2 = 0.37, mod_phase = 0;
  float wobble = 1;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / rate_;
    float f = tone.freq * static_cast<float>(glide);
    if (tone.vibrato_hz > 0) {
      // A vibrato of a few hertz changes little in 16 samples.
      if (i % kRetune == 0) wobble = 1.0f + tone.vibrato_depth * std::sin(kTwoPi * tone.vibrato_hz * t);
      f *= wobble;
    }
    float fm = 0;
    if (tone.fm_ratio > 0) {
      float depth = tone.fm_index * static_cast<float>(decay);
      fm = depth * std::sin(kTwoPi * static_cast<float>(mod_phase));
      // Follows f after glide and vibrato, so the modulator keeps its ratio to the note.
      mod_phase = wrapped(mod_phase + static_cast<double>(f) * tone.fm_ratio / rate_);
    }
    float v = wave_at(tone.wave, static_cast<float>(phase), fm);
    if (two) {
      // Averaging keeps the pair within the level of a single oscillator.
      v = 0.5f * (v + wave_at(tone.wave, static_cast<float>(phase2), fm));
      phase += static_cast<double>(f) / spread / rate_;
      phase2 = wrapped(phase2 + static_cast<double>(f) * spread / rate_);
    } else {
      phase += static_cast<double>(f) / rate_;
    }
    phase = wrapped(phase);
    if (filtered) {
      // Sample 0 is skipped because the filter was tuned before the loop; cut_step covers a whole
      // block of kRetune samples.
      if (cut_step != 1.0 && i % kRetune == 0 && i > 0) {
        cut *= cut_step;
        lp.tune(static_cast<float>(cut), tone.resonance, rate_);
      }
      v = lp.run(v);
    }
    put(at_index, tone.amp * envelope(tone.env, t, duration, static_cast<float>(decay)) * v);
    glide *= glide_step;
    decay *= decay_step;
  }
}

void ClipBuilder::echo(float delay, float gain, int taps) {
  const long n = static_cast<long>(buffer_.size());
  const long d = std::lround(delay * rate_);
  if (n == 0 || d <= 0 || taps <= 0 || gain == 0) return;
  // Taps read this copy; reading the buffer itself would feed repeats back into later ones.
  const std::vector<float> dry = buffer_;
  float g = 1;
  for (int k = 1; k <= taps; ++k) {
    // With gain 0.5 the taps come in at 0.5, 0.25 and 0.125.
    g *= gain;
    const long shift = d * k;
    for (long i = 0; i < n; ++i) {
      long from = i - shift;
      if (from < 0) {
        if (!wrap_) continue;
        // The remainder of a negative number is negative or 0 in C++, hence the added n: with n
        // 1000, from -2200 gives -200 and then 800.
        from = ((from % n) + n) % n;
      }
      buffer_[static_cast<size_t>(i)] += g * dry[static_cast<size_t>(from)];
    }
  }
}

void ClipBuilder::add(float at, float duration, const NoiseBurst& noise) {
  long at_index = first_index(std::lround(at * rate_));
  const long count = std::lround(duration * rate_);
  const float ratio = noise.cutoff_end > 0 ? noise.cutoff_end / noise.cutoff : 1.0f;
  const double sweep_step = ratio != 1.0f ? std::pow(static_cast<double>(ratio), 1.0 / (duration * rate_)) : 1.0;
  const double decay_step = noise.env.decay > 0 ? std::exp(-static_cast<double>(noise.env.decay) / rate_) : 1.0;
  auto alpha_for = [&](float cutoff) {
    // Share of the distance to the input covered per sample; a higher cutoff follows the noise
    // more closely.
    return 1.0f - std::exp(-kTwoPi * std::min(cutoff, 0.45f * rate_) / rate_);
  };
  const float fixed_alpha = alpha_for(noise.cutoff);
  double sweep = 1, decay = 1;
  // Made anew for each burst, so its noise depends on its own seed and not on bursts added
  // earlier.
  NoiseSource source(noise.seed);
  float low = 0;
  for (long i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / rate_;
    float alpha = ratio != 1.0f ? alpha_for(noise.cutoff * static_cast<float>(sweep)) : fixed_alpha;
    float white = source.next();
    low += alpha * (white - low);
    // low holds the slow part of the noise, so subtracting it leaves the fast part.
    float v = noise.high_pass ? white - low : low;
    put(at_index, noise.amp * envelope(noise.env, t, duration, static_cast<float>(decay)) * v);
    sweep *= sweep_step;
    decay *= decay_step;
  }
}

std::shared_ptr<AudioClip> ClipBuilder::finish(std::string name) {
  if (!wrap_) {
    // End on silence: a cut-off tail clicks.
    const size_t fade = std::min(buffer_.size(), static_cast<size_t>(rate_ / 200));
    // Runs backwards from the last sample, which is multiplied by 0. At 44100 the fade covers 220
    // samples, about 5 ms, or the whole buffer if that is shorter.
    for (size_t i = 0; i < fade; ++i) buffer_[buffer_.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  float peak = 0;
  for (float s : buffer_) peak = std::max(peak, std::fabs(s));
  // Measured after the fade, so the loudest sample that remains lands on kPeak; quiet mixes are
  // raised too. A silent buffer is left alone, as it would divide by 0.
  if (peak > 0)
    for (float& s : buffer_) s *= kPeak / peak;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->samples = std::move(buffer_);
  clip->sample_rate = rate_;
  buffer_.clear();
  return clip;
}

}  // namespace platform
