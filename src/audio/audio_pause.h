#pragma once
// Mutes the audio source on its object from the mute flags. A source stays
// audible while its mirrored volume is above 0, whatever the flag says: the
// menu's mute switches also store volume 0, and that is what silences.
#include "platform/core/world.h"

namespace platform {
class AudioSource;
}

class AudioPause : public platform::Component {
  DM_COMPONENT(AudioPause)

  bool isMusic = false;

  void awake() override;
  void start() override;
  void update() override;

  void reflect(platform::Fields& f) override { f("isMusic", isMusic); }

 private:
  void set_at_once();
  // The object's first live source, as get_component finds it, kept while
  // no component is added or freed and it is not destroyed.
  platform::AudioSource* source();
  platform::AudioSource* source_ = nullptr;
  uint64_t source_at_ = 0;  // World::component_serial() then; 0: find again
};
