#pragma once
// A sound asset: mono float samples at a sample rate. Clips are shared
// (std::shared_ptr) between the sources that play them and never change once
// made, so the mixer may read them from the audio thread.
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
  std::string name;
  std::vector<float> samples;  // mono, nominally -1 .. 1
  int sample_rate = 44100;

  // Seconds; 0 for an empty clip or a bad rate.
  float length() const {
    return sample_rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sample_rate) : 0.0f;
  }
  bool playable() const { return sample_rate > 0 && !samples.empty(); }
};

}  // namespace platform
