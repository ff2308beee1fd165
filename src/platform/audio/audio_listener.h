#pragma once
// The ears of the scene, on its main camera. Every sound is scaled by the
// volume of the first active listener.
#include "platform/core/component.h"

namespace platform {

class AudioListener : public Component {
  DM_COMPONENT(AudioListener)

  float volume = 1;  // 0 .. 1

  void on_enable() override;
  void on_disable() override;
  void reflect(Fields& f) override { f("volume", volume, FieldRange{0, 1}); }
};

}  // namespace platform
