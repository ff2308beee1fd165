#pragma once
// Plays clips on its object: one main clip (play/stop, may loop) and any
// number of one-shots over it. Sound only comes from an active source;
// deactivating the object stops everything it plays.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/component.h"

namespace platform {

class AudioSource : public Component {
  DM_COMPONENT(AudioSource)

  std::shared_ptr<AudioClip> clip;
  float volume = 1;        // 0 .. 1; followed every frame by what plays
  bool mute = false;       // silences what plays without stopping it
  bool loop = false;       // the main clip starts over at its end
  bool play_on_awake = false;  // play the main clip whenever the object is activated

  AudioSource() = default;
  AudioSource(const AudioSource& o);  // a copy plays nothing yet

  // Starts the main clip from its beginning, replacing the one playing.
  void play();
  // Stops the main clip and the one-shots.
  void stop();
  // Whether the main clip is playing (one-shots not counted).
  bool is_playing() const;
  // Plays clip once at volume x volume_scale over whatever plays, without stopping it.
  void play_one_shot(const std::shared_ptr<AudioClip>& one_shot_clip, float volume_scale = 1);
  int one_shots_playing() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  void reflect(Fields& f) override;
  static void bind(Methods& m);

 private:
  bool can_play(const AudioClip* c, const char* what);
  AudioSystem* system_if_any() const;

  VoiceId main_voice_;
};

}  // namespace platform
