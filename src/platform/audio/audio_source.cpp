/*
 * Connects a source component to the voices of the world's AudioSystem. Requests to play pass
 * can_play first; the id of the main clip's voice is kept in main_voice_, while one-shots are
 * found again by their source. Disabling or destroying the component goes through stop.
 */
#include "platform/audio/audio_source.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

// main_voice_ keeps its empty default; with the original's id, play() on the copy would stop the
// original's voice.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), mute(o.mute), loop(o.loop), play_on_awake(o.play_on_awake) {}

AudioSystem* AudioSource::system_if_any() const { return world().find_system<AudioSystem>(); }

// The null test must stay first, since the later checks and their messages read the clip.
bool AudioSource::can_play(const AudioClip* c, const char* what) {
  if (!c) {
    log_warning(std::string(what) + " on \"" + game_object().path() + "\" has no clip; nothing plays");
    return false;
  }
  if (!c->playable()) {
    log_warning("Clip \"" + c->name + "\" has no samples; nothing plays on \"" + game_object().path() + "\"");
    return false;
  }
  if (!is_active_and_enabled()) {
    log_warning("AudioSource on \"" + game_object().path() + "\" is inactive; \"" + c->name + "\" does not play");
    return false;
  }
  return true;
}

void AudioSource::play() {
  if (!can_play(clip.get(), "AudioSource.play")) return;
  AudioSystem& s = world().system<AudioSystem>();
  // An empty id or one whose voice has ended is ignored here, so a first play needs no special
  // case.
  s.stop(main_voice_);
  main_voice_ = s.play(*this, clip, 1, false);
}

void AudioSource::stop() {
  // Matches voices by source, which also reaches the one-shots, whose ids are not kept.
  if (AudioSystem* s = system_if_any()) s->stop_all_of(*this);
  main_voice_ = {};
}

bool AudioSource::is_playing() const {
  const AudioSystem* s = system_if_any();
  return s && s->is_playing(main_voice_);
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& one_shot_clip, float volume_scale) {
  if (!can_play(one_shot_clip.get(), "play_one_shot")) return;
  world().system<AudioSystem>().play(*this, one_shot_clip, volume_scale, true);
}

int AudioSource::one_shots_playing() const {
  const AudioSystem* s = system_if_any();
  return s ? s->one_shots_playing(*this) : 0;
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

void AudioSource::reflect(Fields& f) {
  f("clip", clip);
  f("volume", volume, FieldRange{0, 1});
  f("mute", mute);
  f("loop", loop);
  f("play_on_awake", play_on_awake);
}

void AudioSource::bind(Methods& m) {
  m("play", &AudioSource::play);
  m("stop", &AudioSource::stop);
}

}  // namespace platform
