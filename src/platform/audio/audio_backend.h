#pragma once
// Where the voices of the AudioSystem sound. The system keeps the game's view
// of every voice (position in real time, volume, end); a backend only turns
// that into output. Slots are 0 .. kMaxVoices-1.
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/voice_limits.h"

namespace platform {

// One play as the game asked for it. Fixed-size text so recording a play
// allocates nothing.
struct PlayRecord {
  char source[128] = {};  // path of the source's object, "root/child"
  char clip[64] = {};
  float volume = 0;       // source volume x one-shot scale x listener volume
  bool muted = false;
  bool one_shot = false;
  bool loop = false;
  double game_time = 0;
  double real_time = 0;

  std::string_view source_path() const { return source; }
  std::string_view clip_name() const { return clip; }
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  // Plays clip on slot from its start. The caller keeps the clip alive until
  // release_voice(slot) returns.
  virtual void start_voice(int slot, const AudioClip& clip, float gain, bool loop) = 0;
  virtual void update_voice(int slot, float gain, bool loop) = 0;
  // Fades the voice out; it may go on sounding briefly (voice_sounding).
  virtual void stop_voice(int slot) = 0;
  // Silences the slot at once; its clip is not read after this returns.
  virtual void release_voice(int slot) = 0;
  // Whether the output still plays the slot: a device runs a little behind
  // the game's clock, so a finished voice may still have its tail to play.
  virtual bool voice_sounding(int slot) const = 0;

  // Paused output is silent and keeps every voice where it was.
  virtual void set_paused(bool /*paused*/) {}

  // Every play, as it is asked for.
  virtual void record(const PlayRecord&) {}
};

}  // namespace platform
