#pragma once
// Mutes the audio source on its object from the mute flags. A source stays
// audible while its mirrored volume is above 0, whatever the flag says: the
// menu's mute switches also store volume 0, and that is what silences.
#include "platform/core/world.h"

class AudioPause : public platform::Component {
  DM_COMPONENT(AudioPause)

  bool isMusic = false;

  void awake() override;
  void start() override;
  void update() override;

  void reflect(platform::Fields& f) override { f("isMusic", isMusic); }

 private:
  void set_at_once();
};
