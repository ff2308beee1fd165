#pragma once
// A backend double that keeps what was asked of each voice slot, so tests can
// check what reaches the output (gains, loops, stops, releases).
#include <array>

#include "platform/audio/audio_backend.h"

namespace test {

class VoiceLogBackend : public platform::AudioBackend {
 public:
  struct Slot {
    const platform::AudioClip* clip = nullptr;
    float gain = 0;
    bool loop = false;
    bool sounding = false;  // started and not yet released
    int starts = 0, updates = 0, stops = 0, releases = 0;
  };

  const char* name() const override { return "voice-log"; }
  void start_voice(int slot, const platform::AudioClip& clip, float gain, bool loop) override {
    Slot& s = slots[slot];
    s.clip = &clip;
    s.gain = gain;
    s.loop = loop;
    s.sounding = true;
    ++s.starts;
  }
  void update_voice(int slot, float gain, bool loop) override {
    slots[slot].gain = gain;
    slots[slot].loop = loop;
    ++slots[slot].updates;
  }
  void stop_voice(int slot) override { ++slots[slot].stops; }
  void release_voice(int slot) override {
    slots[slot].sounding = false;
    slots[slot].clip = nullptr;
    ++slots[slot].releases;
  }
  // Like a device, a stopped voice keeps sounding until tails_end says otherwise.
  bool voice_sounding(int slot) const override { return slots[slot].sounding && !tails_end; }

  int sounding_count() const {
    int n = 0;
    for (const Slot& s : slots) n += s.sounding ? 1 : 0;
    return n;
  }
  const Slot* find(const platform::AudioClip& clip) const {
    for (const Slot& s : slots)
      if (s.sounding && s.clip == &clip) return &s;
    return nullptr;
  }

  std::array<Slot, platform::kMaxVoices> slots{};
  bool tails_end = true;
};

}  // namespace test
