#pragma once
// The world's audio: which voices play for which source, their positions in
// real time (sounds go on while the game is stopped at time scale 0), and
// their volumes, followed once a frame. The output is a backend the app
// chooses; the default is the silent, recording null backend.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/kept_ref.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"

namespace platform {

class AudioSource;
class AudioListener;

struct VoiceId {
  int slot = -1;
  uint32_t serial = 0;
};

class AudioSystem : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // Replaces the output; what plays on the old one ends. nullptr: the null backend.
  void use_backend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  template <class B>
  B* backend_as() {
    return dynamic_cast<B*>(backend_.get());
  }

  // Starts clip on source (the caller has checked both). Gives an empty id
  // when every voice is taken by a looping sound.
  VoiceId play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale, bool one_shot);
  void stop(VoiceId id);
  void stop_all_of(const AudioSource& source);
  bool is_playing(VoiceId id) const;
  int one_shots_playing(const AudioSource& source) const;
  int voices_playing() const;

  void add_listener(AudioListener& listener);
  void remove_listener(const AudioListener& listener);
  // The first active listener's volume; 1 when the scene has none.
  float listener_volume() const;

  // Advances every voice by the frame's real time and follows its source's
  // volume, mute and loop.
  void end_frame(World& world) override;
  // A paused world is silent; its voices go on from where they were.
  void pause_changed(World&, bool paused) override { backend_->set_paused(paused); }

 private:
  enum class State : uint8_t { Free, Playing, Draining };
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    Ref<AudioSource> source;
    KeptRef<AudioSource> resolved;  // the source as last resolved
    uint64_t started = 0;  // play order, for choosing which voice to give up
    double position = 0;   // seconds
    float scale = 1;
    float gain = 0;        // as last sent to the backend
    float drain = 0;       // seconds since it stopped sounding for the game
    uint32_t serial = 0;
    State state = State::Free;
    bool one_shot = false;
    bool loop = false;     // as last sent
    bool fresh = false;    // started this frame: the frame's time came before it
  };
  int take_slot();
  void drain(int slot);    // ends for the game; the backend may play its tail
  void release(int slot);  // gone from the backend; the clip can go
  float gain_for(const AudioSource& source, float scale, float listener) const;
  static bool same_source(const Voice& v, const AudioSource& source);

  // The source of a playing voice, from the kept pointer while it holds.
  static AudioSource* source_of(Voice& v, const World& world);

  std::array<Voice, kMaxVoices> voices_{};
  uint64_t busy_ = 0;  // bit i: voices_[i] is not free (the end of frame visits only these)
  static_assert(kMaxVoices <= 64);
  std::unique_ptr<AudioBackend> backend_;  // after voices_: goes first, before the clips
  std::vector<Ref<AudioListener>> listeners_;
  // listeners_ as last resolved, good while no component was added or freed
  // and no listener came or went (0: resolve again).
  float kept_listener_volume(const World& world);
  std::vector<AudioListener*> resolved_listeners_;
  uint64_t listeners_at_ = 0;
  uint64_t play_counter_ = 0;
  uint32_t serial_counter_ = 0;
};

}  // namespace platform
