#pragma once
// Sound through an SDL2 audio device: float samples at 44.1 or 48 kHz, the
// voices mixed in SDL's audio callback. The main thread changes the voices
// only while holding the device lock, and the callback only reads clips the
// AudioSystem keeps alive, so the callback neither allocates nor frees.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"

namespace platform {

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend() = default;
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Opens the default output device. False (with an info line: no device
  // means silence, not an error) when SDL has no audio or no device opens.
  bool open(int sample_rate = 48000);
  bool is_open() const { return device_ != 0; }
  int sample_rate() const { return mixer_.output_rate(); }
  int channels() const { return channels_; }

  // A device backend when one opens, else the null backend.
  static std::unique_ptr<AudioBackend> open_or_null(int sample_rate = 48000);

  const char* name() const override { return "sdl"; }
  void start_voice(int slot, const AudioClip& clip, float gain, bool loop) override;
  void update_voice(int slot, float gain, bool loop) override;
  void stop_voice(int slot) override;
  void release_voice(int slot) override;
  bool voice_sounding(int slot) const override;
  void set_paused(bool paused) override;

  // The callback's work on a caller's buffer (frames * channels() floats),
  // under the device lock; lets tests mix without waiting for the device.
  void render(float* out, int frames);
  // Device callbacks so far.
  uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }

 private:
  static void callback(void* self, uint8_t* stream, int len);
  void lock() const;
  void unlock() const;

  Mixer mixer_;
  uint32_t device_ = 0;
  int channels_ = 2;
  bool subsystem_ = false;
  std::atomic<uint64_t> callbacks_{0};
};

}  // namespace platform
