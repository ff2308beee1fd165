/*
 * Starts the clip already on the object's audio source when the component starts, and swaps it for
 * one of two others on request.
 */
#include "audio/ingame_music.h"

#include "platform/audio/audio_source.h"

void ingame_music::start() {
  auto* source = game_object().get_component<platform::AudioSource>();
  if (!source) return;
  source->play();
  source->volume = 0.3f;
}

void ingame_music::change_music(int i) {
  auto* source = game_object().get_component<platform::AudioSource>();
  if (!source) return;
  // The volume is not touched here, so the new clip plays at whatever level the source has by now.
  source->stop();
  source->clip = i == 1 ? clip1 : clip2;
  source->play();
}

void ingame_music::reflect(platform::Fields& f) {
  f("clip1", clip1);
  f("clip2", clip2);
}
