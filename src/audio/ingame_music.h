#pragma once
// A scene's music: plays the clip already on its own audio source, quietly.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class ingame_music : public platform::Component {
  DM_COMPONENT(ingame_music)

  std::shared_ptr<platform::AudioClip> clip1;
  std::shared_ptr<platform::AudioClip> clip2;

  void start() override;
  // 1: clip1; anything else: clip2. For scene bindings.
  void change_music(int i);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m) { m("change_music", &ingame_music::change_music); }
};
