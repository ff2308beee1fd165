#include "platform/audio/mixer.h"

#include <cmath>
#include <cstring>

namespace platform {

void Mixer::start(int slot, const float* samples, size_t count, int clip_rate, float gain, bool loop) {
  if (!valid(slot)) return;
  Voice& v = voices_[slot];
  v = Voice{};
  if (!samples || count == 0 || clip_rate <= 0) return;
  v.samples = samples;
  v.count = count;
  v.step = static_cast<double>(clip_rate) / output_rate_;
  v.gain = v.target = gain;  // the clip's own attack shapes its start
  v.loop = loop;
  v.active = true;
}

void Mixer::set(int slot, float gain, bool loop) {
  if (!valid(slot) || !voices_[slot].active || voices_[slot].fading) return;
  voices_[slot].target = gain;
  voices_[slot].loop = loop;
}

void Mixer::fade_out(int slot) {
  if (!valid(slot) || !voices_[slot].active) return;
  voices_[slot].target = 0;
  voices_[slot].fading = true;
}

void Mixer::stop(int slot) {
  if (!valid(slot)) return;
  voices_[slot] = Voice{};
}

bool Mixer::active(int slot) const { return valid(slot) && voices_[slot].active; }

int Mixer::active_count() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

void Mixer::add_voice(Voice& v, float* out, int frames, int channels) {
  const float g0 = v.gain;
  const float dg = (v.target - v.gain) / static_cast<float>(frames);
  const double len = static_cast<double>(v.count);
  for (int i = 0; i < frames; ++i) {
    size_t idx = static_cast<size_t>(v.position);
    float frac = static_cast<float>(v.position - static_cast<double>(idx));
    float a = v.samples[idx];
    float b = idx + 1 < v.count ? v.samples[idx + 1] : (v.loop ? v.samples[0] : 0.0f);
    float g = g0 + dg * static_cast<float>(i + 1);
    out[static_cast<size_t>(i) * channels] += g * (a + (b - a) * frac);
    v.position += v.step;
    if (v.position >= len) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      v.position = std::fmod(v.position, len);
    }
  }
  v.gain = v.target;
  if (v.fading) v.active = false;
}

void Mixer::mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * channels);
  for (Voice& v : voices_)
    if (v.active) add_voice(v, out, frames, channels);
  for (int i = 0; i < frames; ++i) {
    float* frame = out + static_cast<size_t>(i) * channels;
    float s = frame[0];
    s = std::isnan(s) ? 0.0f : (s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s));
    for (int c = 0; c < channels; ++c) frame[c] = s;
  }
}

}  // namespace platform
