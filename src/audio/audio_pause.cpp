/*
 * Sets the mute switch of the audio source on the same object. awake and start set it from the
 * mute flag alone; update then sets it every frame from the flag and the mirrored volume together,
 * through a cached lookup of the source.
 */
#include "audio/audio_pause.h"

#include "platform/audio/audio_source.h"
#include "state/game_manager1.h"
#include "state/prefs.h"

void AudioPause::set_at_once() {
  // Nothing writes "Audio", so this clears the sound flag.
  GameManager1::isSoundMute = prefs().get_string("Audio") == "yes";
  auto* source = game_object().get_component<platform::AudioSource>();
  if (!source) return;
  source->mute = isMusic ? GameManager1::isMusicMute : GameManager1::isSoundMute;
}

void AudioPause::awake() { set_at_once(); }
void AudioPause::start() { set_at_once(); }

platform::AudioSource* AudioPause::source() {
  const platform::World& w = world();
  if (source_at_ != w.component_serial() || platform::World::current() != &w || (source_ && source_->destroyed())) {
    source_ = game_object().get_component<platform::AudioSource>();
    // A lookup made while another world is current is stored under 0, so it is not kept for the
    // next frame.
    source_at_ = platform::World::current() == &w ? w.component_serial() : 0;
  }
  return source_;
}

void AudioPause::update() {
  platform::AudioSource* source = this->source();
  if (!source) return;
  source->mute = isMusic ? GameManager1::isMusicMute && GameManager1::music_volume <= 0
                         : GameManager1::isSoundMute && GameManager1::sound_volume <= 0;
}
